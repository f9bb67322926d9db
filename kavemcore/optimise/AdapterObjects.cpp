/*
 * Implements reference-counted objects that answer identifier queries, either for one held pointer
 * or for an ordered group of members. Queries and get hand out borrowed pointers, whereas insert
 * and append take a reference of their own. CombineOptimiserObjects builds on this to merge two
 * objects while using up the caller's references.
 */
#include "optimise/AdapterObjects.h"

#include <algorithm>

ObjectBundle::~ObjectBundle()
{
    for (IAdapterObject* member : members_)
        member->Release();
}

int ObjectBundle::Query(const GUID& id, void** out)
{
    if (id == IID_ObjectBundle) {
        *out = this;
        return 0;
    }
    // Order decides: when two members answer the same id, the earlier one wins.
    for (IAdapterObject* member : members_)
        if (member->Query(id, out) == 0)
            return 0;
    return -1;
}

int ObjectBundle::count()
{
    return static_cast<int>(members_.size());
}

IAdapterObject* ObjectBundle::get(int i)
{
    return i >= 0 && i < count() ? members_[i] : nullptr;
}

void ObjectBundle::insert(int position, IAdapterObject* object)
{
    if (!object)
        return;
    object->AddRef();
    members_.insert(members_.begin() + std::clamp(position, 0, count()), object);
}

void ObjectBundle::append(IAdapterObject* object)
{
    insert(count(), object);
}

void ObjectBundle::remove(int i)
{
    if (i < 0 || i >= count())
        return;
    IAdapterObject* member = members_[i];
    // Taken out of the list before the release, which may delete it.
    members_.erase(members_.begin() + i);
    member->Release();
}

SingleIdObject::~SingleIdObject()
{
    if (held_)
        held_->Release();
}

int SingleIdObject::Query(const GUID& id, void** out)
{
    if (id != id_ || !held_)
        return -1;
    *out = held_;
    return 0;
}

IAdapterObject* MakeInterfaceRecord(IAdapterObject* object, const GUID& id)
{
    return object ? new SingleIdObject(object, id) : nullptr;
}

namespace {

ObjectBundle* AsBundle(IAdapterObject* object)
{
    void* out = nullptr;
    return object->Query(IID_ObjectBundle, &out) == 0 ? static_cast<ObjectBundle*>(out) : nullptr;
}

}  // namespace

IAdapterObject* CombineOptimiserObjects(IAdapterObject* first, IAdapterObject* second)
{
    if (!second)
        return first;
    if (!first)
        return second;
    // The caller passed two references to one object, so one is given back.
    if (first == second) {
        second->Release();
        return first;
    }
    // The existing bundle is extended in place, so its other holders see the new member too.
    // Append adds a reference, and the release then uses up the caller's.
    if (ObjectBundle* bundle = AsBundle(first)) {
        bundle->append(second);
        second->Release();
        return first;
    }
    if (ObjectBundle* bundle = AsBundle(second)) {
        // Position 0 keeps the order: A joined with a bundle of B, C gives A, B, C.
        bundle->insert(0, first);
        first->Release();
        return second;
    }
    auto* bundle = new ObjectBundle;
    bundle->append(first);
    bundle->append(second);
    first->Release();
    second->Release();
    return bundle;
}

void FreeDevoruStorage(std::vector<DEVORU>& storage)
{
    // Swapping with an empty vector gives the memory up; clear() would keep the capacity.
    std::vector<DEVORU>().swap(storage);
}
