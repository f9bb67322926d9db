/*
 * Counts references atomically; release tests the result of its own subtraction, so just one
 * caller reaches 0 and destroys.
 */
#include "mainlib/RefCounted.h"

REF_COUNTED::~REF_COUNTED() = default;

void REF_COUNTED::destroySelf()
{
    delete this;
}

int REF_COUNTED::retain()
{
    return refCount_.fetch_add(1, std::memory_order_acq_rel) + 1;
}

int REF_COUNTED::release()
{
    const int count = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        destroySelf();
    }
    // Answered from the local, since the object may be gone by now.
    return count;
}
