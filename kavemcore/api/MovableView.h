#pragma once
// The movable-object view (IID_IKavem3DObject) that a placed API object
// hands out: count 1, one reference on the object until the view ends; its
// move calls the object's move.

#include "api/DiamondImp.h"

#include <atomic>

namespace Kavem {

template <class T>
class MovableView final : public IKavem3DObject {
public:
    explicit MovableView(T& object) : object_(object) { object_.AddRef(); }

    int32_t QueryInterface(const GUID&, void** out) override
    {
        if (out)
            *out = nullptr;
        return STATUS_NO_INTERFACE;
    }
    uint32_t AddRef() override { return static_cast<uint32_t>(++count_); }
    uint32_t Release() override
    {
        const int32_t left = --count_;
        if (left == 0)
            delete this;
        return static_cast<uint32_t>(left);
    }
    int32_t move(const CONFORM& placement) override
    {
        object_.move(placement);
        return 0;
    }

private:
    ~MovableView() { object_.Release(); }

    T& object_;
    std::atomic<int32_t> count_{1};
};

}  // namespace Kavem
