/*
 * Mirrors the entries of an inner placement space into a store of the outside library, so that an
 * object has an inner item and, once prepared, a station item holding store handles. Adding an
 * object goes to the inner space first; Prepare then opens the store from the inner space's bounds
 * and builds the station items still missing. Queries for handles are answered by the station
 * items, and other queries pass on to the inner items. The space and its items share one guard, so
 * a processor fault met by one of them stops the outside calls of all. Handles are ended before
 * the store, and the store ends with the space.
 */
#include "Marking/placement/PlacementSpaces.h"

#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "glue_vc/EngineError.h"
#include "glue_vc/Fault.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/OptimizerLibraries.h"

#include <algorithm>
#include <utility>

// Calls into the outside library for one space and its items. A failed
// call is reported and answers false; after a processor fault nothing is
// called again.
class StationGuard {
public:
    // Answers true only when the call came back without an error. What the library itself returned
    // is not looked at, so callers carry that out through a captured variable and test it
    // separately.
    template <class F> bool run(F&& call, const char* what)
    {
        // Refused calls after a fault are silent: the fault was reported once, when it happened.
        if (faulted_)
            return false;
        try {
            CallGuarded(call);
            return true;
        } catch (const _ErrorState& error) {
            error_printf("Error in external code: %s\n", what);
            // Other errors leave the guard open, so one refused body does not keep the next from
            // being tried.
            if (error.code == ERROR_PROCESSOR_FAULT) {
                faulted_ = true;
                error_printf("External code faulted: the pomarel store is not called again.\n");
            }
        } catch (...) {
            error_printf("Error in external code: %s\n", what);
        }
        return false;
    }
    void end(IStationHandle* handle)
    {
        run([&] { handle->End(); }, "handle->End();");
    }
    bool faulted() const { return faulted_; }

private:
    bool faulted_ = false;
};

namespace {

class HandleBlock final : public IStationHandles {
public:
    int count() override { return static_cast<int>(handles.size()); }
    IStationHandle* get(int i) override { return i >= 0 && i < count() ? handles[i] : nullptr; }
    // The array is the vector's own storage, so it holds good only while no handle is added. The
    // blocks are filled before their item is handed out.
    bool getArray(IStationHandle* const** out) override
    {
        *out = handles.data();
        return true;
    }

    std::vector<IStationHandle*> handles;
};

// What every station item forwards to its inner item.
class StationItemBase : public IPlacementItem {
public:
    StationItemBase(IPlacementItem* inner, std::shared_ptr<StationGuard> guard)
        : inner_(inner), guard_(std::move(guard))
    {
    }
    bool GetForm(void** out) override { return inner_->GetForm(out); }
    bool GetSecondForm(void** out) override { return inner_->GetSecondForm(out); }
    OBJECT* GetObject() override { return inner_->GetObject(); }
    bool Query(const GUID& iid, void* out) override
    {
        // Only the handle query is answered here; geometry queries reach the inner item unchanged.
        if (iid != IID_StationHandles)
            return inner_->Query(iid, out);
        if (!out)
            return false;
        // The caller sets kind before the call. The list written back belongs to this item and
        // goes with it.
        auto* request = static_cast<StationHandlesRequest*>(out);
        request->handles = handles(request->kind);
        return true;
    }

protected:
    virtual IStationHandles* handles(int kind) = 0;
    void end(const std::vector<IStationHandle*>& handles)
    {
        for (IStationHandle* handle : handles)
            guard_->end(handle);
    }

    // Not owned: the inner space destroys it, possibly before this item, so destructors here must
    // not touch it.
    IPlacementItem* inner_;
    // Shared rather than borrowed, so that an item's destructor can still end its handles under
    // the same fault state as the space.
    std::shared_ptr<StationGuard> guard_;
};

// Serves as its own handle list, since there is exactly one handle. It is made only with a
// non-null handle.
class StationModelItem final : public StationItemBase, public IStationHandles {
public:
    StationModelItem(IPlacementItem* inner, std::shared_ptr<StationGuard> guard, IStationHandle* handle)
        : StationItemBase(inner, std::move(guard)), handle_(handle)
    {
    }
    ~StationModelItem() override { end({handle_}); }
    int count() override { return 1; }
    IStationHandle* get(int i) override { return i == 0 ? handle_ : nullptr; }
    bool getArray(IStationHandle* const** out) override
    {
        *out = &handle_;
        return true;
    }

private:
    IStationHandles* handles(int) override { return this; }
    IStationHandle* handle_;
};

class StationRestrictionItem final : public StationItemBase {
public:
    StationRestrictionItem(IPlacementItem* inner, std::shared_ptr<StationGuard> guard, int blockCount)
        : StationItemBase(inner, std::move(guard)), blocks(blockCount)
    {
    }
    ~StationRestrictionItem() override
    {
        for (const HandleBlock& block : blocks)
            end(block.handles);
    }

    // Sized once in the constructor. Pointers to single blocks are handed out, so the vector must
    // not be resized afterwards.
    std::vector<HandleBlock> blocks;

private:
    // One block: it whatever the kind; three: kinds 1-3, others empty.
    IStationHandles* handles(int kind) override
    {
        if (blocks.size() == 1)
            return &blocks[0];
        // With three blocks, kind 2 gives blocks[1], while kinds 0 and 4 give the empty list, so
        // callers get a list and not null.
        return kind >= 1 && kind <= static_cast<int>(blocks.size()) ? &blocks[kind - 1] : &empty_;
    }
    HandleBlock empty_;
};

}  // namespace

// ---------------------------------------------------------------------------

StationPlacementSpace::StationPlacementSpace(IPlacementSpace* inner, IPomarelStation* station)
    : inner_(inner), station_(station), guard_(std::make_shared<StationGuard>())
{
    inner_->retain();
}

StationPlacementSpace::~StationPlacementSpace()
{
    // Station items go first because their destructors end handles that live in the store; the
    // store itself is ended last.
    for (Entry& entry : models_)
        delete entry.station;
    for (Entry& entry : restrictions_)
        delete entry.station;
    inner_->release();
    dropStore();
}

bool StationPlacementSpace::outsideFaulted() const
{
    return guard_->faulted();
}

bool StationPlacementSpace::callOutside(void (*routine)(void*), void* argument, const char* what)
{
    // The plain function pointer lets the header's template pass on any callable while
    // StationGuard stays private to this source.
    return guard_->run([&] { routine(argument); }, what);
}

// The pointer goes into the vector and is lost at the next insertion or removal.
StationPlacementSpace::Entry* StationPlacementSpace::find(std::vector<Entry>& entries, OBJECT* object)
{
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.object == object; });
    return it == entries.end() ? nullptr : &*it;
}

// Adding an object twice is harmless: the second call finds the entry and answers true. An item
// the inner space already holds is taken over as it is.
bool StationPlacementSpace::add(std::vector<Entry>& entries, OBJECT* object, bool model)
{
    if (find(entries, object))
        return true;
    auto item = [&] { return model ? inner_->GetModel(object) : inner_->GetRestriction(object); };
    IPlacementItem* inner = item();
    if (!inner) {
        // Asked before adding, so that an object outside the inner space's region enters neither
        // space.
        if (model ? inner_->IsModelOutside(object) : inner_->IsRestrictionOutside(object))
            return false;
        model ? inner_->AddModel(object) : inner_->AddRestriction(object);
        // The inner item may exist only after Prepare, so it is fetched again. This also lets the
        // inner space work out the bounds that openStore needs.
        inner_->Prepare();
        inner = item();
        if (!inner)
            return false;
    }
    // The station item stays null, and GetModel or GetRestriction with it, until this space's own
    // Prepare runs.
    entries.push_back({object, inner, nullptr});
    return true;
}

void StationPlacementSpace::remove(std::vector<Entry>& entries, OBJECT* object, bool model)
{
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.object == object; });
    if (it == entries.end())
        return;
    // The inner item is gone after this line. Deleting the station item next still works because
    // its destructor uses only its handles and the guard.
    model ? inner_->RemoveModel(object) : inner_->RemoveRestriction(object);
    delete it->station;
    entries.erase(it);
}

bool StationPlacementSpace::AddModel(OBJECT* object)
{
    return add(models_, object, true);
}

void StationPlacementSpace::RemoveModel(OBJECT* object)
{
    remove(models_, object, true);
}

bool StationPlacementSpace::IsModelOutside(OBJECT* object)
{
    // Once the store exists its box is fixed, so the test is made against that box and no longer
    // by the inner space.
    return store_ ? !IsBoundaryInBox(lo_, hi_, object) : inner_->IsModelOutside(object);
}

IPlacementItem* StationPlacementSpace::GetModel(OBJECT* object)
{
    Entry* entry = find(models_, object);
    return entry ? entry->station : nullptr;
}

bool StationPlacementSpace::AddRestriction(OBJECT* object)
{
    return add(restrictions_, object, false);
}

void StationPlacementSpace::RemoveRestriction(OBJECT* object)
{
    remove(restrictions_, object, false);
}

bool StationPlacementSpace::IsRestrictionOutside(OBJECT* object)
{
    return store_ ? !IsBoundaryInBox(lo_, hi_, object) : inner_->IsRestrictionOutside(object);
}

IPlacementItem* StationPlacementSpace::GetRestriction(OBJECT* object)
{
    Entry* entry = find(restrictions_, object);
    return entry ? entry->station : nullptr;
}

bool StationPlacementSpace::GetBounds(DEVORU& lo, DEVORU& hi)
{
    if (!store_)
        return false;
    lo = lo_;
    hi = hi_;
    return true;
}

void StationPlacementSpace::openStore()
{
    DEVORU lo, hi;
    // Without bounds no store is opened; the next Prepare tries again.
    if (!inner_->GetBounds(lo, hi))
        return;
    const DEVORU corners[2] = {lo, hi};
    // The box is kept even if the store is then refused, but it has no effect, as its readers test
    // store_ first.
    ExtendBox(lo_, hi_, false, corners, 2);
    void* out = nullptr;
    bool given = false;
    // Three separate conditions: the call completed, the station agreed, and it really gave a
    // pointer.
    if (!guard_->run([&] { given = station_->Query(IID_StationStore, &out); }, "station->Query (IID_StationStore);") ||
        !given || !out)
        return;
    store_ = static_cast<IStationStore*>(out);
    // The calls must run in this order, and the first failure skips the rest. Bounds go in as
    // pairs per axis: lo_ (0,0,0) and hi_ (4,3,2) are passed as 0, 4, 0, 3, 0, 2.
    const bool ready = guard_->run([&] { store_->Start(); }, "store->Start ();") &&
                       guard_->run([&] { store_->SetBounds(lo_.x, hi_.x, lo_.y, hi_.y, lo_.z, hi_.z); },
                                   "store->SetBounds (...);") &&
                       guard_->run([&] { store_->BoundsSet(); }, "store->BoundsSet ();");
    // A store that fails counts as refused.
    if (!ready)
        dropStore();
}

void StationPlacementSpace::dropStore()
{
    if (!store_)
        return;
    // Cleared before the call, so a failing End cannot lead to a second one.
    IStationStore* store = std::exchange(store_, nullptr);
    guard_->run([&] { store->End(); }, "store->End ();");
}

void StationPlacementSpace::Prepare()
{
    if (!store_)
        openStore();
    if (!store_)
        return;
    // Entries with a station item are left alone, so Prepare can be repeated after each batch of
    // additions. An entry whose item could not be made is tried again.
    for (Entry& entry : models_)
        if (entry.inner && !entry.station)
            entry.station = MakeModelItem(entry.inner);
    for (Entry& entry : restrictions_)
        if (entry.inner && !entry.station)
            entry.station = MakeRestrictionItem(entry.inner);
}

IPlacementSpace* StationPlacementSpace::Clone(bool copyEntries)
{
    StationPlacementSpace* clone = CreateEmpty();
    if (!clone || !copyEntries)
        return clone;
    // Goes through the normal adding path, so the clone has its own inner items but no store or
    // station items until it is prepared.
    for (const Entry& entry : models_)
        clone->AddModel(entry.object);
    for (const Entry& entry : restrictions_)
        clone->AddRestriction(entry.object);
    return clone;
}

StationPlacementSpace* StationPlacementSpace::CreateEmpty()
{
    IPlacementSpace* inner = inner_->Clone(false);
    if (!inner)
        return nullptr;
    auto* space = new StationPlacementSpace(inner, station_);
    // The new space took its own reference, so the one from Clone is given up here and the inner
    // space ends with the station space.
    inner->release();
    return space;
}

bool StationPlacementSpace::QueryInterface(const GUID& iid, void** out)
{
    // The pointer stays the space's own and is valid only as long as the space.
    if (iid == IID_StationStore && store_) {
        *out = store_;
        return true;
    }
    // If the station fails or declines, the inner space gets its chance below.
    if (iid == IID_IPomarel) {
        bool given = false;
        if (guard_->run([&] { given = station_->Query(iid, out); }, "station->Query (IID_IPomarel);") && given)
            return true;
    }
    return inner_->QueryInterface(iid, out);
}

IPlacementItem* StationPlacementSpace::MakeModelItem(IPlacementItem* inner)
{
    void* form = nullptr;
    // The second form is used, which for a figure is the triangulated copy; without it there is no
    // station item.
    if (!store_ || !inner || !inner->GetSecondForm(&form) || !form)
        return nullptr;
    IStationHandle* handle = nullptr;
    guard_->run([&] { handle = store_->AddBody(static_cast<POLYHEDRON*>(form), STORE_MODEL_BODY); },
                "store->AddBody (body, 1);");
    return handle ? new StationModelItem(inner, guard_, handle) : nullptr;
}

IPlacementItem* StationPlacementSpace::MakeRestrictionItem(IPlacementItem* inner)
{
    if (!store_ || !inner)
        return nullptr;
    OBJECT* object = inner->GetObject();
    const bool figure = IsFigure(object) != 0;
    auto* item = new StationRestrictionItem(inner, guard_, figure ? 1 : 3);
    auto addBody = [&](POLYHEDRON* body, int kind) {
        IStationHandle* handle = nullptr;
        guard_->run([&] { handle = store_->AddBody(body, kind); }, "store->AddBody (body, kind);");
        return handle;
    };
    for (size_t b = 0; b < item->blocks.size(); ++b) {
        // A figure has one block, filled from kind 3. Other objects fill blocks 0, 1 and 2 from
        // kinds 1, 2 and 3.
        const int kind = figure ? 3 : static_cast<int>(b) + 1;
        std::vector<IStationHandle*>& handles = item->blocks[b].handles;
        auto keep = [&](IStationHandle* handle) {
            if (handle)
                handles.push_back(handle);
        };
        RestrictionGeometry geometry{};
        geometry.kind = kind;
        geometry.variant = 1;
        const bool newer = inner->Query(IID_RestrictionGeometry2, &geometry);
        if (!newer) {
            // Reset before the older query, so that nothing left by the declined one is read as
            // counts or arrays.
            geometry = RestrictionGeometry{};
            geometry.kind = kind;
            geometry.variant = 1;
            if (!inner->Query(IID_RestrictionGeometry, &geometry))
                continue;
        }
        for (int i = 0; i < geometry.nBodiesA; ++i)
            keep(addBody(geometry.bodiesA[i], STORE_RESTRICTION_BODY));
        for (int i = 0; i < geometry.nBodiesB; ++i) {
            // The separate body kind is tried only when the newer query answered. If the store
            // refuses it, the body is added as an ordinary restriction body, so it is not lost.
            IStationHandle* handle = newer ? addBody(geometry.bodiesB[i], STORE_SECOND_LIST_BODY) : nullptr;
            keep(handle ? handle : addBody(geometry.bodiesB[i], STORE_RESTRICTION_BODY));
        }
        if (geometry.nPoints > 0) {
            IStationHandle* handle = nullptr;
            // All points of a kind share one handle, unlike bodies, which get one each.
            guard_->run([&] { handle = store_->AddPoints(geometry.points, geometry.nPoints); },
                        "store->AddPoints (points, n);");
            keep(handle);
        }
        // Spheres get no handle: for kinds 2 and 3 the user is told, and the item goes on with its
        // bodies and points.
        if (geometry.nSpheres > 0 && (kind == 2 || kind == 3)) {
            const char* name = GetObjectName(object);
            message_printf("Sphere inclusion is not supported (%s).\n", name ? name : "");
        }
    }
    return item;
}

// ---------------------------------------------------------------------------

StationPlacementSpace* MakeStationPlacementSpace(IPlacementSpace* inner)
{
    if (!inner)
        return nullptr;
    IPomarelStation* station = PomarelStation();
    if (!station) {
        // The engine's own placement space follows: a note, not an error.
        if (FirstOptimizerNotice(NOTICE_POMAREL_LIBRARY_MISSING))
            message_printf("File <%s> for optimization algorithms could not found. Please contact to your "
                         "distributor.\n",
                         POMAREL_LIBRARY);
        return nullptr;
    }
    return new StationPlacementSpace(inner, station);
}
