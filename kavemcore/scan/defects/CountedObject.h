#pragma once
// The base of the defect finder's shared run-time objects: a named object
// that lives while someone holds a reference. A new object has count 0;
// its first holder takes one; the release that brings the count to 0
// deletes it. The count is atomic and the deletion happens exactly once,
// since a finder on a worker thread and the panels hold the same objects.

#include "KavemApi.h"
#include "document/ObjectNames.h"

#include <atomic>
#include <cstdint>

class KAVEM_API COUNTED_OBJECT : public NAMED_OBJECT {
public:
    COUNTED_OBJECT() = default;
    // Kept in their places for the derived objects; both answer 0.
    virtual int reserved10(intptr_t argument);
    virtual int reserved11(intptr_t argument);
    void addRef() { count_.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the object when the count reaches 0.
    void release();
    int references() const { return count_.load(std::memory_order_acquire); }

private:
    std::atomic<int> count_{0};
};

// Releases the object on the main loop, in the next deferred-call batch;
// null does nothing. Any thread.
KAVEM_API void ReleaseObjectLater(COUNTED_OBJECT* object);
