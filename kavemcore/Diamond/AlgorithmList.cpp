/*
 * Keeps named lists of method steps, stores them as records in project files and offers commands
 * to choose and load them. Choosing an algorithm clones it into the working copy; step switches
 * change that clone, and commitWorkingCopy puts a clone of it back into the list. A load fills a
 * separate list and swaps it in once the record is read, so a stream error leaves the old one
 * standing. Panels and the method registry are reached through two installed function pointers,
 * either of which may be null. recordSize, write and read share one layout and must change
 * together.
 */
#include "Diamond/AlgorithmList.h"
#include "Diamond/YearFiles.h"
#include "glue_vc/HookTable.h"

#include "document/Project.h"
#include "document/RecordInput.h"
#include "mainlib/Stream.h"
#include "mainlib/Console.h"
#include "mainlib/EngineError.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"

#include <cstdio>
#include <ctime>
#include <optional>
#include <strings.h>

namespace {

// While this is null, RefreshAllAlgorithmPanels does nothing.
ALGORITHM_PANELS_REFRESH gRefresh = nullptr;
// While this is null, addFullAlgorithm makes an algorithm without steps.
ALGORITHM_METHOD_NAMES gMethodNames = nullptr;

// The smallest stored algorithm (empty name, no steps) and step.
constexpr uint32_t kAlgorithmBytes = 8;
// One flag byte and a four-byte text length; the 8 above is a text length and a step count.
constexpr uint32_t kStepBytes = 5;

// These three values are stored in records, so renumbering them would change how existing files
// are read.
constexpr uint8_t kNoWorkingCopy = 0;
constexpr uint8_t kChangedCopy = 1;
constexpr uint8_t kEqualCopy = 2;


// Four bytes of count, then flag, text length and text per step. The two steps of "Pool 2013" have
// names of 12 and 14 bytes: 4 + 17 + 19 = 40.
int StepsSize(const ALGORITHM& a)
{
    int size = 4;
    for (const auto& m : a.methods) {
        size += 1 + 4 + static_cast<int>(m->name.size());
    }
    return size;
}

void WriteSteps(STREAM& stream, const ALGORITHM& a)
{
    WriteU32(stream, static_cast<uint32_t>(a.methods.size()));
    for (const auto& m : a.methods) {
        WriteU8(stream, m->enabled);
        WriteText(stream, m->name);
    }
}

void ReadSteps(RECORD_INPUT& in, ALGORITHM& a)
{
    // A count that could not fit in the rest of the section even with empty names throws here,
    // before the loop adds anything.
    const uint32_t n = in.count(kStepBytes);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t flag = in.u8();
        const std::string name = in.text();
        METHOD_ENTRY* entry = a.addMethod(name.c_str());
        // Only a stored 1 switches the step on; other byte values read as off, which keeps the
        // flag at 0 or 1.
        entry->enabled = flag == 1 ? 1 : 0;
    }
}

// The missing working copy is tested first, so a modified flag without one still gives "none" and
// the callers never write steps from a null pointer.
uint8_t WorkingState(const ALGORITHM_LIST& list)
{
    if (!list.working) {
        return kNoWorkingCopy;
    }
    return list.modified ? kChangedCopy : kEqualCopy;
}

// A stored name handed out; false for an empty one.
bool NameOut(const std::string& name, std::string& out)
{
    // The caller's string is left as it was when there is no name.
    if (name.empty()) {
        return false;
    }
    out = name;
    return true;
}

// A null name matches nothing, not even an algorithm with an empty name.
bool SameName(const std::string& a, const char* b)
{
    return b && strcasecmp(a.c_str(), b) == 0;
}

CommandBinding gBindings[] = {
    {"MPAlgorithm", &MPAlgorithmCommand},
    {"LoadStandardAlgorithms", &LoadStandardAlgorithmsCommand},
};

}  // namespace

// ---- Steps and algorithms -------------------------------------------------------------------

METHOD_ENTRY::METHOD_ENTRY(const char* text) : name(text ? text : "") {}

bool METHOD_ENTRY::getName(std::string& out) const
{
    return NameOut(name, out);
}

ALGORITHM::ALGORITHM(const char* text) : name(text ? text : "") {}

bool ALGORITHM::getName(std::string& out) const
{
    return NameOut(name, out);
}

// The returned pointer stays valid when more steps are added, because the vector moves only the
// owning pointers. It ends when the step is removed or the algorithm is destroyed.
METHOD_ENTRY* ALGORITHM::addMethod(const char* methodName)
{
    methods.push_back(std::make_unique<METHOD_ENTRY>(methodName));
    return methods.back().get();
}

std::unique_ptr<ALGORITHM> ALGORITHM::clone() const
{
    auto copy = std::make_unique<ALGORITHM>(name.c_str());
    for (const auto& m : methods) {
        copy->addMethod(m->name.c_str())->enabled = m->enabled;
    }
    return copy;
}

// ---- The list ---------------------------------------------------------------------------------

ALGORITHM* ALGORITHM_LIST::activeAlgorithm() const
{
    // The index can lie outside the list after a removal, or when a record with a changed working
    // copy stored such a value, so both ends are checked on each call.
    return active >= 0 && active < count() ? algorithm(active) : nullptr;
}

ALGORITHM* ALGORITHM_LIST::setActive(int index)
{
    if (index < 0 || index >= count()) {
        index = -1;
    }
    // Edits in the old working copy are dropped, even when the same index is chosen again.
    // Pointers from workingCopy() are dead after this call.
    working.reset();
    active = index;
    if (index >= 0) {
        working = algorithm(index)->clone();
    }
    modified = 0;
    return working.get();
}

void ALGORITHM_LIST::setMethodEnabled(int i, bool flag)
{
    if (!working || i < 0 || i >= working->getMethodCount()) {
        return;
    }
    working->getMethod(i)->enabled = flag ? 1 : 0;
    modified = 1;
}

void ALGORITHM_LIST::assign(const ALGORITHM_LIST* other)
{
    // Without this test, assigning a list to itself would clear the source before it is copied.
    // makeCurrent on the current list relies on it.
    if (other == this) {
        return;
    }
    algorithms.clear();
    working.reset();
    active = -1;
    modified = 0;
    if (!other) {
        return;
    }
    active = other->active;
    for (const auto& a : other->algorithms) {
        algorithms.push_back(a->clone());
    }
    if (other->working) {
        working = other->working->clone();
    }
    modified = other->modified;
}

void ALGORITHM_LIST::removeAlgorithm(const ALGORITHM* target)
{
    for (auto it = algorithms.begin(); it != algorithms.end(); ++it) {
        if (it->get() == target) {
            // This destroys the algorithm, so the target pointer is dead afterwards. The iterator
            // is invalid too, hence the immediate return.
            algorithms.erase(it);
            return;
        }
    }
}

void ALGORITHM_LIST::removeWorkingMethod(const METHOD_ENTRY* entry)
{
    if (!working) {
        return;
    }
    auto& steps = working->methods;
    for (auto it = steps.begin(); it != steps.end(); ++it) {
        if (it->get() == entry) {
            steps.erase(it);
            return;
        }
    }
}

void ALGORITHM_LIST::commitWorkingCopy()
{
    ALGORITHM* current = activeAlgorithm();
    if (!working || !current) {
        return;
    }
    // A clone goes into the list, so later edits of the working copy do not reach the stored
    // algorithm.
    std::unique_ptr<ALGORITHM> copy = working->clone();
    // A working copy read from a record has no name, since only its steps are stored; the active
    // algorithm supplies it.
    if (!current->name.empty()) {
        copy->name = current->name;
    }
    algorithms[static_cast<size_t>(active)] = std::move(copy);
}

void ALGORITHM_LIST::addCopy(const ALGORITHM* source)
{
    std::unique_ptr<ALGORITHM> made;
    if (source) {
        // The clone is taken before setActive replaces the working copy, so the source may be the
        // working copy itself.
        made = source->clone();
        if (!source->name.empty()) {
            made->name = "Copy of " + source->name;
        }
    } else {
        made = std::make_unique<ALGORITHM>("Algorithm");
    }
    algorithms.push_back(std::move(made));
    setActive(count() - 1);
}

void ALGORITHM_LIST::addFullAlgorithm()
{
    auto made = std::make_unique<ALGORITHM>("All-in-one");
    std::vector<std::string> names;
    if (gMethodNames) {
        gMethodNames(ALGORITHM_FULL_METHOD_KIND, names);
    }
    for (const std::string& n : names) {
        made->addMethod(n.c_str());
    }
    algorithms.push_back(std::move(made));
    setActive(count() - 1);
}

void ALGORITHM_LIST::createStandard()
{
    assign(nullptr);
    auto pool = std::make_unique<ALGORITHM>("Pool 2013");
    pool->addMethod("13. Single-M");
    pool->addMethod("13. Cascade-2M");
    algorithms.push_back(std::move(pool));
    addFullAlgorithm();
    // addFullAlgorithm has just made index 1 active; this goes back to "Pool 2013" and takes a new
    // working copy from it.
    setActive(0);
}

int ALGORITHM_LIST::recordSize() const
{
    // Algorithm count and active index, four bytes each. With the state byte added below, an empty
    // list gives a section of 9 bytes.
    int section = 8;
    for (const auto& a : algorithms) {
        section += 4 + static_cast<int>(a->name.size()) + StepsSize(*a);
    }
    section += 1;
    // An unchanged working copy costs only its state byte, because read() clones it again from the
    // active algorithm.
    if (WorkingState(*this) == kChangedCopy) {
        section += StepsSize(*working);
    }
    return STREAM::sectionSizesLength(1) + section;
}

void ALGORITHM_LIST::write(STREAM& stream) const
{
    // The header carries the section size ahead of the data, so recordSize must match the bytes
    // written below exactly.
    const int section = recordSize() - STREAM::sectionSizesLength(1);
    stream.writeSectionSizes(1, &section);
    WriteU32(stream, static_cast<uint32_t>(algorithms.size()));
    // An index of -1 goes out as 0xFFFFFFFF and comes back as -1 through i32().
    WriteU32(stream, static_cast<uint32_t>(active));
    for (const auto& a : algorithms) {
        WriteText(stream, a->name);
        WriteSteps(stream, *a);
    }
    const uint8_t state = WorkingState(*this);
    WriteU8(stream, state);
    if (state == kChangedCopy) {
        WriteSteps(stream, *working);
    }
}

void ALGORITHM_LIST::read(STREAM& stream)
{
    RECORD_INPUT in(stream);
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, 1);
    if (sizes.empty()) {
        return;
    }
    // Reads from here on are bounded by the section's size, not by the end of the stream.
    RECORD_INPUT section(in, sizes[0]);
    ALGORITHM_LIST fresh;
    const uint32_t n = section.count(kAlgorithmBytes);
    const int32_t index = section.i32();
    for (uint32_t i = 0; i < n; ++i) {
        auto a = std::make_unique<ALGORITHM>(section.text().c_str());
        ReadSteps(section, *a);
        fresh.algorithms.push_back(std::move(a));
    }
    const uint8_t state = section.u8();
    // setActive needs the algorithms in place, as it clones one of them and turns an index outside
    // the list into -1. With a state other than these two, the list ends up with no active
    // algorithm and no working copy.
    if (state == kEqualCopy) {
        fresh.setActive(index);
    } else if (state == kChangedCopy) {
        // Here the index is taken unchecked; activeAlgorithm checks it on use.
        fresh.working = std::make_unique<ALGORITHM>();
        ReadSteps(section, *fresh.working);
        fresh.active = index;
        fresh.modified = 1;
    }
    // Bytes left in the section are passed over, so the stream stands at its end for whatever
    // follows.
    section.skipRest();
    // Exchanges pointers without copying; the previous contents die with the local list.
    swap(fresh);
}

void ALGORITHM_LIST::loadFromCurrent()
{
    assign(&CurrentAlgorithmList());
}

void ALGORITHM_LIST::makeCurrent() const
{
    CurrentAlgorithmList().assign(this);
}

void ALGORITHM_LIST::swap(ALGORITHM_LIST& other)
{
    algorithms.swap(other.algorithms);
    std::swap(active, other.active);
    working.swap(other.working);
    std::swap(modified, other.modified);
}

ALGORITHM_LIST& CurrentAlgorithmList()
{
    // Built on the first call, so it can be used whatever the order of static initialisation.
    static ALGORITHM_LIST list;
    return list;
}

// ---- The file object and the functions of the current list ------------------------------------

int ALGORITHM_LIST_OBJECT::getSize(STREAM& stream)
{
    // The object holds no list of its own: size and data both come from the current list, which
    // must not change between the two calls.
    return CurrentAlgorithmListSize(stream);
}

void ALGORITHM_LIST_OBJECT::read(STREAM& stream)
{
    ReadCurrentAlgorithmList(stream);
}

void ALGORITHM_LIST_OBJECT::write(STREAM& stream)
{
    WriteCurrentAlgorithmList(stream);
}

// The list owns the result; choosing an algorithm or assigning the list destroys it. Use
// CopyWorkingAlgorithm to keep the steps longer.
ALGORITHM* GetWorkingAlgorithm()
{
    return CurrentAlgorithmList().workingCopy();
}

std::unique_ptr<ALGORITHM> CopyWorkingAlgorithm()
{
    const ALGORITHM* w = GetWorkingAlgorithm();
    return w ? w->clone() : nullptr;
}

void ReadCurrentAlgorithmList(STREAM& stream)
{
    ALGORITHM_LIST list;
    list.loadFromCurrent();
    list.read(stream);
    // Skipped when the read throws. It replaces every algorithm by a clone, so pointers into the
    // current list taken earlier are dead, and the panels have to fetch them again.
    list.makeCurrent();
    // Open panels show the algorithms the list held before.
    RefreshAllAlgorithmPanels();
}

int CurrentAlgorithmListSize(STREAM&)
{
    return CurrentAlgorithmList().recordSize();
}

void WriteCurrentAlgorithmList(STREAM& stream)
{
    ALGORITHM_LIST copy;
    copy.loadFromCurrent();
    copy.write(stream);
}

bool ImportAlgorithmList(const char* path)
{
    if (!path) {
        return false;
    }
    ALGORITHM_LIST_OBJECT object;
    try {
        // The read refreshes the panels.
        return ReadProjectObject(path, &object) != 0;
    } catch (const _ErrorState&) {
        error_printf("Algorithm list '%s' is damaged and was not loaded.\n", path);
        return false;
    }
}

bool ExportAlgorithmList(const char* path)
{
    ALGORITHM_LIST_OBJECT object;
    return SaveProjectObjectsCopy(&object, path);
}

void ListAlgorithmNames(std::vector<std::string>& names)
{
    for (const auto& a : CurrentAlgorithmList().algorithms) {
        if (!a->name.empty()) {
            names.push_back(a->name);
        }
    }
}

// Reads the stored algorithm, not the working copy, so switches changed there do not show until
// they are committed. Names are appended without clearing the vector, and of two algorithms with
// the same name only the first is seen.
void ListEnabledMethodNames(std::vector<std::string>& names, const char* algorithm)
{
    for (const auto& a : CurrentAlgorithmList().algorithms) {
        if (!SameName(a->name, algorithm)) {
            continue;
        }
        for (const auto& m : a->methods) {
            if (m->enabled && !m->name.empty()) {
                names.push_back(m->name);
            }
        }
        return;
    }
}

void SetAlgorithmPanelsRefresh(ALGORITHM_PANELS_REFRESH refresh)
{
    gRefresh = refresh;
}

// The lambda reads the pointer when it is called, so it tells whether a function is installed at
// that moment.
const HookEntry kHookAlgorithmPanelsRefresh("AlgorithmPanelsRefresh", [] { return gRefresh != nullptr; });

void RefreshAllAlgorithmPanels()
{
    if (gRefresh) {
        gRefresh();
    }
}

void SetAlgorithmMethodNames(ALGORITHM_METHOD_NAMES names)
{
    gMethodNames = names;
}

const HookEntry kHookAlgorithmMethodNames("AlgorithmMethodNames", [] { return gMethodNames != nullptr; });

int MPAlgorithmCommand(int argc, char** argv)
{
    if (argc < 2) {
        return 0;
    }
    ALGORITHM_LIST& list = CurrentAlgorithmList();
    for (int i = 0; i < list.count(); ++i) {
        if (SameName(list.algorithm(i)->name, argv[1])) {
            // This renews the working copy and drops its uncommitted edits, even when the named
            // algorithm was already active.
            list.setActive(i);
            RefreshAllAlgorithmPanels();
            return 0;
        }
    }
    error_printf("MPAlgorithm: there is no algorithm named %s.\n", argv[1]);
    return 0;
}

std::string StandardAlgorithmsFile()
{
    std::vector<std::string> found;
    // The newest year comes first, so the front entry is the one wanted.
    ListYearNumberedFiles(found, true, "Algorithm%04i.acf", "Algorithms.acf");
    return found.empty() ? std::string("Algorithms.acf") : found.front();
}

int LoadStandardAlgorithmsCommand(int argc, char** argv)
{
    std::string file;
    for (int i = 1; i < argc; ++i) {
        // A "/file" at the end without a value is ignored, and the last of several wins. The inner
        // ++i keeps the value from being read as an option.
        if (strcasecmp(argv[i], "/file") == 0 && i + 1 < argc) {
            file = argv[++i];
        }
    }
    if (file.empty()) {
        file = StandardAlgorithmsFile();
    }
    ALGORITHM_LIST_OBJECT object;
    // The read refreshes the panels.
    ReadProjectObjectFor("LoadStandardAlgorithms", file.c_str(), &object, "algorithm list");
    return 0;
}
