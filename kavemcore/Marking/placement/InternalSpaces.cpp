/*
 * Keeps objects paired with the placement items built for them, in a plain space and in a layered
 * space over a parent. Adding to the plain space only records the object; its item stays null
 * until Prepare() builds it, so lookups before that return null. Clone() returns a layered space
 * that looks in the parent first, tries to enter the object there, and falls back on its own
 * space. A layered entry remembers its holder, which owns the item and through which removal goes.
 */
#include "Marking/placement/InternalSpaces.h"

#include "scan/InternalPomarel.h"
#include "Marking/placement/PlacementItems.h"
#include "Marking/placement/RestrictionBoxes.h"

#include <algorithm>

OptimizationDataProvider* CreateDataProvider()
{
    return new OptimizationDataProvider;
}

// ---------------------------------------------------------------------------
// InternalPlacementSpace

InternalPlacementSpace::~InternalPlacementSpace()
{
    // The items belong to the space and end with it, while the objects are only referred to.
    // Entries never prepared hold null, which delete ignores.
    if (dataProvider_)
        dataProvider_->Release();
    for (Entry& entry : models_)
        delete entry.item;
    for (Entry& entry : restrictions_)
        delete entry.item;
}

// The result points into the vector, so it holds only until the next entry is added or removed.
InternalPlacementSpace::Entry* InternalPlacementSpace::find(std::vector<Entry>& entries, OBJECT* object)
{
    for (Entry& entry : entries)
        if (entry.object == object)
            return &entry;
    return nullptr;
}

bool InternalPlacementSpace::enter(std::vector<Entry>& entries, OBJECT* object)
{
    if (!find(entries, object))
        entries.push_back({object, nullptr});
    return true;
}

// Deletes the item too, so pointers obtained earlier from GetModel or GetRestriction end here. An
// unknown object is ignored.
void InternalPlacementSpace::remove(std::vector<Entry>& entries, OBJECT* object)
{
    auto at = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.object == object; });
    if (at == entries.end())
        return;
    delete at->item;
    entries.erase(at);
}

bool InternalPlacementSpace::AddModel(OBJECT* object)
{
    return enter(models_, object);
}

void InternalPlacementSpace::RemoveModel(OBJECT* object)
{
    remove(models_, object);
}

IPlacementItem* InternalPlacementSpace::GetModel(OBJECT* object)
{
    Entry* entry = find(models_, object);
    return entry ? entry->item : nullptr;
}

bool InternalPlacementSpace::AddRestriction(OBJECT* object)
{
    return enter(restrictions_, object);
}

void InternalPlacementSpace::RemoveRestriction(OBJECT* object)
{
    remove(restrictions_, object);
}

IPlacementItem* InternalPlacementSpace::GetRestriction(OBJECT* object)
{
    Entry* entry = find(restrictions_, object);
    return entry ? entry->item : nullptr;
}

bool InternalPlacementSpace::GetBounds(DEVORU& lo, DEVORU& hi)
{
    // The outputs are left untouched while no item has given a box.
    if (boxValid_) {
        lo = lo_;
        hi = hi_;
    }
    return boxValid_;
}

void InternalPlacementSpace::Prepare()
{
    for (Entry& entry : models_) {
        // Finished entries are skipped, so repeated calls keep existing item pointers and only
        // fill the gaps.
        if (entry.item)
            continue;
        entry.item = MakeInternalModelItem(entry.object);
        void* body = nullptr;
        // A model without a second form keeps its item but adds nothing to the box. Passing
        // boxValid_ lets the first body start the box and later ones extend it.
        if (entry.item && entry.item->GetSecondForm(&body) && body)
            boxValid_ = ExtendBoxByPolyhedron(lo_, hi_, boxValid_, static_cast<const POLYHEDRON*>(body));
    }
    for (Entry& entry : restrictions_) {
        if (entry.item)
            continue;
        IInternalRestrictionItem* item = MakeInternalRestrictionItem(entry.object);
        entry.item = item;
        if (item)
            boxValid_ = item->ExtendBox(lo_, hi_, boxValid_);
    }
}

IPlacementSpace* InternalPlacementSpace::Clone(bool copyEntries)
{
    auto* own = new InternalPlacementSpace;
    own->SetDataProvider(dataProvider_);
    auto* layered = new LayeredPlacementSpace(this, own);
    if (copyEntries) {
        // add() may call AddModel on this space while its list is being walked. The object is
        // already entered, so enter() appends nothing and the iteration stays valid; the same
        // holds for the restrictions below.
        for (const Entry& entry : models_)
            layered->AddModel(entry.object);
        for (const Entry& entry : restrictions_)
            layered->AddRestriction(entry.object);
    }
    return layered;
}

bool InternalPlacementSpace::QueryInterface(const GUID& iid, void** out)
{
    // Each successful call makes a new pomarel. It is stored as an IPomarel pointer, so that is
    // the type to cast the void pointer back to.
    if (iid != IID_IPomarel || !out)
        return false;
    *out = static_cast<IPomarel*>(MakeInternalPomarel());
    return true;
}

void InternalPlacementSpace::SetDataProvider(OptimizationDataProvider* provider)
{
    // The new reference is taken before the old one is dropped. Setting the same provider again at
    // a count of 1 goes 1, 2, 1; the other order would reach 0 and destroy it.
    if (provider)
        provider->AddRef();
    if (dataProvider_)
        dataProvider_->Release();
    dataProvider_ = provider;
}

// ---------------------------------------------------------------------------
// LayeredPlacementSpace

LayeredPlacementSpace::LayeredPlacementSpace(IPlacementSpace* parent, IPlacementSpace* own)
    : parent_(parent), own_(own)
{
    // Only the parent is retained, since the caller's reference on own is taken over; the
    // destructor releases both.
    parent_->retain();
}

LayeredPlacementSpace::~LayeredPlacementSpace()
{
    parent_->release();
    own_->release();
}

bool LayeredPlacementSpace::add(std::vector<Entry>& entries, OBJECT* object, bool model)
{
    auto item = [&](IPlacementSpace* space) {
        return model ? space->GetModel(object) : space->GetRestriction(object);
    };
    // An item the parent has already prepared is shared at once, without building it again.
    IPlacementItem* found = item(parent_);
    if (!found && !(model ? parent_->IsModelOutside(object) : parent_->IsRestrictionOutside(object))) {
        if (model ? parent_->AddModel(object) : parent_->AddRestriction(object)) {
            // The parent's item exists only after Prepare(), so it is run before the second
            // lookup. An object the parent accepts but can build no item for still falls through
            // to the own space.
            parent_->Prepare();
            found = item(parent_);
        }
    }
    if (found) {
        entries.push_back({object, parent_, found});
        return true;
    }
    if (!(model ? own_->AddModel(object) : own_->AddRestriction(object)))
        return false;
    // The item is left null here and filled in by this space's Prepare().
    entries.push_back({object, own_, nullptr});
    return true;
}

void LayeredPlacementSpace::remove(std::vector<Entry>& entries, OBJECT* object, bool model)
{
    auto at = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.object == object; });
    if (at == entries.end())
        return;
    // Removal goes to the recorded holder, so an entry held by the parent is taken out of the
    // parent as well.
    if (model)
        at->holder->RemoveModel(object);
    else
        at->holder->RemoveRestriction(object);
    entries.erase(at);
}

bool LayeredPlacementSpace::AddModel(OBJECT* object)
{
    return add(models_, object, true);
}

void LayeredPlacementSpace::RemoveModel(OBJECT* object)
{
    remove(models_, object, true);
}

IPlacementItem* LayeredPlacementSpace::GetModel(OBJECT* object)
{
    for (const Entry& entry : models_)
        if (entry.object == object)
            return entry.item;
    return nullptr;
}

bool LayeredPlacementSpace::AddRestriction(OBJECT* object)
{
    return add(restrictions_, object, false);
}

void LayeredPlacementSpace::RemoveRestriction(OBJECT* object)
{
    remove(restrictions_, object, false);
}

IPlacementItem* LayeredPlacementSpace::GetRestriction(OBJECT* object)
{
    for (const Entry& entry : restrictions_)
        if (entry.object == object)
            return entry.item;
    return nullptr;
}

bool LayeredPlacementSpace::GetBounds(DEVORU& lo, DEVORU& hi)
{
    DEVORU a, b;
    bool valid = false;
    for (IPlacementSpace* space : {parent_, own_}) {
        if (!space->GetBounds(a, b))
            continue;
        // Both corners are added as points, and the first one starts the box. Boxes 0..2 and 1..3
        // on an axis give 0..3.
        valid = ExtendBox(lo, hi, valid, &a, 1);
        valid = ExtendBox(lo, hi, valid, &b, 1);
    }
    return valid;
}

void LayeredPlacementSpace::Prepare()
{
    for (Entry& entry : models_)
        if (!entry.item) {
            // Only entries of the own space get here, because add() records a parent entry with
            // its item already set. An item that still cannot be built stays null and is tried
            // again on the next call.
            entry.holder->Prepare();
            entry.item = entry.holder->GetModel(entry.object);
        }
    for (Entry& entry : restrictions_)
        if (!entry.item) {
            entry.holder->Prepare();
            entry.item = entry.holder->GetRestriction(entry.object);
        }
}
