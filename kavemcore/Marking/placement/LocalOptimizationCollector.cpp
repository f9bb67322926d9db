/*
 * Collects the geometry of engine objects, hands it to up to two outside stores and asks one of
 * them for optimisation data. A request first sets up stores and registries if needed, then enters
 * its objects, registers whatever the chosen store still lacks, and builds the list of handles the
 * store works from. Geometry flows from the base registry, which makes whole items, through a
 * boxed registry, which cuts them, to the store, whose handles are merged into the entry of the
 * object. Both slots read the same boxed registry, so an object has one set of handles shared by
 * both stores. Teardown runs against this flow: items, handles, registries, then stores.
 */
#include "Marking/placement/LocalOptimizationCollector.h"

#include "Marking/solution/Marking.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "appraise/GradeRecords.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/ObjectNames.h"
#include "optimise/LocalOptimizationRequests.h"
#include "Device/OptimizerRegistry.h"
#include "ui/desktop/ProjectState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Answers 0 for the one known id and -1 otherwise, leaving out untouched on -1. No reference is
// added here, so the pointer lasts no longer than the references already held.
int NamedString::Query(const GUID& id, void** out)
{
    if (id != IID_NamedString)
        return -1;
    *out = this;
    return 0;
}

// The pointer looks into the string member, so it is valid while this object lives and its name is
// unchanged.
bool NamedString::GetName(const char** out)
{
    *out = name.empty() ? nullptr : name.c_str();
    return true;
}

// ---------------------------------------------------------------------------
// Registries.

namespace {

template <class Item> Item* FindItem(std::vector<ObjectRegistry::Entry<Item>>& entries, OBJECT* object)
{
    for (auto& e : entries)
        if (e.object == object)
            return e.item;
    return nullptr;
}

// Enters the object with a null item; the geometry is made later by Prepare. An object already
// present keeps its entry and its item, so there is at most one entry per object.
template <class Item> bool Enter(std::vector<ObjectRegistry::Entry<Item>>& entries, OBJECT* object)
{
    for (auto& e : entries)
        if (e.object == object)
            return true;
    entries.push_back({object, nullptr});
    return true;
}

// Stops at the first match, which is enough because Enter refuses duplicates. An unknown object is
// ignored.
template <class Item> void Drop(std::vector<ObjectRegistry::Entry<Item>>& entries, OBJECT* object)
{
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->object == object) {
            // The item is taken out and its entry erased before the release, so the registry no
            // longer lists an item that may be destroyed by it.
            Item* item = it->item;
            entries.erase(it);
            if (item)
                item->Release();
            return;
        }
}

template <class Item> void ReleaseAll(std::vector<ObjectRegistry::Entry<Item>>& entries)
{
    for (auto& e : entries)
        if (e.item)
            e.item->Release();
    entries.clear();
}

}  // namespace

// Also runs for a boxed registry, where it releases the cut items and leaves the inner registry
// alone.
ObjectRegistry::~ObjectRegistry()
{
    ReleaseAll(models);
    ReleaseAll(restrictions);
}

bool ObjectRegistry::AddModel(OBJECT* object)
{
    return Enter(models, object);
}

void ObjectRegistry::RemoveModel(OBJECT* object)
{
    Drop(models, object);
}

// Null both for an unknown object and for one entered but not yet prepared. The pointer is
// borrowed: the registry keeps its reference.
FigureBody* ObjectRegistry::GetModel(OBJECT* object)
{
    return FindItem(models, object);
}

bool ObjectRegistry::AddRestriction(OBJECT* object)
{
    return Enter(restrictions, object);
}

void ObjectRegistry::RemoveRestriction(OBJECT* object)
{
    Drop(restrictions, object);
}

RestrictionBodies* ObjectRegistry::GetRestriction(OBJECT* object)
{
    return FindItem(restrictions, object);
}

// Walks every entry but makes just the missing items, so repeated calls are cheap for objects
// already built. The Make calls are virtual, which is how a boxed registry gets cut items from
// this same loop.
void ObjectRegistry::Prepare()
{
    for (auto& e : models)
        if (!e.item)
            e.item = MakeModelItem(e.object);
    for (auto& e : restrictions)
        if (!e.item)
            e.item = MakeRestrictionItem(e.object);
}

RestrictionBodies* ObjectRegistry::MakeRestrictionItem(OBJECT* object)
{
    return MakeRestrictionBodies(object, triangulate);
}

FigureBody* ObjectRegistry::MakeModelItem(OBJECT* object)
{
    return MakeFigureBody(object, triangulate);
}

// The inner registry comes first, since the cut item is later made from the inner one. If the
// inner registry refuses, nothing is entered here.
bool BoxedObjectRegistry::AddModel(OBJECT* object)
{
    return inner->AddModel(object) && ObjectRegistry::AddModel(object);
}

// The reverse order of AddModel: the cut item goes before the whole item it was made from.
void BoxedObjectRegistry::RemoveModel(OBJECT* object)
{
    ObjectRegistry::RemoveModel(object);
    inner->RemoveModel(object);
}

bool BoxedObjectRegistry::AddRestriction(OBJECT* object)
{
    return inner->AddRestriction(object) && ObjectRegistry::AddRestriction(object);
}

void BoxedObjectRegistry::RemoveRestriction(OBJECT* object)
{
    ObjectRegistry::RemoveRestriction(object);
    inner->RemoveRestriction(object);
}

void BoxedObjectRegistry::Prepare()
{
    // The inner items must exist before the own ones are made. The other way round, the inner
    // lookups would give null for new objects and their cut items would be missing until the next
    // Prepare.
    inner->Prepare();
    ObjectRegistry::Prepare();
}

// Affects items made from now on. Items already made are not cut again, so the box has to be set
// before the first Prepare.
void BoxedObjectRegistry::SetBox(const DEVORU& boxLo, const DEVORU& boxHi)
{
    boxValid = true;
    lo = boxLo;
    hi = boxHi;
}

// Cuts an inner item to the box and returns a new reference, or null when the item is null, is of
// neither known kind, or refuses the request. The null then stays in the entry and is tried again
// by the next Prepare.
RefCountedBase* BoxedObjectRegistry::clipped(RefCountedBase* item)
{
    if (!item)
        return nullptr;
    // Without a box nothing is cut away.
    const DEVORU everywhere(HUGE_VAL, HUGE_VAL, HUGE_VAL);
    // Infinite corners let the same clip request serve without a box: every finite point lies
    // between them, and the triangulate flag still goes along.
    const DEVORU nowhere(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
    auto* request = new ClipRequest(boxValid ? lo : nowhere, boxValid ? hi : everywhere, triangulate);
    void* asked = request;
    int answer = -1;
    // The kind of item decides which Clip is called; the answer stays -1, a refusal, if neither
    // cast fits.
    if (auto* figure = dynamic_cast<FigureBody*>(item))
        answer = figure->Clip(IID_ClipToBox, &asked);
    else if (auto* bodies = dynamic_cast<RestrictionBodies*>(item))
        answer = bodies->Clip(IID_ClipToBox, &asked);
    RefCountedBase* result = answer == 0 ? request->result : nullptr;
    // The caller's reference is taken before the request is released, so the result does not
    // depend on the request staying alive.
    if (result)
        result->AddRef();
    request->Release();
    return result;
}

RestrictionBodies* BoxedObjectRegistry::MakeRestrictionItem(OBJECT* object)
{
    // The downcast relies on Clip giving back the same kind of item as it was called on.
    return static_cast<RestrictionBodies*>(clipped(inner->GetRestriction(object)));
}

FigureBody* BoxedObjectRegistry::MakeModelItem(OBJECT* object)
{
    return static_cast<FigureBody*>(clipped(inner->GetModel(object)));
}

// ---------------------------------------------------------------------------
// Lists handed to the store.

namespace {

// The restriction list: holds one reference on each of its objects.
class RestrictionList final : public CountedAdapterList {
public:
    int count() override { return static_cast<int>(objects.size()); }
    IAdapterObject* item(int i) override { return i >= 0 && i < count() ? objects[i] : nullptr; }
    std::vector<IAdapterObject*> objects;

private:
    // Releases the objects with the list, so whoever adds an object gives its reference to the
    // list.
    ~RestrictionList() override
    {
        for (IAdapterObject* object : objects)
            object->Release();
    }
};

// Model handle, restriction list, null: the caller's for the call.
class RequestList final : public StaticAdapterList {
public:
    RequestList(IAdapterObject* model, IAdapterObject* restrictions) : items_{model, restrictions, nullptr} {}
    int count() override { return 3; }
    // The last of the three items is a null, so a null answer can mean an empty place as well as
    // an index out of range.
    IAdapterObject* item(int i) override { return i >= 0 && i < 3 ? items_[i] : nullptr; }

private:
    IAdapterObject* items_[3];
};

// The group defect whose appraiser entry gives a restriction's extent.
const GROUP_DEFECT* GradedDefect(const OBJECT* object)
{
    if (IsGroupDefect(object))
        return static_cast<const GROUP_DEFECT*>(object);
    if (IsInclusion3D(object))
        return static_cast<const INCLUSION_3D*>(object)->pointCloud();
    return nullptr;
}

// False when the appraiser holds no entry for the object.
bool RestrictionExtent(const OBJECT* object, int& extent)
{
    extent = 0;
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    const GROUP_DEFECT* defect = GradedDefect(object);
    if (!appraiser || !defect)
        return true;
    int a = 0, b = 0, c = 0;
    QUALITY_CODES* record = defect->getGroupRecord(DiamondAppraiserId(*appraiser));
    if (!record || !AppraiserGroupValues(appraiser, record, a, b, c))
        return false;
    extent = std::max({a, b, c});
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The collector.

LocalOptimizationCollector::~LocalOptimizationCollector()
{
    for (CollectorModelEntry& e : modelEntries) {
        // A non-null item marks a registry this collector entered the object in; the others are
        // passed over. The item pointers are not counted, so removing the entry is what gives the
        // geometry up.
        for (size_t i = 0; i < e.items.size() && i < registries.size(); ++i)
            if (e.items[i] && registries[i])
                registries[i]->RemoveModel(e.object);
        for (IAdapterObject* handle : e.handles)
            releaseHandle(handle);
    }
    for (CollectorRestrictionEntry& e : restrictionEntries) {
        for (size_t i = 0; i < e.items.size() && i < registries.size(); ++i)
            if (e.items[i] && registries[i])
                registries[i]->RemoveRestriction(e.object);
        for (const auto& list : e.handleLists)
            for (IAdapterObject* handle : list)
                releaseHandle(handle);
    }
    // The boxed registries first: the base is their inner one.
    for (ObjectRegistry* registry : registries)
        if (registry)
            registry->Release();
    for (AlgorithmSlot& slot : slots) {
        IGeometryStore* store = slot.store;
        void* none = nullptr;
        // The store is told of the end while the collector still holds its reference; the station
        // is released after its store.
        GuardedOutsideCall([&] { store->Query2(IID_StoreEnd, &none); }, "store->QueryInterface(end);");
        GuardedOutsideCall([&] { store->Release(); }, "store->Release();");
        IOptimiserStation* station = slot.station;
        GuardedOutsideCall([&] { station->Release(); }, "station->Release();");
    }
}

void LocalOptimizationCollector::releaseHandle(IAdapterObject* handle)
{
    if (handle)
        GuardedOutsideCall([&] { handle->Release(); }, "handle->Release();");
}

// Joins what is already held with what a store has just answered; callers put the result in place
// of the old handle. A failure in the library gives null.
IAdapterObject* LocalOptimizationCollector::merge(IAdapterObject* a, IAdapterObject* b)
{
    IAdapterObject* merged = nullptr;
    if (!GuardedOutsideCall([&] { merged = CombineOptimiserObjects(a, b); }, "MergeHandles"))
        return nullptr;
    return merged;
}

// Runs once, from the first request. It finds the stores, makes them known to each other, creates
// the slots and registries, and finally passes the box on.
void LocalOptimizationCollector::initialise()
{
    OptimizerRegistry& source = registry_ ? *registry_ : EngineOptimizerRegistry();
    IOptimiserStation* stations[2] = {source.station(OPTIMISER_LOCAL_OPTIMISATION),
                                      source.station(OPTIMISER_SECOND_LOCAL_OPTIMISATION)};
    IGeometryStore* stores[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        IOptimiserStation* station = stations[i];
        if (!station)
            continue;
        int answer = -1;
        GuardedOutsideCall([&] { answer = station->Exchange(IID_LocalOptimizationStore, &stores[i]); },
                           "station->QueryInterface(IID_LocalOptimizationStore);");
        // A station without a store is of no use here, so it is released at once and gets no slot.
        if (answer != 0 || !stores[i]) {
            stores[i] = nullptr;
            GuardedOutsideCall([&] { station->Release(); }, "station->Release();");
            stations[i] = nullptr;
        }
    }
    const char* project = GetCurrentProjectFile();
    // A separate loop, because each store is told about the other and both must have been looked
    // up first.
    for (int i = 0; i < 2; ++i) {
        if (!stores[i])
            continue;
        IAdapterObject* partners = MakeInterfaceRecord(new NamedString(project ? project : ""), IID_NamedString);
        // With two stores, 1 - i is the other one: 1 for 0 and 0 for 1. It is counted before it
        // goes into the record, and left out if the counting fails.
        if (IGeometryStore* other = stores[1 - i]) {
            if (GuardedOutsideCall([&] { other->AddRef(); }, "store->AddRef();"))
                partners = CombineOptimiserObjects(partners, MakeInterfaceRecord(other, IID_PartnerStore));
        }
        IGeometryStore* store = stores[i];
        GuardedOutsideCall([&] { store->SetPartners(partners); }, "store->SetPartners(partners);");
        releaseHandle(partners);
    }
    const int selectors[2] = {SLOT_SELECTOR_FIRST, SLOT_SELECTOR_SECOND};
    // Slots are packed: if just the second store exists, it sits in slot 0 with
    // SLOT_SELECTOR_SECOND. That is why requests look a slot up by its selector and not by
    // position. The slot takes over the references to store and station.
    for (int i = 0; i < 2; ++i)
        if (stores[i])
            slots.push_back(AlgorithmSlot{{}, stores[i], stations[i], 1, 1, selectors[i]});

    // Boxed registries are made just for the indices the slots name. Both slots use index 1, so
    // the list becomes null, a triangulating boxed registry, and the base at index 2. Without
    // slots all three are null.
    bool uses[2] = {false, false};
    for (const AlgorithmSlot& slot : slots)
        for (int index : {slot.modelRegistry, slot.restrictionRegistry})
            if (index == 0 || index == 1)
                uses[index] = true;
    ObjectRegistry* base = uses[0] || uses[1] ? new ObjectRegistry(false) : nullptr;
    registries = {uses[0] ? new BoxedObjectRegistry(false, base) : nullptr,
                  uses[1] ? new BoxedObjectRegistry(true, base) : nullptr, base};
    // The box is read here and not again, so it has to be filled in before the first request.
    // Registries and stores get the same corners.
    if (box.boxValid) {
        for (int i = 0; i < 2; ++i)
            if (registries[i])
                static_cast<BoxedObjectRegistry*>(registries[i])->SetBox(box.lo, box.hi);
        for (AlgorithmSlot& slot : slots) {
            IGeometryStore* store = slot.store;
            GuardedOutsideCall([&] { store->SetBox(box.lo, box.hi); }, "store->SetBox(lo, hi);");
        }
    }
    // Set even when no store was found, so later requests fail quickly instead of asking the
    // stations again.
    initialised = true;
}

// Finds or creates the entry. Creating one may move the whole vector, so a returned reference must
// not be kept across another call that could add an entry.
CollectorModelEntry& LocalOptimizationCollector::modelEntry(OBJECT* object)
{
    for (CollectorModelEntry& e : modelEntries)
        if (e.object == object)
            return e;
    CollectorModelEntry& e = modelEntries.emplace_back();
    e.object = object;
    return e;
}

CollectorRestrictionEntry& LocalOptimizationCollector::restrictionEntry(OBJECT* object)
{
    for (CollectorRestrictionEntry& e : restrictionEntries)
        if (e.object == object)
            return e;
    CollectorRestrictionEntry& e = restrictionEntries.emplace_back();
    e.object = object;
    return e;
}

// Gives the model's body to one store and folds the answered handle into the entry. A slot out of
// range or without a registry is passed over.
void LocalOptimizationCollector::AddModelToSlot(int slot, CollectorModelEntry& entry)
{
    if (slot < 0 || slot >= static_cast<int>(slots.size()))
        return;
    AlgorithmSlot& s = slots[slot];
    const int m = s.modelRegistry;
    if (m < 0 || m >= static_cast<int>(registries.size()) || !registries[m])
        return;
    // Grows the lists to one place per registry and never shrinks them, so handles from an earlier
    // slot survive and index m is valid.
    entry.handles.resize(std::max(entry.handles.size(), registries.size()), nullptr);
    entry.items.resize(std::max(entry.items.size(), registries.size()), nullptr);
    ObjectRegistry* registry = registries[m];
    // The second slot finds the item made for the first, as both use registry 1. AddModel alone
    // leaves a null item, so Prepare has to run before the second lookup.
    if (!entry.items[m]) {
        FigureBody* item = registry->GetModel(entry.object);
        if (!item) {
            registry->AddModel(entry.object);
            registry->Prepare();
            item = registry->GetModel(entry.object);
        }
        entry.items[m] = item;
    }
    POLYHEDRON* body = nullptr;
    if (entry.items[m] && entry.items[m]->GetBody(&body)) {
        IGeometryStore* store = s.store;
        // The handle so far goes to the store along with the body. For the second store this is
        // the handle already obtained from the first, and the merged one replaces it.
        IAdapterObject* previous = entry.handles[m];
        IAdapterObject* added = nullptr;
        GuardedOutsideCall([&] { added = store->AddModelBody(body, previous); }, "store->AddModelBody(body);");
        entry.handles[m] = merge(previous, added);
    }
    if (s.linked.empty())
        entry.doneBits |= 1u << slot;
}

// Like AddModelToSlot, but a restriction can have several pieces, each with its own handle at a
// fixed place in the list.
void LocalOptimizationCollector::AddRestrictionToSlot(int slot, CollectorRestrictionEntry& entry)
{
    if (slot < 0 || slot >= static_cast<int>(slots.size()))
        return;
    AlgorithmSlot& s = slots[slot];
    const int k = s.restrictionRegistry;
    if (k < 0 || k >= static_cast<int>(registries.size()) || !registries[k])
        return;
    entry.items.resize(std::max(entry.items.size(), registries.size()), nullptr);
    entry.handleLists.resize(std::max(entry.handleLists.size(), registries.size()));
    ObjectRegistry* registry = registries[k];
    // True just on the pass that first obtains the item. The handle list is still empty then, and
    // names are seeded on that pass alone.
    bool fresh = false;
    if (!entry.items[k]) {
        RestrictionBodies* item = registry->GetRestriction(entry.object);
        if (!item) {
            registry->AddRestriction(entry.object);
            registry->Prepare();
            item = registry->GetRestriction(entry.object);
        }
        entry.items[k] = item;
        fresh = item != nullptr;
    }
    if (RestrictionBodies* item = entry.items[k]) {
        std::vector<IAdapterObject*>& list = entry.handleLists[k];
        const char* name = GetObjectName(entry.object);
        IGeometryStore* store = s.store;
        int i = 0;
        // Each piece's handle, seeded with the piece's name the first time.
        auto add = [&](auto&& addToStore) {
            // The first piece takes the plain name and later ones a number: four pieces of "A"
            // become "A", "A.1", "A.2" and "A.3". An unnamed object gets null seeds, which keep
            // the places aligned.
            if (fresh) {
                IAdapterObject* seed = nullptr;
                if (name && *name) {
                    char suffix[16] = "";
                    if (i > 0)
                        std::snprintf(suffix, sizeof suffix, ".%i", i);
                    seed = new NamedString(std::string(name) + suffix);
                }
                list.push_back(seed);
            }
            if (static_cast<int>(list.size()) <= i)
                list.resize(i + 1, nullptr);
            IAdapterObject* previous = list[i];
            IAdapterObject* added = nullptr;
            GuardedOutsideCall([&] { added = addToStore(previous); }, "store->AddRestrictionBody(body);");
            list[i] = merge(previous, added);
            // Moves on even when the store failed, so later pieces keep their places.
            ++i;
        };
        // Pieces are counted through in one order: A bodies, B bodies, then the point set as a
        // single piece. A second store must see the same order, or its handles would be merged
        // with those of other pieces.
        for (bool second : {false, true}) {
            POLYHEDRON* const* bodies = nullptr;
            int count = 0;
            if (second ? item->GetBodiesB(&bodies, &count) : item->GetBodiesA(&bodies, &count))
                for (int b = 0; b < count; ++b)
                    add([&](IAdapterObject* previous) { return store->AddRestrictionBody(bodies[b], previous); });
        }
        const DEVORU* points = nullptr;
        int count = 0;
        if (item->GetPoints(&points, &count))
            add([&](IAdapterObject* previous) { return store->AddRestrictionPoints(points, count, previous); });
    }
    if (s.linked.empty())
        entry.doneBits |= 1u << slot;
}

bool LocalOptimizationCollector::RequestLocalOptimization(IAdapterObject** algorithm, IAdapterObject** data,
                                                          OBJECT* model, OBJECT* const* restrictions,
                                                          const int* weights, int n, const GUID& algorithmId,
                                                          int selector)
{
    // Checked before the setup, so a bad selector does not start the stores.
    if (selector != SELECTOR_FIRST_STORE && selector != SELECTOR_SECOND_STORE)
        return false;
    if (!initialised)
        initialise();
    // The caller's numbers differ from the slot's: 0 looks for 2, and 1 looks for 1.
    const int wanted = selector == SELECTOR_FIRST_STORE    ? SLOT_SELECTOR_FIRST
                       : selector == SELECTOR_SECOND_STORE ? SLOT_SELECTOR_SECOND
                                                           : -1;
    int slot = -1;
    for (int i = 0; wanted >= 0 && i < static_cast<int>(slots.size()); ++i)
        if (slots[i].selector == wanted) {
            slot = i;
            break;
        }
    if (slot < 0)
        return false;
    // A negative count or a missing array means no restrictions, not a failure.
    if (n < 0 || (n > 0 && !restrictions))
        n = 0;
    // All entries are created before any is registered, so the vectors do not move during the
    // loops below.
    if (model)
        modelEntry(model);
    for (int i = 0; i < n; ++i)
        if (restrictions[i])
            restrictionEntry(restrictions[i]);

    AlgorithmSlot& s = slots[slot];
    const uint32_t bit = 1u << slot;
    // Goes through every known entry, not just this request's objects. An object first used with
    // one store is therefore registered with the other when that one is next asked.
    for (CollectorModelEntry& e : modelEntries)
        if (!(e.doneBits & bit)) {
            for (int linked : s.linked)
                AddModelToSlot(linked, e);
            AddModelToSlot(slot, e);
            // Set whether or not the store took a body, so the object is not offered to this slot
            // again until ForgetObject drops its entry.
            e.doneBits |= bit;
        }
    for (CollectorRestrictionEntry& e : restrictionEntries)
        if (!(e.doneBits & bit)) {
            for (int linked : s.linked)
                AddRestrictionToSlot(linked, e);
            AddRestrictionToSlot(slot, e);
            e.doneBits |= bit;
        }

    // Stays null without a model, or when no handle was obtained; the request still goes ahead.
    // The entry keeps ownership of the handle.
    IAdapterObject* modelHandle = nullptr;
    if (model) {
        const CollectorModelEntry& e = modelEntry(model);
        if (s.modelRegistry >= 0 && s.modelRegistry < static_cast<int>(e.handles.size()))
            modelHandle = e.handles[s.modelRegistry];
    }
    auto* list = new RestrictionList;
    for (int i = 0; i < n; ++i) {
        if (!restrictions[i])
            continue;
        const CollectorRestrictionEntry& e = restrictionEntry(restrictions[i]);
        const int k = s.restrictionRegistry;
        // A restriction that produced no pieces is left out of the list, so list positions need
        // not match the caller's indices.
        if (k < 0 || k >= static_cast<int>(e.handleLists.size()) || e.handleLists[k].empty())
            continue;
        const std::vector<IAdapterObject*>& handles = e.handleLists[k];
        // A boundary is passed as its first handle alone, without weight or extent, and skips the
        // grading below.
        if (IsDiamondBoundary(restrictions[i])) {
            list->objects.push_back(new DiamondAdapter(handles.front()));
            continue;
        }
        int extent = 0;
        // A graded restriction without values from the current appraiser is left out of this
        // request, though its geometry stays registered.
        if (!RestrictionExtent(restrictions[i], extent))
            continue;
        auto* weighted = new WeightedHandleList;
        for (IAdapterObject* handle : handles)
            if (handle)
                weighted->handles.push_back(handle);
        // Indexed by the caller's i, which keeps weights matched to restrictions even after some
        // were skipped.
        weighted->weight = weights ? weights[i] : 1;
        weighted->extent = extent;
        list->objects.push_back(weighted);
    }
    RequestList request(modelHandle, list);

    bool made = false;
    IGeometryStore* store = s.store;
    IAdapterObject* madeData = nullptr;
    // Here the store makes one object straight from the request list. It comes back through data,
    // and algorithm is left untouched.
    if (algorithmId == IID_StoreAlgorithm) {
        GuardedOutsideCall([&] { made = store->CreateFor(algorithmId, &madeData, &request); },
                           "store->CreateFor(id, request);");
    } else {
        GuardedOutsideCall([&] { made = store->CreateData(&madeData, modelHandle, list, nullptr); },
                           "store->CreateData(model, restrictions);");
        // The algorithm is made from the data, so the data must exist first. If making it fails,
        // the caller gets a null algorithm but the request can still succeed.
        if (made && madeData && algorithm) {
            auto* source = static_cast<ILocalOptimizationData*>(madeData);
            IAdapterObject* madeAlgorithm = nullptr;
            if (algorithmId == IID_DefaultLocalAlgorithm)
                GuardedOutsideCall([&] { source->CreateAlgorithm(&madeAlgorithm, nullptr); },
                                   "data->CreateAlgorithm();");
            else
                GuardedOutsideCall([&] { source->CreateAlgorithmOf(algorithmId, &madeAlgorithm, nullptr); },
                                   "data->CreateAlgorithm(id);");
            *algorithm = madeAlgorithm;
        }
    }
    // Success depends on the data object alone. The caller receives its reference when it asked
    // for data; otherwise, and after a refusal that still left an object, it is released here.
    made = made && madeData;
    if (made && data)
        *data = madeData;
    else if (madeData)
        releaseHandle(madeData);
    // Gives up the collector's own reference to the list, on success and refusal alike.
    list->Release();
    return made;
}

// Entries hold bare object pointers and later requests walk all of them, so this has to be called
// before an object is destroyed. With the entry its done bits go too, and a later request
// registers the object afresh.
void LocalOptimizationCollector::ForgetObject(OBJECT* object)
{
    for (auto it = restrictionEntries.begin(); it != restrictionEntries.end(); ++it)
        if (it->object == object) {
            for (size_t i = 0; i < it->items.size() && i < registries.size(); ++i)
                if (it->items[i] && registries[i])
                    registries[i]->RemoveRestriction(object);
            for (const auto& list : it->handleLists)
                for (IAdapterObject* handle : list)
                    releaseHandle(handle);
            restrictionEntries.erase(it);
            // Erasing invalidates the iterator, and there is one entry per object, so the search
            // ends here. The models are searched as well, since an object may have been used in
            // both roles.
            break;
        }
    for (auto it = modelEntries.begin(); it != modelEntries.end(); ++it)
        if (it->object == object) {
            for (size_t i = 0; i < it->items.size() && i < registries.size(); ++i)
                if (it->items[i] && registries[i])
                    registries[i]->RemoveModel(object);
            for (IAdapterObject* handle : it->handles)
                releaseHandle(handle);
            modelEntries.erase(it);
            break;
        }
}
