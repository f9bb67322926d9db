#include "api/AppraiserContainers.h"

#include "appraise/AppraiserRegistry.h"
#include "appraise/GradingObject.h"

#include <map>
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

IParameterAppraiserContainer* IParameterAppraiserContainer::MakeContainer()
{
    return new ParameterAppraiserContainerImp();
}

}  // namespace Kavem
