// The reference-counted base of the rendering plug-in's own objects: count 0
// at construction, destroyed by the Release that takes it from 1.
#pragma once

#include "viewer/automation/VitrelPluginContract.h"

namespace rendering {

class CVitrelAutoImpl : public IVitrelAuto {
public:
    CVitrelAutoImpl() = default;
    CVitrelAutoImpl(const CVitrelAutoImpl&) = delete;
    CVitrelAutoImpl& operator=(const CVitrelAutoImpl&) = delete;

    int AddRef() override { return ++count_; }
    int Release() override
    {
        const int left = --count_;
        if (left == 0)
            delete this;
        return left;
    }
    int GetVersion() override { return 1; }
    int RefCount() const { return count_; }

protected:
    ~CVitrelAutoImpl() override = default;

private:
    int count_ = 0;
};

}  // namespace rendering
