#pragma once
// The engine's small reference-counted object base. A new object holds one
// reference; the last release destroys it through destroySelf.

#include "KavemApi.h"

#include <atomic>

class KAVEM_API REF_COUNTED {
public:
    REF_COUNTED() : REF_COUNTED(1) {}
    REF_COUNTED(const REF_COUNTED&) = delete;
    REF_COUNTED& operator=(const REF_COUNTED&) = delete;
    virtual ~REF_COUNTED();

    // Deletes the object.
    virtual void destroySelf();
    // The count after adding one.
    virtual int retain();
    // The count after taking one; at 0 the object is destroyed.
    virtual int release();

    int refCount() const { return refCount_.load(std::memory_order_acquire); }

protected:
    // Derived classes whose holders take every reference start at 0.
    explicit REF_COUNTED(int initialCount) : refCount_(initialCount) {}

    std::atomic<int> refCount_;
};

// An interface Base (with virtual AddRef and Release) given an interlocked
// count from 1; the last Release deletes.
template <class Base> class InterlockedCounted : public Base {
public:
    InterlockedCounted() = default;
    InterlockedCounted(const InterlockedCounted&) = delete;
    InterlockedCounted& operator=(const InterlockedCounted&) = delete;
    int AddRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    int Release() override
    {
        const int left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~InterlockedCounted() = default;

private:
    std::atomic<int> count_{1};
};
