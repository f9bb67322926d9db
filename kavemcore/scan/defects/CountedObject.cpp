/*
 * Drops references: the thread whose decrement finds a count of 1 deletes the object, and a
 * deferred release passes the caller's reference on to a posted call.
 */
#include "scan/defects/CountedObject.h"

#include "mainlib/MainLoop.h"

int COUNTED_OBJECT::reserved10(intptr_t)
{
    return 0;
}

int COUNTED_OBJECT::reserved11(intptr_t)
{
    return 0;
}

void COUNTED_OBJECT::release()
{
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

namespace {

void CountedObjectReleaseCall(void* data)
{
    static_cast<COUNTED_OBJECT*>(data)->release();
}

}  // namespace

void ReleaseObjectLater(COUNTED_OBJECT* object)
{
    if (object)
        PostCallEx(&CountedObjectReleaseCall, nullptr, object, 0);
}
