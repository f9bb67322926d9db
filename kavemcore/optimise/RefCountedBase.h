#pragma once
// The interlocked reference-counted base of the optimiser bridges' objects:
// AddRef, Release (the last one deletes), then the destructor. A new object
// holds one reference.

#include "KavemApi.h"

#include <atomic>

class KAVEM_API RefCountedBase {
public:
    RefCountedBase() = default;
    RefCountedBase(const RefCountedBase&) = delete;
    RefCountedBase& operator=(const RefCountedBase&) = delete;

    virtual int AddRef() { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    virtual int Release()
    {
        const int left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~RefCountedBase() = default;

private:
    std::atomic<int> count_{1};
};
