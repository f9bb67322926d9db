#pragma once
// Functors run on the GUI thread. A functor is reference counted: the
// count starts at 1 (the maker's reference); Release at zero calls
// DestroySelf.

#include <atomic>
#include <functional>
#include <utility>

// The base of the reference-counted plug-in objects that are no interfaces.
class IBlwObject {
public:
    virtual long AddRef() = 0;
    virtual long Release() = 0;
    virtual ~IBlwObject() = default;
};

class IFunctor : public IBlwObject {
public:
    virtual void Invoke() = 0;
    // Called by Release when the count reaches 0.
    virtual void DestroySelf() = 0;
};

// The counting of a functor: count 1 at creation, deleted at 0.
class FunctorBase : public IFunctor {
public:
    long AddRef() override { return ++count_; }
    long Release() override
    {
        const long left = --count_;
        if (left == 0)
            DestroySelf();
        return left;
    }
    void DestroySelf() override { delete this; }

private:
    std::atomic<long> count_{1};
};

// A functor over a callable.
class CallableFunctor final : public FunctorBase {
public:
    explicit CallableFunctor(std::function<void()> call) : call_(std::move(call)) {}
    void Invoke() override
    {
        if (call_)
            call_();
    }

private:
    std::function<void()> call_;
};

inline IFunctor* MakeFunctor(std::function<void()> call)
{
    return new CallableFunctor(std::move(call));
}
