/*
 * Answers the interface queries of the request objects: 0 with *out set for an id they know, -1
 * for one they refuse. No reference is added for the pointer handed out here.
 */
#include "optimise/LocalOptimizationRequests.h"

int WeightedHandleList::Query(const GUID& id, void** out)
{
    if (id == IID_HandleList) {
        *out = static_cast<IAdapterList*>(this);
        return 0;
    }
    // Weights sends its own queries back here, so either face can reach the other.
    if (id == IID_HandleWeights) {
        *out = static_cast<IHandleWeights*>(&weights_);
        return 0;
    }
    return -1;
}

int WeightedHandleList::count()
{
    return static_cast<int>(handles.size());
}

IAdapterObject* WeightedHandleList::item(int i)
{
    return i >= 0 && i < count() ? handles[i] : nullptr;
}

int DiamondAdapter::Query(const GUID& id, void** out)
{
    if (id == IID_DiamondAdapter) {
        *out = this;
        return 0;
    }
    return handle ? handle->Query(id, out) : -1;
}

int DiamondAdapter::Query2(const GUID& id, void** out)
{
    if (id == IID_DiamondAdapter) {
        *out = this;
        return 0;
    }
    return handle ? handle->Query2(id, out) : -1;
}
