#include "api/AppraiserContainers.h"

#include "api/FileManager.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/DiamondAppraiser.h"
#include "appraise/GradingObject.h"

#include <map>
#include <string>
#include <vector>

namespace Kavem {

const GUID IID_IAppraiserDataContainer = {0xC428D946, 0xA48E, 0x4915, {0xA8, 0xB1, 0xA7, 0xB7, 0x91, 0x54, 0x93, 0xB5}};

namespace {

class AppraiserDataImp final : public IAppraiserData {
public:
    explicit AppraiserDataImp(bool fourValues) : size_(fourValues ? 4 : 2) {}

    bool set(int value, int key) override
    {
        const int at = positionOf(key);
        if (at < 0)
            return false;
        values_[at] = value;
        return true;
    }
    bool get(int* value, int key) const override
    {
        const int at = positionOf(key);
        if (at < 0 || !value)
            return false;
        *value = values_[at];
        return true;
    }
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
    int positionOf(int key) const override
    {
        const int at = key - APPRAISER_KEY_NUMBER;
        return at >= 0 && at < size_ ? at : -1;
    }

private:
    int size_;
    int values_[4] = {0, 0, 0, 0};
};

class AppraiserDataContainerImp final : public IAppraiserDataContainer {
public:
    ~AppraiserDataContainerImp() override
    {
        for (auto& entry : entries_)
            entry.second->Release();
    }
    IAppraiserData* get(int number) const override
    {
        auto it = entries_.find(number);
        return it == entries_.end() ? nullptr : it->second;
    }
    bool add(IAppraiserData* data) override
    {
        int number = 0;
        if (!data || !data->get(&number, APPRAISER_KEY_NUMBER) || entries_.count(number))
            return false;
        data->AddRef();
        entries_[number] = data;
        return true;
    }
    void remove(IAppraiserData* data) override
    {
        int number = 0;
        if (!data || !data->get(&number, APPRAISER_KEY_NUMBER))
            return;
        auto it = entries_.find(number);
        if (it == entries_.end())
            return;
        IAppraiserData* held = it->second;
        entries_.erase(it);
        held->Release();
    }

private:
    std::map<int, IAppraiserData*> entries_;
};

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

class AppraiserImp final : public IAppraiser {
public:
    explicit AppraiserImp(DiamondAppraiser* appraiser)
        : appraiser_(appraiser), number_(appraiser->id()), four_(new AppraiserDataImp(true)),
          two_(new AppraiserDataImp(false))
    {
        // The defaults of a diamond the appraiser has not graded.
        int clarity = 3, colour = 3, fluorescence = 0;
        int value = 0;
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
    void getName(String& name) const override { name.initFrom(appraiser_->name()); }
    int number() const override { return number_; }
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
        return kind && count && appraiser_->optionCount(*count, kind, nullptr) != 0;
    }
    bool optionText(String& text, int key, int index) const override
    {
        const int kind = GradeKindOfKey(key);
        const char* found = nullptr;
        if (!kind || !appraiser_->optionText(found, kind, 1.0, index) || !found)
            return false;
        text.initFrom(found);
        return true;
    }

private:
    DiamondAppraiser* appraiser_;
    int number_;
    IAppraiserData* four_;
    IAppraiserData* two_;
};

class AppraiserContainerImp final : public IAppraiserContainer {
public:
    AppraiserContainerImp()
    {
        const int n = DiamondAppraiserCount();
        for (int i = 0; i < n; ++i)
            if (DiamondAppraiser* appraiser = DiamondAppraiserAt(i))
                entries_.push_back(new AppraiserImp(appraiser));
        if (DiamondAppraiser* current = CurrentDiamondAppraiser())
            current_ = IndexOfDiamondAppraiser(current);
    }
    ~AppraiserContainerImp() override
    {
        for (IAppraiser* entry : entries_)
            entry->Release();
    }
    int count() const override { return static_cast<int>(entries_.size()); }
    IAppraiser* get(int index) const override
    {
        return index >= 0 && index < count() ? entries_[static_cast<size_t>(index)] : nullptr;
    }
    IAppraiser* current() const override
    {
        IAppraiser* entry = get(current_);
        if (entry)
            entry->AddRef();
        return entry;
    }
    IAppraiser* setCurrent(int index) override
    {
        IAppraiser* entry = get(index);
        if (!entry)
            return nullptr;
        current_ = index;
        SelectDiamondAppraiser(index);
        return entry;
    }
    IAppraiser* select(const IAppraiser* appraiser) override
    {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i] == appraiser)
                return setCurrent(static_cast<int>(i));
        return nullptr;
    }

private:
    std::vector<IAppraiser*> entries_;
    int current_ = -1;
};

class ParameterAppraiserImp final : public IParameterAppraiser {
public:
    ParameterAppraiserImp(GradingObject* appraiser, int number) : appraiser_(appraiser), number_(number) {}
    void getName(String& name) const override { name.initFrom(appraiser_ ? appraiser_->title() : ""); }
    int number() const override { return number_; }
    GradingObject* appraiser() const override { return appraiser_; }

private:
    GradingObject* appraiser_;
    int number_;
};

class ParameterAppraiserContainerImp final : public IParameterAppraiserContainer {
public:
    ParameterAppraiserContainerImp()
    {
        const int n = ParameterAppraiserCount();
        for (int i = 0; i < n; ++i)
            entries_.push_back(new ParameterAppraiserImp(ParameterAppraiserAt(i), i));
        current_ = CurrentParameterAppraiserIndex();
    }
    ~ParameterAppraiserContainerImp() override
    {
        for (IParameterAppraiser* entry : entries_)
            entry->Release();
    }
    int count() const override { return static_cast<int>(entries_.size()); }
    IParameterAppraiser* get(int index) const override
    {
        return index >= 0 && index < count() ? entries_[static_cast<size_t>(index)] : nullptr;
    }
    IParameterAppraiser* current() const override
    {
        IParameterAppraiser* entry = get(current_);
        if (entry)
            entry->AddRef();
        return entry;
    }

private:
    std::vector<IParameterAppraiser*> entries_;
    int current_ = -1;
};

}  // namespace

IAppraiserData* IAppraiserData::MakeData(bool fourValues)
{
    return new AppraiserDataImp(fourValues);
}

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

void IAppraiserContainer::LoadAppraiser(const char* path)
{
    if (!path)
        return;
    // The path goes as it is: blanks split it into several words.
    FileManager::KavemCommandLine((std::string("LoadCCFAppraiser ") + path).c_str());
}

IParameterAppraiserContainer* IParameterAppraiserContainer::MakeContainer()
{
    return new ParameterAppraiserContainerImp();
}

}  // namespace Kavem
