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
