/*
 * Keeps the lists of diamond, parameter and symmetry appraisers, with a current choice for each
 * and a separate optimisation choice. Diamond appraisers live in a pointer list and are deleted
 * through it; the other two kinds are entries with a release callback, called once the entry is
 * out of its list. That callback waits while a hold on the appraiser lasts, and a mutex guards the
 * hold records alone. Two static service objects hand the current choices to the engine library.
 * The selection commands at the end find an appraiser by name, change the choice and then raise
 * the appraiser-change event.
 */
#include "appraise/AppraiserRegistry.h"

#include "document/DiamondPrice.h"
#include "document/DiamondAppraiser.h"
#include "appraise/GradeRecords.h"
#include "document/GradingObject.h"
#include "appraise/ParameterDiscount.h"
#include "Diamond/CuttingRegistry.h"
#include "document/FigureModels.h"
#include "mainlib/Console.h"
#include "mainlib/Events.h"
#include "mainlib/ModuleCommands.h"
#include "glue_vc/PtrArray.h"
#include "glue_vc/Text.h"
#include "glue_vc/Print.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

// One registration of a parameter or symmetry appraiser. The pointer is compared and handed out
// but not deleted here; whatever cleanup the owner wants is done by release, and a null release
// means nothing is called.
struct Entry {
    GradingObject* appraiser;
    APPRAISER_RELEASE release;
    void* argument;
};

// The lists are made on first use and never destroyed with the static
// objects, so that appraisers that die at exit can still remove
// themselves.
PtrArray* gDiamondAppraisers = nullptr;
// Each registration makes the newest appraiser current, so the last one loaded prices diamonds
// until SelectDiamondAppraiser picks another.
DiamondAppraiser* gCurrentDiamondAppraiser = nullptr;

std::vector<Entry>& ParameterEntries()
{
    static auto* entries = new std::vector<Entry>;
    return *entries;
}
GradingObject* gCurrentParameterAppraiser = nullptr;
// Kept apart from the current parameter appraiser because SetOptimizationAppraiser changes this
// one alone, while SetParsAppraiser changes both.
GradingObject* gOptimizationAppraiser = nullptr;

std::vector<Entry>& SymmetryEntries()
{
    static auto* entries = new std::vector<Entry>;
    return *entries;
}
GradingObject* gCurrentSymmetryAppraiser = nullptr;

// Characters of text matching name from the start, leading blanks of both
// skipped.
int MatchLength(const char* text, const char* name)
{
    // A null name counts as no match, so an appraiser without a name cannot be found by text.
    if (!text || !name) {
        return 0;
    }
    text = SkipSpaces(text);
    name = SkipSpaces(name);
    int n = 0;
    // Stops at the first difference or at either end without rejecting the pair: "Price A" against
    // "Price B" gives 6, the blank included.
    while (text[n] && name[n] && text[n] == name[n]) {
        ++n;
    }
    return n;
}

// Searches a list through its count and its index accessor, so the same code serves all three
// registries; nameOf tells it which text of the appraiser to compare.
template <typename T, typename NameOf>
T* BestMatch(const char* text, int count, T* (*at)(int), NameOf nameOf)
{
    T* best = nullptr;
    int bestLength = 0;
    for (int i = 0; i < count; ++i) {
        T* candidate = at(i);
        const int length = candidate ? MatchLength(text, nameOf(candidate)) : 0;
        // Being strictly greater keeps the earlier entry on a tie and keeps out matches of length
        // 0. For "Ideal" against "Id", "Ideal 2" and "Ideal 3" the lengths are 2, 5 and 5, and
        // "Ideal 2" is answered.
        if (length > bestLength) {
            best = candidate;
            bestLength = length;
        }
    }
    return best;
}

GradingObject* EntryAt(const std::vector<Entry>& entries, int index)
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    return index >= 0 && index < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(index)].appraiser
                                                                   : nullptr;
}

GradingObject* FirstOf(const std::vector<Entry>& entries)
{
    return entries.empty() ? nullptr : entries.front().appraiser;
}

// Appraisers held by running work: their releases wait for the hold's end.
struct Hold {
    // HoldAppraiser calls not yet matched by EndAppraiserHold. The record is erased when this
    // reaches 0, so finding a record means the appraiser is held.
    int count = 0;
    // Entries removed during the hold, in order of removal. CallReleases puts in only entries that
    // have a release, which lets EndAppraiserHold call them without a test.
    std::vector<Entry> pending;
};
// Guards Holds() and the records in it. The appraiser lists and the current pointers are read and
// written without it.
std::mutex& HoldMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::map<const GradingObject*, Hold>& Holds()
{
    static auto* holds = new std::map<const GradingObject*, Hold>;
    return *holds;
}

// Expects entries already taken out of their list. Each is either released at once or parked in
// the hold record of its appraiser.
void CallReleases(const std::vector<Entry>& entries)
{
    for (const Entry& e : entries) {
        if (!e.release) {
            continue;
        }
        {
            // The lock covers only the look-up and the parking. The release below runs unlocked,
            // because a callback that starts or ends a hold would otherwise lock the same
            // non-recursive mutex twice.
            std::lock_guard<std::mutex> lock(HoldMutex());
            auto held = Holds().find(e.appraiser);
            if (held != Holds().end()) {
                held->second.pending.push_back(e);
                continue;
            }
        }
        e.release(e.argument);
    }
}

// The engine's diamond services: attached values are the grade records,
// the current appraisers come from the registry. Installed while the
// engine library is loaded.
class EngineDiamondServices final : public DIAMOND_SERVICES {
public:
    EngineDiamondServices() { InstallDiamondServices(this); }
    ~EngineDiamondServices()
    {
        // Uninstalls only itself, so services that were installed later in its place stay.
        if (InstalledDiamondServices() == this) {
            InstallDiamondServices(nullptr);
        }
    }

    QUALITY_CODES* createValue(int kind) override { return MakeGradeRecord(kind); }
    // Counterpart of createValue: grade records made there by MakeGradeRecord are deleted here, on
    // the engine's side.
    void release(QUALITY_CODES* value) override { delete value; }
    GradingObject* currentParameterAppraiser() override { return CurrentParameterAppraiser(); }
    GradingObject* optimizationAppraiser() override { return OptimizationAppraiser(); }
    // Asked anew at each call, so a changed selection takes effect without installing the services
    // again.
    DiamondAppraiser* defaultPriceSource() override { return CurrentDiamondAppraiser(); }
};

// The object exists for its constructor and destructor, which install and remove the services as
// static objects are made and destroyed.
EngineDiamondServices gEngineDiamondServices;

// The cut registry and the appraisers as the figures reach them.
// Installed while the engine library is loaded.
class EngineFigureModels final : public FIGURE_MODELS {
public:
    EngineFigureModels() { InstallFigureModels(this); }
    ~EngineFigureModels()
    {
        // As with the diamond services, a replacement installed meanwhile is left in place.
        if (InstalledFigureModels() == this) {
            InstallFigureModels(nullptr);
        }
    }

    DIAMOND_PRICE* findCuttingByKind(int kind) override { return FindCuttingByKind(kind); }
    DIAMOND_PRICE* makeDefaultModel() override { return MakeDefaultBrilliantModel(); }
    DIAMOND_PRICE* readCutting(STREAM& stream) override { return ReadCutting(stream); }
    void writeCutting(STREAM& stream, DIAMOND_PRICE* model) override { WriteCutting(stream, model); }
    int cuttingRecordSize(STREAM& stream, DIAMOND_PRICE* model) override { return CuttingRecordSize(stream, model); }
    int notifyCuttingListeners(OBJECT* figure) override { return NotifyCuttingListeners(figure); }
    GradingObject* optimizationAppraiser() override { return OptimizationAppraiser(); }
    DiamondAppraiser* currentDiamondAppraiser() override { return CurrentDiamondAppraiser(); }
    double presetPrice(GradingObject* appraiser, int preset, DIAMOND_PRICE* model) override
    {
        return PresetPrice(appraiser, preset, model);
    }
    void appraiserGroupRange(DiamondAppraiser* appraiser, int& first, int& last) override
    {
        AppraiserGroupRange(appraiser, first, last);
    }
    const char* appraiserGroupName(DiamondAppraiser* appraiser, int group) override
    {
        return AppraiserGroupName(appraiser, group);
    }
    int appraiserGroupValues(DiamondAppraiser* appraiser, QUALITY_CODES* record, int& a, int& b, int& c) override
    {
        return AppraiserGroupValues(appraiser, record, a, b, c);
    }
    QUALITY_CODES* makeGradeRecord(int kind) override { return MakeGradeRecord(kind); }
    QUALITY_CODES* makeDefaultGroupRecord(DiamondAppraiser* appraiser) override
    {
        return MakeDefaultGroupRecord(appraiser);
    }
    void setGroupRecordValues(QUALITY_CODES* record, int a, int b, int c) override
    {
        SetGroupRecordValues(record, a, b, c);
    }
};

EngineFigureModels gEngineFigureModels;

}  // namespace

// --- Diamond appraisers.

void RegisterDiamondAppraiser(DiamondAppraiser* appraiser)
{
    if (!gDiamondAppraisers) {
        gDiamondAppraisers = new PtrArray();
    } else if (const int count = gDiamondAppraisers->getCount(); count > 0) {
        // A built-in placeholder gives way to the first real appraiser.
        auto* last = static_cast<DiamondAppraiser*>(gDiamondAppraisers->get(count - 1));
        int placeholder = 0;
        // Asked without a diamond, since the question is about the appraiser itself. Looking at
        // the last entry is enough: a placeholder further up would have been replaced when the
        // entry after it was registered.
        if (last->gradeValue(placeholder, GRADE_PLACEHOLDER, nullptr) && placeholder != 0) {
            // Taken out before the delete, so that the deregistration in its destructor finds no
            // entry to remove. If that call changes the current pointer, the assignment below sets
            // it again.
            gDiamondAppraisers->removeAt(count - 1);
            delete last;
        }
    }
    gDiamondAppraisers->add(appraiser);
    gCurrentDiamondAppraiser = appraiser;
}

void DeregisterDiamondAppraiser(DiamondAppraiser* appraiser)
{
    // Reached when an appraiser dies before any list was made or after DestroyAllDiamondAppraisers
    // freed it; the current pointer must still not be left on the dying object.
    if (!gDiamondAppraisers) {
        if (gCurrentDiamondAppraiser == appraiser) {
            gCurrentDiamondAppraiser = nullptr;
        }
        return;
    }
    const int count = gDiamondAppraisers->getCount();
    int i = 0;
    while (i < count && gDiamondAppraisers->get(i) != appraiser) {
        ++i;
    }
    if (i < count) {
        // Later entries move down by one, so i now names the follower. With A, B, C and B removed
        // from index 1, index 1 holds C; with C removed, index 2 is past the end and gives null.
        gDiamondAppraisers->removeAt(i);
    }
    if (gCurrentDiamondAppraiser == appraiser) {
        // The entry that followed it, or none.
        gCurrentDiamondAppraiser = static_cast<DiamondAppraiser*>(gDiamondAppraisers->get(i));
    }
}

int DiamondAppraiserCount()
{
    return gDiamondAppraisers ? gDiamondAppraisers->getCount() : 0;
}

DiamondAppraiser* DiamondAppraiserAt(int index)
{
    return gDiamondAppraisers ? static_cast<DiamondAppraiser*>(gDiamondAppraisers->get(index)) : nullptr;
}

int IndexOfDiamondAppraiser(const DiamondAppraiser* appraiser)
{
    // A missing list counts as 0 entries, so the loop does not touch the null pointer.
    const int count = DiamondAppraiserCount();
    for (int i = 0; i < count; ++i) {
        if (gDiamondAppraisers->get(i) == appraiser) {
            return i;
        }
    }
    // The same answer as for the first entry, so a caller that may hold an unlisted appraiser has
    // to compare it with DiamondAppraiserAt(0).
    return 0;
}

DiamondAppraiser* SelectDiamondAppraiser(int index)
{
    DiamondAppraiser* appraiser = DiamondAppraiserAt(index);
    if (appraiser) {
        gCurrentDiamondAppraiser = appraiser;
    }
    return appraiser;
}

DiamondAppraiser* CurrentDiamondAppraiser()
{
    return gCurrentDiamondAppraiser;
}

DiamondAppraiser* FindDiamondAppraiser(const char* text)
{
    return BestMatch<DiamondAppraiser>(text, DiamondAppraiserCount(), DiamondAppraiserAt,
                                       [](DiamondAppraiser* a) { return a->name(); });
}

void DestroyAllDiamondAppraisers()
{
    // Each destructor removes its appraiser. The current one goes first;
    // once none is current (the last entry was removed while current) the
    // first entry goes, so that none is left behind in a freed list.
    while (DiamondAppraiserCount() > 0) {
        DiamondAppraiser* victim = gCurrentDiamondAppraiser ? gCurrentDiamondAppraiser : DiamondAppraiserAt(0);
        delete victim;
    }
    delete gDiamondAppraisers;
    // Cleared so that a later registration starts a new list instead of using the freed one.
    gDiamondAppraisers = nullptr;
    gCurrentDiamondAppraiser = nullptr;
}

// --- Parameter appraisers.

int AddParameterAppraiser(GradingObject* appraiser, APPRAISER_RELEASE release, void* argument)
{
    std::vector<Entry>& entries = ParameterEntries();
    entries.push_back(Entry{appraiser, release, argument});
    // Either choice is filled only when empty: the first appraiser added takes both, and later
    // ones leave them alone.
    if (!gCurrentParameterAppraiser) {
        gCurrentParameterAppraiser = appraiser;
    }
    if (!gOptimizationAppraiser) {
        gOptimizationAppraiser = appraiser;
    }
    // Valid only until an entry before it is removed, since the later ones then move down.
    return static_cast<int>(entries.size()) - 1;
}

void RemoveParameterAppraiser(GradingObject* appraiser)
{
    std::vector<Entry>& entries = ParameterEntries();
    std::vector<Entry> removed;
    std::vector<Entry> kept;
    // One appraiser may have been added several times with different callbacks. From A, B, A,
    // removing A keeps B, makes it current if A was, and releases both A entries in their order.
    for (const Entry& e : entries) {
        (e.appraiser == appraiser ? removed : kept).push_back(e);
    }
    // Must come before the two replacements below, so that FirstOf looks at the remaining entries
    // and cannot answer the removed appraiser.
    entries.swap(kept);
    if (gCurrentParameterAppraiser == appraiser) {
        gCurrentParameterAppraiser = FirstOf(entries);
    }
    if (gOptimizationAppraiser == appraiser) {
        gOptimizationAppraiser = FirstOf(entries);
    }
    // Last: a callback may come back into the registry.
    CallReleases(removed);
}

int ParameterAppraiserCount()
{
    return static_cast<int>(ParameterEntries().size());
}

GradingObject* ParameterAppraiserAt(int index)
{
    return EntryAt(ParameterEntries(), index);
}

int IndexOfParameterAppraiser(const GradingObject* appraiser)
{
    const std::vector<Entry>& entries = ParameterEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].appraiser == appraiser) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CurrentParameterAppraiserIndex()
{
    // Also -1 when the current appraiser was set without being registered.
    return gCurrentParameterAppraiser ? IndexOfParameterAppraiser(gCurrentParameterAppraiser) : -1;
}

GradingObject* CurrentParameterAppraiser()
{
    return gCurrentParameterAppraiser;
}

void SetCurrentParameterAppraiser(GradingObject* appraiser)
{
    // Null is accepted and leaves the place open for the next AddParameterAppraiser.
    gCurrentParameterAppraiser = appraiser;
}

GradingObject* OptimizationAppraiser()
{
    return gOptimizationAppraiser;
}

void SetOptimizationAppraiserValue(GradingObject* appraiser)
{
    gOptimizationAppraiser = appraiser;
}

GradingObject* FindParameterAppraiser(const char* text)
{
    return BestMatch<GradingObject>(text, ParameterAppraiserCount(), ParameterAppraiserAt,
                                    [](GradingObject* a) { return a->title(); });
}

void DestroyAllParameterAppraisers()
{
    std::vector<Entry> removed;
    // The list is emptied and both choices cleared before any callback runs, so a callback that
    // asks the registry finds nothing, and one that adds an appraiser starts a new list.
    removed.swap(ParameterEntries());
    gCurrentParameterAppraiser = nullptr;
    gOptimizationAppraiser = nullptr;
    CallReleases(removed);
}

// --- Symmetry appraisers.

int AddSymmetryAppraiser(GradingObject* appraiser, APPRAISER_RELEASE release, void* argument)
{
    std::vector<Entry>& entries = SymmetryEntries();
    entries.push_back(Entry{appraiser, release, argument});
    if (!gCurrentSymmetryAppraiser) {
        gCurrentSymmetryAppraiser = appraiser;
    }
    return static_cast<int>(entries.size()) - 1;
}

void RemoveSymmetryAppraiser(GradingObject* appraiser)
{
    std::vector<Entry>& entries = SymmetryEntries();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->appraiser == appraiser) {
            // A copy, because the erase below destroys the element that the iterator refers to.
            const Entry removed = *it;
            entries.erase(it);
            if (gCurrentSymmetryAppraiser == appraiser) {
                gCurrentSymmetryAppraiser = FirstOf(entries);
            }
            CallReleases({removed});
            // Leaves at once: the iterator is no longer valid after the erase, and further entries
            // of the same appraiser stay registered.
            return;
        }
    }
}

GradingObject* SymmetryAppraiserAt(int index)
{
    return EntryAt(SymmetryEntries(), index);
}

GradingObject* FindSymmetryAppraiser(const char* text)
{
    return BestMatch<GradingObject>(text, SymmetryAppraiserCount(), SymmetryAppraiserAt,
                                    [](GradingObject* a) { return a->title(); });
}

int SymmetryAppraiserCount()
{
    return static_cast<int>(SymmetryEntries().size());
}

GradingObject* CurrentSymmetryAppraiser()
{
    return gCurrentSymmetryAppraiser;
}

void SetCurrentSymmetryAppraiser(GradingObject* appraiser)
{
    gCurrentSymmetryAppraiser = appraiser;
}

void DestroyAllSymmetryAppraisers()
{
    std::vector<Entry> removed;
    removed.swap(SymmetryEntries());
    gCurrentSymmetryAppraiser = nullptr;
    CallReleases(removed);
}

void HoldAppraiser(const GradingObject* appraiser)
{
    if (!appraiser) {
        return;
    }
    std::lock_guard<std::mutex> lock(HoldMutex());
    // The map creates a record with count 0 on the first hold. The appraiser need not be
    // registered, as the pointer is only a key.
    ++Holds()[appraiser].count;
}

void EndAppraiserHold(const GradingObject* appraiser)
{
    std::vector<Entry> pending;
    {
        std::lock_guard<std::mutex> lock(HoldMutex());
        auto held = Holds().find(appraiser);
        // Does nothing for an appraiser that is not held. After two holds, the first end lowers
        // the count to 1 and returns; the second reaches 0 and goes on to the releases.
        if (held == Holds().end() || --held->second.count > 0) {
            return;
        }
        // Moved out under the lock and called after it is given up, so the callbacks run on the
        // thread that ends the last hold and may use holds themselves.
        pending.swap(held->second.pending);
        Holds().erase(held);
    }
    for (const Entry& e : pending) {
        e.release(e.argument);
    }
}

// ---- Selection commands

namespace {

// The name argument of the appraiser selection commands.
const char* AppraiserSelectionName(int argc, char** argv)
{
    int next = 0;
    return ReadNameArgument(argc, argv, 1, &next);
}

// The one line of a selection command whose name finds nothing.
void ReportUnknownAppraiser(const char* command, const char* name, const char* kind)
{
    if (name)
        GetPrintFunction()("%s: there is no %s named %s\n", command, kind, name);
    else
        GetPrintFunction()("%s: no %s is named\n", command, kind);
}

// Reports a failed search itself, so the commands only have to return on null.
GradingObject* NamedSelectionAppraiser(const char* command, int argc, char** argv)
{
    const char* name = AppraiserSelectionName(argc, argv);
    GradingObject* found = name ? FindParameterAppraiser(name) : nullptr;
    if (!found)
        ReportUnknownAppraiser(command, name, "parameter appraiser");
    return found;
}

}  // namespace

NAMED_PRICE_LIST_HOOK& NamedPriceListHook()
{
    // A static inside the function is ready even when the hook is installed while other static
    // objects are still being constructed.
    static NAMED_PRICE_LIST_HOOK hook = nullptr;
    return hook;
}

void InstallNamedPriceListHook(NAMED_PRICE_LIST_HOOK hook)
{
    NamedPriceListHook() = hook;
}

int SetPriceListCommand(int argc, char** argv)
{
    const char* name = AppraiserSelectionName(argc, argv);
    DiamondAppraiser* appraiser = name ? FindDiamondAppraiser(name) : nullptr;
    // A price list of exactly that name comes before an appraiser whose
    // name only begins like it.
    const bool exact = appraiser && appraiser->name() && StrCompareNoCase(appraiser->name(), name) == 0;
    // For the name "Ideal" and a loaded appraiser "Ideal 2" the match is not exact, so the hook is
    // asked first. If it takes the name, the current diamond appraiser stays and no event is
    // raised here.
    if (!exact && name && NamedPriceListHook() && NamedPriceListHook()(name))
        return 0;
    if (!appraiser) {
        ReportUnknownAppraiser("SetPriceList", name, "price list");
        return 0;
    }
    // The appraiser has just come from the list, so an index of 0 can only mean the first entry.
    SelectDiamondAppraiser(IndexOfDiamondAppraiser(appraiser));
    RaiseEvent(EVENT_APPRAISER_CHANGED, nullptr);
    return 0;
}

int SetParsAppraiserCommand(int argc, char** argv)
{
    GradingObject* appraiser = NamedSelectionAppraiser("SetParsAppraiser", argc, argv);
    if (!appraiser)
        return 0;
    // Both choices are set before the event, so that listeners see them already agreeing.
    SetCurrentParameterAppraiser(appraiser);
    SetOptimizationAppraiserValue(appraiser);
    RaiseEvent(EVENT_APPRAISER_CHANGED, nullptr);
    return 0;
}

int SetOptimizationAppraiserCommand(int argc, char** argv)
{
    GradingObject* appraiser = NamedSelectionAppraiser("SetOptimizationAppraiser", argc, argv);
    if (!appraiser)
        return 0;
    SetOptimizationAppraiserValue(appraiser);
    RaiseEvent(EVENT_APPRAISER_CHANGED, nullptr);
    return 0;
}

namespace {

// The handlers repeat these names as literals in their messages, so renaming a command means
// changing both places.
CommandBinding gAppraiserSelectionBindings[] = {
    {"SetPriceList", &SetPriceListCommand},
    {"SetParsAppraiser", &SetParsAppraiserCommand},
    {"SetOptimizationAppraiser", &SetOptimizationAppraiserCommand},
};

}  // namespace
