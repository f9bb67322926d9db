/*
 * Wraps the engine's diamond appraisers and parameter appraisers in reference-counted API objects,
 * grouped in containers. A container lists the registry when it is made, and its wrappers keep
 * plain pointers to engine objects they don't own. Because an engine appraiser can leave the
 * registry while a wrapper lives on, wrappers look their pointer up there before using it and
 * otherwise answer empty, null or false. Choosing a current appraiser goes through the container
 * to the registry. Grades travel separately, as small sets of values addressed by key and
 * collected by appraiser number.
 */
#include "api/AppraiserContainers.h"

#include "Diamond/CuttingRegistry.h"
#include "appraise/GradingAppraiser.h"
#include "document/DiamondPrice.h"
#include "api/DiamondImp.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "document/GradingObject.h"
#include "document/DiamondStorage.h"
#include "mainlib/Console.h"

#include <memory>

#include <map>
#include <string>
#include <vector>

namespace Kavem {

const GUID IID_IAppraiserDataContainer = {0xC428D946, 0xA48E, 0x4915, {0xA8, 0xB1, 0xA7, 0xB7, 0x91, 0x54, 0x93, 0xB5}};

namespace {

class AppraiserDataImp final : public IAppraiserData {
public:
    // Two values hold the appraiser number and the clarity; four add colour and fluorescence, as
    // AppraiserImp fills them.
    explicit AppraiserDataImp(bool fourValues) : size_(fourValues ? 4 : 2) {}

    bool set(int value, int key) override
    {
        const int at = positionOf(key);
        if (at < 0)
            return false;
        values_[at] = value;
        return true;
    }
    // On failure the target is left as it was. A key that is in range but was never set answers
    // true with 0.
    bool get(int* value, int key) const override
    {
        const int at = positionOf(key);
        if (at < 0 || !value)
            return false;
        *value = values_[at];
        return true;
    }
    // The copy is a separate object with a reference of its own, so changing it leaves the source
    // alone and the caller has to release it.
    IAppraiserData* clone() const override
    {
        auto* copy = new AppraiserDataImp(size_ == 4);
        for (int i = 0; i < size_; ++i)
            copy->values_[i] = values_[i];
        return copy;
    }
    int count() const override { return size_; }
    bool keyAt(int position, int* key) const override
    {
        if (position < 0 || position >= size_ || !key)
            return false;
        *key = APPRAISER_KEY_NUMBER + position;
        return true;
    }
    // Keys run on from APPRAISER_KEY_NUMBER, so a key's position is its distance from that one. In
    // a two-value set the distances 0 and 1 are accepted, while 2 and -1 both give -1.
    int positionOf(int key) const override
    {
        const int at = key - APPRAISER_KEY_NUMBER;
        return at >= 0 && at < size_ ? at : -1;
    }

private:
    int size_;
    int values_[4] = {0, 0, 0, 0};
};

// Holds one reference to each data set, filed under the number the set had when it was added. That
// number must not change while the set is held, since remove reads it again to find the entry.
class AppraiserDataContainerImp final : public IAppraiserDataContainer {
public:
    ~AppraiserDataContainerImp() override
    {
        for (auto& entry : entries_)
            entry.second->Release();
    }
    // The pointer is lent without a reference; a caller that keeps it beyond the entry's life must
    // add one.
    IAppraiserData* get(int number) const override
    {
        auto it = entries_.find(number);
        return it == entries_.end() ? nullptr : it->second;
    }
    bool add(IAppraiserData* data) override
    {
        int number = 0;
        // The first set under a number wins: a second one with the same number is refused and its
        // reference count is not touched.
        if (!data || !data->get(&number, APPRAISER_KEY_NUMBER) || entries_.count(number))
            return false;
        data->AddRef();
        entries_[number] = data;
        return true;
    }
    // Matching is by number and not by address, so passing a clone removes the original that is
    // held.
    void remove(IAppraiserData* data) override
    {
        int number = 0;
        if (!data || !data->get(&number, APPRAISER_KEY_NUMBER))
            return;
        auto it = entries_.find(number);
        if (it == entries_.end())
            return;
        // The entry leaves the map before the release, so the map never holds a pointer to a
        // destroyed set.
        IAppraiserData* held = it->second;
        entries_.erase(it);
        held->Release();
    }

private:
    std::map<int, IAppraiserData*> entries_;
};

// The registry index of a diamond appraiser; -1 once it was deleted.
int RegistryIndexOf(const DiamondAppraiser* appraiser)
{
    // Only addresses are compared and the argument is never followed, which is why a pointer to a
    // deleted appraiser may be passed in.
    for (int i = 0; i < DiamondAppraiserCount(); ++i)
        if (DiamondAppraiserAt(i) == appraiser)
            return i;
    return -1;
}

// The appraiser's grade kind of a grade key; 0 for another key.
int GradeKindOfKey(int key)
{
    switch (key) {
    case APPRAISER_KEY_CLARITY:
        return GRADE_CLARITY;
    case APPRAISER_KEY_COLOUR:
        return GRADE_COLOUR;
    case APPRAISER_KEY_FLUORESCENCE:
        return GRADE_FLUORESCENCE;
    default:
        return 0;
    }
}

// The number and both value sets are taken once, at construction, and stay available after the
// engine appraiser is deleted. The name and the options are asked of the engine each time and need
// it to be registered still.
class AppraiserImp final : public IAppraiser {
public:
    // The appraiser is used at once, without a null check, so the caller must pass a registered
    // one.
    explicit AppraiserImp(DiamondAppraiser* appraiser)
        : appraiser_(appraiser), number_(appraiser->id()), four_(new AppraiserDataImp(true)),
          two_(new AppraiserDataImp(false))
    {
        // The defaults of a diamond the appraiser has not graded.
        int clarity = 3, colour = 3, fluorescence = 0;
        int value = 0;
        // A grade the appraiser does not answer keeps its default. One that gives only a colour of
        // 5 ends up with clarity 3, colour 5 and fluorescence 0.
        if (appraiser_->gradeValue(value, GRADE_CLARITY, nullptr))
            clarity = value;
        if (appraiser_->gradeValue(value, GRADE_COLOUR, nullptr))
            colour = value;
        if (appraiser_->gradeValue(value, GRADE_FLUORESCENCE, nullptr))
            fluorescence = value;
        for (IAppraiserData* data : {static_cast<IAppraiserData*>(four_), static_cast<IAppraiserData*>(two_)}) {
            data->set(number_, APPRAISER_KEY_NUMBER);
            data->set(clarity, APPRAISER_KEY_CLARITY);
        }
        four_->set(colour, APPRAISER_KEY_COLOUR);
        four_->set(fluorescence, APPRAISER_KEY_FLUORESCENCE);
    }
    ~AppraiserImp() override
    {
        four_->Release();
        two_->Release();
    }
    void getName(String& name) const override { name.initFrom(live() ? appraiser_->name() : ""); }
    int number() const override { return number_; }
    // 0 asks for the two-value set and 1 for the four-value set; any other number gives null.
    // Clones are handed out so that a caller's changes can't reach the stored grades, and the
    // caller releases them.
    IAppraiserData* data(int which) const override
    {
        return which == 0 ? two_->clone() : which == 1 ? four_->clone() : nullptr;
    }
    int gradeKeyCount() const override { return 2; }
    int gradeKeyAt(int position) const override
    {
        return position == 0 ? APPRAISER_KEY_COLOUR : position == 1 ? APPRAISER_KEY_CLARITY : APPRAISER_KEY_NONE;
    }
    bool optionCount(int* count, int key) const override
    {
        const int kind = GradeKindOfKey(key);
        // The order of the tests matters: the engine appraiser is called only once the key, the
        // target and the registration have all been checked.
        return kind && count && live() && appraiser_->optionCount(*count, kind, nullptr) != 0;
    }
    bool optionText(String& text, int key, int index) const override
    {
        const int kind = GradeKindOfKey(key);
        const char* found = nullptr;
        if (!kind || !live() || !appraiser_->optionText(found, kind, 1.0, index) || !found)
            return false;
        text.initFrom(found);
        return true;
    }

    DiamondAppraiser* appraiser() const { return live() ? appraiser_ : nullptr; }

private:
    bool live() const { return RegistryIndexOf(appraiser_) >= 0; }

    DiamondAppraiser* appraiser_;
    int number_;
    IAppraiserData* four_;
    IAppraiserData* two_;
};

// The list is fixed at construction: appraisers loaded later don't appear, and deleted ones keep
// their place as wrappers that no longer answer from the engine.
class AppraiserContainerImp final : public IAppraiserContainer {
public:
    AppraiserContainerImp()
    {
        const int n = DiamondAppraiserCount();
        for (int i = 0; i < n; ++i)
            if (DiamondAppraiser* appraiser = DiamondAppraiserAt(i))
                entries_.push_back(new AppraiserImp(appraiser));
        if (DiamondAppraiser* current = CurrentDiamondAppraiser())
            current_ = RegistryIndexOf(current);
    }
    ~AppraiserContainerImp() override
    {
        for (AppraiserImp* entry : entries_)
            entry->Release();
    }
    int count() const override { return static_cast<int>(entries_.size()); }
    IAppraiser* get(int index) const override
    {
        return index >= 0 && index < count() ? entries_[static_cast<size_t>(index)] : nullptr;
    }
    // This adds a reference that the caller must release, unlike get, setCurrent and select, which
    // lend the pointer.
    IAppraiser* current() const override
    {
        IAppraiser* entry = get(current_);
        if (entry)
            entry->AddRef();
        return entry;
    }
    IAppraiser* setCurrent(int index) override
    {
        AppraiserImp* entry = index >= 0 && index < count() ? entries_[static_cast<size_t>(index)] : nullptr;
        // The registry may have changed since the snapshot.
        const int at = entry ? RegistryIndexOf(entry->appraiser()) : -1;
        if (at < 0)
            return nullptr;
        // Two indexes are in play: current_ counts in this list, the selection in the registry. If
        // the list was A, B, C and the registry now holds B, C, then setCurrent(2) stores 2 here
        // but selects 1 there.
        current_ = index;
        SelectDiamondAppraiser(at);
        return entry;
    }
    // Wrappers are compared by address, so one taken from another container is not found even if
    // it stands for the same appraiser.
    IAppraiser* select(const IAppraiser* appraiser) override
    {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i] == appraiser)
                return setCurrent(static_cast<int>(i));
        return nullptr;
    }

private:
    std::vector<AppraiserImp*> entries_;
    int current_ = -1;
};

// Option key to grading kind; 0 for another key.
int OptionKindOfKey(int key)
{
    return key == APPRAISER_OPTION_CUTTING ? KIND_QUALITY_NAME : key == APPRAISER_OPTION_CUT_QUALITY ? KIND_CUT_SELECTION : 0;
}

// The engine diamond behind an API diamond; null for another object.
DIAMOND_PRICE* EngineDiamondOf(Diamond* diamond)
{
    // A null diamond passes through the cast as null, so callers needn't test for it first.
    auto* imp = dynamic_cast<DiamondImp*>(diamond);
    DIAMOND_STORAGE* storage = imp ? imp->storage() : nullptr;
    return storage ? storage->model : nullptr;
}

// The number is the registry index at the time the wrapper was made; it is not updated when
// appraisers before it are removed.
class ParameterAppraiserImp final : public IParameterAppraiser {
public:
    ParameterAppraiserImp(GradingObject* appraiser, int number) : appraiser_(appraiser), number_(number) {}
    void getName(String& name) const override { name.initFrom(live() ? appraiser_->title() : ""); }
    int number() const override { return number_; }
    bool computedCutQuality(int* value, Diamond* diamond) const override
    {
        DIAMOND_PRICE* model = EngineDiamondOf(diamond);
        int grade = 0;
        // The grade goes into a local first, so the caller's value changes only when the query
        // succeeds.
        if (!value || !model || !live() || !appraiser_->query(grade, KIND_GRADE, model))
            return false;
        *value = grade;
        return true;
    }
    bool optionText(String& text, int key, int index) const override
    {
        const int kind = OptionKindOfKey(key);
        const char* found = nullptr;
        if (!kind || !live() || !appraiser_->text(found, kind, 1.0, index) || !found)
            return false;
        text.initFrom(found);
        return true;
    }
    int optionKeyCount() const override { return 2; }
    int startModelCount() const override { return live() ? appraiser_->startDiamondCount() : 0; }
    bool testModel(const GUID& cutting) override
    {
        DIAMOND_PRICE* registered = live() ? FindCuttingModelById(&cutting) : nullptr;
        if (!registered)
            return false;
        // The appraiser is given a clone and not the registered model itself. The clone belongs to
        // this call and is destroyed on return.
        std::unique_ptr<DIAMOND_PRICE> model(registered->cloneSelf());
        return model && appraiser_->setStartDiamond(model.get()) != 0;
    }
    GradingObject* appraiser() const override { return live() ? appraiser_ : nullptr; }

    // The pointer as made, registered or not (for finding it in a list).
    GradingObject* held() const { return appraiser_; }

private:
    bool live() const { return appraiser_ && IndexOfParameterAppraiser(appraiser_) >= 0; }

    GradingObject* appraiser_;
    int number_;
};

// Unlike the diamond appraiser list, this one can shrink and grow through remove and addGrading.
// The positions of the current and the optimisation appraiser are read back from the registry
// after each change made here.
class ParameterAppraiserContainerImp final : public IParameterAppraiserContainer {
public:
    ParameterAppraiserContainerImp()
    {
        const int n = ParameterAppraiserCount();
        for (int i = 0; i < n; ++i)
            entries_.push_back(new ParameterAppraiserImp(ParameterAppraiserAt(i), i));
        // Has to follow the loop, since it looks the registry's two appraisers up among the
        // entries.
        refresh();
    }
    ~ParameterAppraiserContainerImp() override
    {
        for (ParameterAppraiserImp* entry : entries_)
            entry->Release();
    }
    int count() const override { return static_cast<int>(entries_.size()); }
    IParameterAppraiser* get(int index) const override { return at(index); }
    // The caller owns the added reference; get, setCurrent and getPair add none.
    IParameterAppraiser* current() const override
    {
        IParameterAppraiser* entry = get(current_);
        if (entry)
            entry->AddRef();
        return entry;
    }
    IParameterAppraiser* setCurrent(int index) override
    {
        ParameterAppraiserImp* entry = at(index);
        GradingObject* appraiser = entry ? entry->appraiser() : nullptr;
        if (!appraiser)
            return nullptr;
        GradingObject* optimisation = Associated(appraiser);
        SetCurrentParameterAppraiser(appraiser);
        // Choosing one appraiser sets both roles. If its associated text names a loaded appraiser,
        // that one becomes the optimisation appraiser; otherwise the chosen one takes both.
        SetOptimizationAppraiserValue(optimisation ? optimisation : appraiser);
        refresh();
        return entry;
    }
    int select(const IParameterAppraiser* appraiser) override
    {
        const int index = positionOf(appraiser);
        if (index < 0 || !setCurrent(index))
            return -1;
        return index;
    }
    bool associated(bool* flag, IParameterAppraiser** out, const IParameterAppraiser* appraiser) const override
    {
        const int index = positionOf(appraiser);
        GradingObject* grading = index >= 0 ? entries_[static_cast<size_t>(index)]->appraiser() : nullptr;
        // When the appraiser is not in the list or no longer registered, neither output is
        // written.
        if (!grading)
            return false;
        if (out) {
            GradingObject* named = Associated(grading);
            *out = nullptr;
            // An associated appraiser that is loaded but has no wrapper in this list leaves the
            // output null, although the call still answers true.
            for (ParameterAppraiserImp* entry : entries_)
                if (named && entry->appraiser() == named)
                    *out = entry;
        }
        if (flag) {
            // The flag is false only when the query succeeds with 0; a failed query counts as
            // true.
            int value = 0;
            *flag = !grading->query(value, KIND_NO_ANSWER, nullptr) || value != 0;
        }
        return true;
    }
    bool setPair(const IParameterAppraiser* current, const IParameterAppraiser* optimisation) override
    {
        // Without an optimisation appraiser this is a plain select, so the associated one is
        // paired in by setCurrent.
        if (!optimisation)
            return select(current) >= 0;
        ParameterAppraiserImp* first = at(positionOf(current));
        ParameterAppraiserImp* second = at(positionOf(optimisation));
        // Both are checked before either is set, so a refused pair leaves the registry unchanged.
        if (!first || !second || !first->appraiser() || !second->appraiser())
            return false;
        SetCurrentParameterAppraiser(first->appraiser());
        SetOptimizationAppraiserValue(second->appraiser());
        refresh();
        return true;
    }
    // Either output may be null to skip it. The pointers are lent, and null is written for a role
    // whose appraiser is not in this list.
    void getPair(IParameterAppraiser** current, IParameterAppraiser** optimisation) const override
    {
        if (current)
            *current = at(current_);
        if (optimisation)
            *optimisation = at(optimisation_);
    }
    int version() const override { return 1; }
    bool remove(IParameterAppraiser* appraiser) override
    {
        const int index = positionOf(appraiser);
        if (index < 0)
            return false;
        ParameterAppraiserImp* entry = entries_[static_cast<size_t>(index)];
        entries_.erase(entries_.begin() + index);
        // The engine pointer is fetched before the release, which may destroy the wrapper. It is
        // null when the appraiser has already left the registry, and then only the wrapper goes.
        GradingObject* grading = entry->appraiser();
        entry->Release();
        if (grading)
            RemoveParameterAppraiser(grading);
        // Erasing moves the later entries down by one, so the stored positions have to be found
        // again.
        refresh();
        return true;
    }
    // The new wrapper is appended and lent to the caller; the container keeps the reference and
    // releases it on remove or destruction.
    IParameterAppraiser* addGrading(IGrading* grading) override
    {
        GradingObject* appraiser = MakeGradingAppraiser(grading);
        if (!appraiser)
            return nullptr;
        entries_.push_back(new ParameterAppraiserImp(appraiser, IndexOfParameterAppraiser(appraiser)));
        refresh();
        return entries_.back();
    }

private:
    // Out-of-range positions give null, so the -1 of a failed search can be passed straight in.
    ParameterAppraiserImp* at(int index) const
    {
        return index >= 0 && index < count() ? entries_[static_cast<size_t>(index)] : nullptr;
    }
    int positionOf(const IParameterAppraiser* appraiser) const
    {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (appraiser && entries_[i] == appraiser)
                return static_cast<int>(i);
        return -1;
    }
    // Entries whose appraiser has left the registry answer null and so never match.
    int positionOf(const GradingObject* appraiser) const
    {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (appraiser && entries_[i]->appraiser() == appraiser)
                return static_cast<int>(i);
        return -1;
    }
    // The loaded appraiser named by the associated text (kind 19), or null.
    static GradingObject* Associated(GradingObject* appraiser)
    {
        const char* name = nullptr;
        // A failed query, a null text and an empty text all mean that no appraiser is associated.
        if (!appraiser->valueText(name, KIND_ASSOCIATED, nullptr) || !name || !*name)
            return nullptr;
        return FindParameterAppraiser(name);
    }
    void refresh()
    {
        current_ = positionOf(CurrentParameterAppraiser());
        optimisation_ = positionOf(OptimizationAppraiser());
    }

    std::vector<ParameterAppraiserImp*> entries_;
    int current_ = -1;
    int optimisation_ = -1;
};

// Runs the console command with the path as its one argument.
void RunWithPath(const char* command, const char* path)
{
    // The arguments are copied because argv needs writable characters. The copies last only until
    // DispatchCommand returns, so a command that keeps the path must copy it. The path is passed
    // as one element, blanks included.
    std::string name = command;
    std::string argument = path;
    char* argv[] = {name.data(), argument.data()};
    DispatchCommand(2, argv);
}

}  // namespace

IAppraiserData* IAppraiserData::MakeData(bool fourValues)
{
    return new AppraiserDataImp(fourValues);
}

// The lookup goes by the appraiser's number, so any wrapper with that number finds the set. The
// result is lent, and null when there is none.
IAppraiserData* IAppraiserDataContainer::operator[](const IAppraiser* appraiser) const
{
    return appraiser ? get(appraiser->number()) : nullptr;
}

IAppraiserDataContainer* IAppraiserDataContainer::MakeContainer()
{
    return new AppraiserDataContainerImp();
}

IAppraiserContainer* IAppraiserContainer::MakeContainer()
{
    return new AppraiserContainerImp();
}

// A null path does nothing. A container made earlier won't list the loaded appraiser, so make a
// new one afterwards.
void IAppraiserContainer::LoadAppraiser(const char* path)
{
    if (path)
        RunWithPath("LoadCCFAppraiser", path);
}

void IParameterAppraiserContainer::LoadAppraiser(const char* path)
{
    if (path)
        RunWithPath("LoadParsAppraiser", path);
}

IParameterAppraiserContainer* IParameterAppraiserContainer::MakeContainer()
{
    return new ParameterAppraiserContainerImp();
}

}  // namespace Kavem
