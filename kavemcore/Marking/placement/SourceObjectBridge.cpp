#include "Marking/placement/SourceObjectBridge.h"

#include "Marking/solution/Marking.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "mainlib/Object.h"
#include "glue_vc/EngineError.h"
#include "glue_vc/Fault.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "Marking/placement/GradeClassPlacement.h"
#include "Marking/placement/GradeZones.h"
#include "Marking/placement/InternalSpaces.h"
#include "Marking/placement/LocalOptimizationCollector.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/OptionWords.h"
#include "Marking/placement/PlacementItems.h"
#include "Marking/placement/SetPomarels.h"

#include <mutex>
#include <type_traits>

bool IsAcceptedRestriction(const OBJECT* object)
{
    return object && (IsGroupDefect(object) || IsInclusion3D(object) || IsFigure(object) ||
                      IsDiamondBoundary(object) || IsMarkingBoundary(object));
}

void RegisterRequestObjects(IPlacementSpace*& space, OBJECT* model, OBJECT* const* restrictions, int n)
{
    const bool modelMissing = model && !space->GetModel(model);
    std::vector<OBJECT*> remembered;
    bool outside = false;
    for (int i = 0; i < n; ++i) {
        OBJECT* restriction = restrictions[i];
        if (!IsAcceptedRestriction(restriction) || space->GetRestriction(restriction))
            continue;
        remembered.push_back(restriction);
        if (!outside)
            outside = space->IsRestrictionOutside(restriction);
    }
    if (outside || (modelMissing && space->IsModelOutside(model))) {
        IPlacementSpace* clone = space->Clone(true);
        if (!clone)
            return;
        if (model)
            clone->AddModel(model);
        for (OBJECT* restriction : remembered)
            clone->AddRestriction(restriction);
        clone->Prepare();
        space->release();
        space = clone;
        return;
    }
    for (OBJECT* restriction : remembered)
        space->AddRestriction(restriction);
    if (modelMissing) {
        space->AddModel(model);
        space->Prepare();
    } else if (!remembered.empty()) {
        space->Prepare();
    }
}

namespace source_object_data {

// One call into outside code: an exception or a fault prints line (and
// answers false); after a fault dead is set and nothing is called again.
bool GuardedRun(bool& dead, void (*routine)(void*), void* argument, const char* line)
{
    if (dead)
        return false;
    try {
        CallGuarded([&] { routine(argument); });
        return true;
    } catch (const _ErrorState& error) {
        error_printf("%s", line);
        if (error.code == ERROR_PROCESSOR_FAULT) {
            dead = true;
            error_printf("External code faulted: the pomarel object is not called again.\n");
        }
    } catch (...) {
        error_printf("%s", line);
    }
    return false;
}

template <class F> bool Guarded(bool& dead, F&& call, const char* line)
{
    return GuardedRun(dead, [](void* p) { (*static_cast<std::remove_reference_t<F>*>(p))(); }, &call, line);
}

}  // namespace source_object_data

using source_object_data::Guarded;

// ---------------------------------------------------------------------------
// PomarelAsPomarel2

void PomarelAsPomarel2::Free()
{
    Guarded(dead_, [&] { m_pPomarel->Free(); }, "Error in external code: m_pPomarel->Free ( );\n");
    delete this;
}

void PomarelAsPomarel2::Corvane(const POLYHEDRON* phDiamond)
{
    Guarded(dead_, [&] { m_pPomarel->Corvane(phDiamond); }, "Error in external code: m_pPomarel->Corvane(phDiamond);\n");
    Guarded(dead_, [&] { m_pPomarel->ApplyParameters(); }, "Error in external code: m_pPomarel->ApplyParameters ( );\n");
}

void PomarelAsPomarel2::ModifyDiamondVertex(const DEVORU* pPoint, int nPoint)
{
    Guarded(dead_, [&] { m_pPomarel->ModifyDiamondVertex(pPoint, nPoint); },
            "Error in external code: m_pPomarel->ModifyDiamondVertex (pPoint, nPoint);\n");
    Guarded(dead_, [&] { m_pPomarel->ApplyParameters(); }, "Error in external code: m_pPomarel->ApplyParameters ( );\n");
}

bool PomarelAsPomarel2::Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound)
{
    bool answer = false;
    if (!Guarded(dead_, [&] { answer = m_pPomarel->Pomarel(dblResult, cfConform, dblBound); },
                 "Error in external code: return m_pPomarel->Pomarel (dblResult, cfConform, dblBound);\n"))
        return false;
    return answer;
}

namespace source_object_data {

void* FormOf(IPlacementItem* item, uint8_t variant)
{
    void* form = nullptr;
    if (!(variant == 1 ? item->GetSecondForm(&form) : item->GetForm(&form)))
        return nullptr;
    return form;
}

// A described list's count: a negative one, or a positive one without its
// list, counts as empty.
int DescribedCount(int count, const void* list)
{
    return count > 0 && list ? count : 0;
}

// The non-empty groups of the item's geometry to the listener.
void ReportGeometry(IGeometryListener* listener, IPlacementItem* item, int kind, uint8_t variant = 0)
{
    RestrictionGeometry geometry{};
    geometry.kind = kind;
    geometry.variant = variant;
    if (!item->Query(IID_RestrictionGeometry, &geometry))
        return;
    if (DescribedCount(geometry.nBodiesA, geometry.bodiesA) > 0)
        listener->BodiesA(geometry.bodiesA, geometry.nBodiesA);
    if (DescribedCount(geometry.nBodiesB, geometry.bodiesB) > 0)
        listener->BodiesB(geometry.bodiesB, geometry.nBodiesB);
    if (DescribedCount(geometry.nPoints, geometry.points) > 0)
        listener->Points(geometry.points, geometry.nPoints);
    if (DescribedCount(geometry.nSpheres, geometry.spheres) > 0)
        listener->Spheres(geometry.spheres, geometry.nSpheres);
}

}  // namespace source_object_data

std::vector<PomarelRestriction> CollectPomarelRestrictions(IPlacementSpace* space, IGeometryListener* listener,
                                                           int kind, OBJECT* const* restrictions, int n,
                                                           uint8_t variant)
{
    using namespace source_object_data;
    std::vector<PomarelRestriction> entries;
    for (int i = 0; i < n; ++i) {
        if (!IsAcceptedRestriction(restrictions[i]))
            continue;
        IPlacementItem* item = space->GetRestriction(restrictions[i]);
        if (!item)
            continue;
        RestrictionGeometry geometry{};
        geometry.kind = kind;
        geometry.variant = variant;
        if (item->Query(IID_RestrictionGeometry, &geometry)) {
            const int points = DescribedCount(geometry.nPoints, geometry.points);
            if (points == 0 || DescribedCount(geometry.nBodiesA, geometry.bodiesA) > 0 ||
                DescribedCount(geometry.nBodiesB, geometry.bodiesB) > 0 ||
                DescribedCount(geometry.nSpheres, geometry.spheres) > 0) {
                if (auto* tree = static_cast<IInclusion*>(FormOf(item, variant)))
                    entries.push_back({tree, nullptr, 0});
            } else {
                entries.push_back({nullptr, geometry.points, points});
            }
        }
        if (listener)
            ReportGeometry(listener, item, kind);
    }
    return entries;
}

PomarelAsPomarel2* AdaptPomarel(IPlacementSpace*& space, IGeometryListener* listener, int kind, OBJECT* model,
                                OBJECT* const* restrictions, int n, uint8_t variant)
{
    using namespace source_object_data;
    if (!space)
        return nullptr;
    RegisterRequestObjects(space, model, restrictions, n);
    IPlacementItem* modelItem = space->GetModel(model);
    if (!modelItem)
        return nullptr;
    // The space's IPomarel may be outside code: its set-up calls are
    // guarded, and a fault drops it unused.
    bool dead = false;
    IPomarel* pomarel = nullptr;
    if (auto* body = static_cast<const POLYHEDRON*>(FormOf(modelItem, variant))) {
        void* given = nullptr;
        if (space->QueryInterface(IID_IPomarel, &given) && given) {
            pomarel = static_cast<IPomarel*>(given);
            Guarded(dead, [&] { pomarel->ClearRestrictions(); },
                    "Error in external code: m_pPomarel->ClearRestrictions ( );\n");
            Guarded(dead, [&] { pomarel->SetModel(body); }, "Error in external code: m_pPomarel->SetModel (phModel);\n");
        }
    }
    if (listener)
        if (auto* body = static_cast<const POLYHEDRON*>(FormOf(modelItem, 0)))
            listener->ModelBody(body);
    if (!pomarel)
        return nullptr;
    for (const PomarelRestriction& entry : CollectPomarelRestrictions(space, listener, kind, restrictions, n, variant)) {
        if (entry.tree) {
            IInclusion* tree = entry.tree;
            Guarded(dead, [&] { pomarel->AddInclusion(&tree, 1); },
                    "Error in external code: m_pPomarel->AddInclusion (&pTree, 1);\n");
        } else {
            Guarded(dead, [&] { pomarel->AddPointInclusion(entry.points, entry.nPoints); },
                    "Error in external code: m_pPomarel->AddPointInclusion (pPoint, nPoint);\n");
        }
    }
    if (dead)
        return nullptr;
    return new PomarelAsPomarel2(pomarel);
}

// ---------------------------------------------------------------------------
// Station routes

bool HandleList::Append(IStationHandle* handle)
{
    handles.push_back(handle);
    return true;
}

void HandleList::AppendAll(IStationHandles* from)
{
    IStationHandle* const* array = nullptr;
    const int count = from->count();
    if (from->getArray(&array) && array) {
        handles.insert(handles.end(), array, array + count);
        return;
    }
    for (int i = 0; i < count; ++i)
        handles.push_back(from->get(i));
}

StationPomarelHolder::StationPomarelHolder(OptimizationManager* manager, IPlacementSpace* space, IPomarelSet* source,
                                           IPomarel2* pomarel, OBJECT* model_, std::vector<OBJECT*> restrictions_)
    : model(model_), restrictions(std::move(restrictions_)), source_(source), space_(space), m_pPomarel(pomarel),
      manager_(manager)
{
    space_->retain();
}

StationPomarelHolder::~StationPomarelHolder()
{
    Guarded(dead_, [&] { m_pPomarel->Free(); }, "Error in external code: m_pPomarel->Free ( );\n");
    Guarded(dead_, [&] { source_->Free(); }, "Error in external code: source->Free ( );\n");
    std::lock_guard<std::recursive_mutex> lock(manager_->criticalSection);
    space_->release();
}

bool StationPomarelHolder::GetPomarel2(IPomarel2** out)
{
    if (!out)
        return false;
    *out = this;
    return true;
}

bool StationPomarelHolder::QueryPomarel(const GUID& iid, void** out)
{
    if (!out || (iid != IID_IPomarel2 && iid != IID_IPomarel3 && iid != IID_PomarelExtra))
        return false;
    bool given = false;
    Guarded(dead_, [&] { given = source_->Query(iid, out); }, "Error in external code: source->Create (iid, out);\n");
    return given;
}

void StationPomarelHolder::Free()
{
    delete this;
}

void StationPomarelHolder::Corvane(const POLYHEDRON* phDiamond)
{
    Guarded(dead_, [&] { m_pPomarel->Corvane(phDiamond); },
            "Error in external code: m_pPomarel->Corvane(phDiamond);\n");
}

void StationPomarelHolder::ModifyDiamondVertex(const DEVORU* pPoint, int nPoint)
{
    Guarded(dead_, [&] { m_pPomarel->ModifyDiamondVertex(pPoint, nPoint); },
            "Error in external code: m_pPomarel->ModifyDiamondVertex (pPoint, nPoint);\n");
}

bool StationPomarelHolder::Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound)
{
    bool answer = false;
    if (!Guarded(dead_, [&] { answer = m_pPomarel->Pomarel(dblResult, cfConform, dblBound); },
                 "Error in external code: return m_pPomarel->Pomarel (dblResult, cfConform, dblBound);\n"))
        return false;
    return answer;
}

namespace source_object_data {

// The store of a space and the guard its calls go through.
struct StoreAccess {
    IStationStore* store = nullptr;
    StationPlacementSpace* station = nullptr;

    template <class F> bool call(F&& f, const char* what)
    {
        return station ? station->callOutside(f, what) : GuardedOutsideCall(f, what);
    }
};

bool OpenStore(IPlacementSpace* space, StoreAccess& access)
{
    void* store = nullptr;
    if (!space->QueryInterface(IID_StationStore, &store) || !store)
        return false;
    access.store = static_cast<IStationStore*>(store);
    access.station = dynamic_cast<StationPlacementSpace*>(space);
    return true;
}

void AppendHandles(HandleList& list, IPlacementItem* item, int kind)
{
    StationHandlesRequest request{kind, nullptr};
    if (item->Query(IID_StationHandles, &request) && request.handles)
        list.AppendAll(request.handles);
}

void ReportModel(IGeometryListener* listener, IPlacementItem* item)
{
    if (!listener)
        return;
    if (auto* body = static_cast<const POLYHEDRON*>(FormOf(item, 0)))
        listener->ModelBody(body);
}

std::vector<OBJECT*> Copy(OBJECT* const* restrictions, int n)
{
    return n > 0 ? std::vector<OBJECT*>(restrictions, restrictions + n) : std::vector<OBJECT*>();
}

}  // namespace source_object_data

namespace source_object_data {

// Registers the objects and lists the store handles of the model item and
// of each accepted restriction's item, in order, telling the listener.
// With checkTriangulation the listing stops at the first item whose
// triangulation failed (problem). False without a space or a store.
bool CollectHandles(IPlacementSpace*& space, IGeometryListener* listener, int kind, OBJECT* model,
                    OBJECT* const* restrictions, int n, bool checkTriangulation, StoreAccess& access,
                    HandleList& list, bool& problem)
{
    problem = false;
    if (!space)
        return false;
    RegisterRequestObjects(space, model, restrictions, n);
    if (!OpenStore(space, access))
        return false;
    auto take = [&](IPlacementItem* item) {
        uint8_t failed = 0;
        if (checkTriangulation && item->Query(IID_TriangulationFailed, &failed) && failed)
            problem = true;
        AppendHandles(list, item, kind);
    };
    if (IPlacementItem* item = space->GetModel(model)) {
        take(item);
        ReportModel(listener, item);
    }
    for (int i = 0; i < n && !problem; ++i) {
        if (!IsAcceptedRestriction(restrictions[i]))
            continue;
        if (IPlacementItem* item = space->GetRestriction(restrictions[i])) {
            take(item);
            if (listener)
                ReportGeometry(listener, item, kind);
        }
    }
    return true;
}

}  // namespace source_object_data

IOptimizationSet* StationSetRoute(OptimizationManager* manager, IPlacementSpace*& space, IGeometryListener* listener,
                                  int kind, OBJECT* model, OBJECT* const* restrictions, int n)
{
    using namespace source_object_data;
    StoreAccess access;
    HandleList list;
    bool problem = false;
    if (!CollectHandles(space, listener, kind, model, restrictions, n, false, access, list, problem))
        return nullptr;
    IPomarelSet* set = nullptr;
    access.call([&] { set = access.store->CreateSet(IID_IPomarel2, &list); }, "store->CreateSet (iid, pList);");
    if (!set)
        return nullptr;
    auto* made = new StationOptimizationSet(manager, set, model, Copy(restrictions, n));
    made->ownsSource = true;
    space->retain();
    made->space = space;
    return made;
}

IPomarelHolder* PomarelSourceRoute(OptimizationManager* manager, IPlacementSpace*& space, IGeometryListener* listener,
                                   int kind, OBJECT* model, OBJECT* const* restrictions, int n)
{
    using namespace source_object_data;
    StoreAccess access;
    HandleList list;
    bool problem = false;
    if (!CollectHandles(space, listener, kind, model, restrictions, n, true, access, list, problem))
        return nullptr;
    if (problem) {
        if (FirstOptimizerNotice(NOTICE_TRIANGULATION_PROBLEM))
            error_printf("Optimization: Problem with object triangulation. Internal Pomarel will be used.\n");
        return nullptr;
    }
    IPomarelSet* set = nullptr;
    access.call([&] { set = access.store->CreateSet(IID_IPomarel2, &list); }, "store->CreateSet (iid, pList);");
    if (!set)
        return nullptr;
    void* pomarel = nullptr;
    bool given = false;
    access.call([&] { given = set->Query(IID_IPomarel2, &pomarel); }, "set->Create (IID_IPomarel2, &p);");
    if (!given || !pomarel) {
        access.call([&] { set->Free(); }, "set->Free ( );");
        return nullptr;
    }
    return new StationPomarelHolder(manager, space, set, static_cast<IPomarel2*>(pomarel), model,
                                    Copy(restrictions, n));
}

// ---------------------------------------------------------------------------
// Holders and sets

bool PomarelHolder::GetPomarel2(IPomarel2** out)
{
    if (!adapter_ || !out)
        return false;
    *out = adapter_;
    return true;
}

void PomarelHolder::Free()
{
    if (adapter_)
        adapter_->Free();
    delete this;
}

InternalOptimizationSet::InternalOptimizationSet(OptimizationManager* manager, IPlacementSpace* space)
    : manager_(manager), space_(space)
{
    space_->retain();
}

InternalOptimizationSet::~InternalOptimizationSet()
{
    std::lock_guard<std::recursive_mutex> lock(manager_->criticalSection);
    space_->release();
}

// ---------------------------------------------------------------------------
// SourceObjectData

namespace source_object_data {

int PomarelKind()
{
    return static_cast<int>(OptionBits(PomarelOptionWord.load(std::memory_order_relaxed), 1, 3));
}

int CorvaneMasterKind()
{
    return static_cast<int>(OptionBits(CorvaneOptionWord.load(std::memory_order_relaxed), 1, 3));
}

bool ReadValue(const std::atomic<int>& value, int* out)
{
    const int v = value.load(std::memory_order_relaxed);
    if (v == 0)
        return false;
    if (out)
        *out = v;
    return true;
}

}  // namespace source_object_data

SourceObjectData::SourceObjectData(IPlacementSpace* stationSpace, IPlacementSpace* reservedSpace,
                                   IPlacementSpace* internalSpace, LocalOptimizationCollector* collector,
                                   OptimizationDataProvider* dataProvider)
    : stationSpace_(stationSpace), reservedSpace_(reservedSpace), internalSpace_(internalSpace),
      collector_(collector)
{
    SetDataProvider(dataProvider);
}

SourceObjectData::~SourceObjectData()
{
    if (collector_)
        collector_->Release();
    for (IPlacementSpace* space : {stationSpace_, reservedSpace_, internalSpace_})
        if (space)
            space->release();
    if (dataProvider_)
        dataProvider_->Release();
}

bool SourceObjectData::GetValue1(int* out)
{
    return source_object_data::ReadValue(value1_, out);
}

bool SourceObjectData::GetValue2(int* out)
{
    return source_object_data::ReadValue(value2_, out);
}

bool SourceObjectData::GetValue3(int* out)
{
    return source_object_data::ReadValue(value3_, out);
}

void SourceObjectData::SetValues(int first, int second, int third)
{
    value1_ = first;
    value2_ = second;
    value3_ = third;
}

void SourceObjectData::SetWorkingModel(OBJECT* model, OBJECT* const* extras, int n)
{
    if (!collector_)
        return;
    collector_->box.boxValid = false;
    AddObjectToBox(collector_->box, model);
    for (int i = 0; i < n; ++i)
        AddObjectToBox(collector_->box, extras[i]);
}

IPlacementSpace* SourceObjectData::retained(IPlacementSpace* space)
{
    // The field may be replaced by a request on another thread.
    std::lock_guard<std::recursive_mutex> lock(criticalSection);
    if (space)
        space->retain();
    return space;
}

IPlacementSpace* SourceObjectData::GetStationSpace()
{
    return retained(stationSpace_);
}

IPlacementSpace* SourceObjectData::GetReservedSpace()
{
    return retained(reservedSpace_);
}

IPlacementSpace* SourceObjectData::GetInternalSpace()
{
    return retained(internalSpace_);
}

OptimizationDataProvider* SourceObjectData::GetDataProvider()
{
    std::lock_guard<std::recursive_mutex> lock(criticalSection);
    if (dataProvider_)
        dataProvider_->AddRef();
    return dataProvider_;
}

void SourceObjectData::SetDataProvider(OptimizationDataProvider* provider)
{
    if (provider)
        provider->AddRef();
    if (dataProvider_)
        dataProvider_->Release();
    dataProvider_ = provider;
}

IOptimizationSet* SourceObjectData::CreateOptimizationSet(IGeometryListener* listener, int kind, OBJECT* model,
                                                          OBJECT* const* restrictions, int n)
{
    std::lock_guard<std::recursive_mutex> lock(criticalSection);
    IOptimizationSet* set = nullptr;
    // Kinds 0 and 4: a set the space's store makes over the handles.
    switch (source_object_data::PomarelKind()) {
    case 0:
        set = StationSetRoute(this, stationSpace_, listener, kind, model, restrictions, n);
        break;
    case 4:
        set = StationSetRoute(this, reservedSpace_, listener, kind, model, restrictions, n);
        break;
    case 1:
        set = MakeSetPomarelFactory(this, listener, kind, model, restrictions, n, stationSpace_, stationVariant == 1);
        break;
    case 3:
        set = MakeSetPomarelFactory(this, listener, kind, model, restrictions, n, internalSpace_, internalVariant == 1);
        break;
    case 5:
        set = MakeSetPomarelFactory(this, listener, kind, model, restrictions, n, reservedSpace_, reservedVariant == 1);
        break;
    default:
        break;
    }
    if (!set && FirstOptimizerNotice(NOTICE_OPTIMIZATION_SET_FAILED))
        error_printf("Optimization: IOptimizationSet object could not created. Please check <%s> file. If it is "
                     "not help please contact to your distributor.\n",
                     POMAREL_LIBRARY);
    return set;
}

GradeZones* SourceObjectData::MakeGradeZones(DiamondAppraiser* appraiser, OBJECT* const* restrictions, int n,
                                             DIAMOND_PRICE* storedDiamond)
{
    return ::MakeGradeZones(this, stationSpace_, appraiser, restrictions, n, storedDiamond);
}

IOptimizationSet* SourceObjectData::CreateInternalOptimizationSet(IGeometryListener* listener, int kind,
                                                                  OBJECT* model, OBJECT* const* restrictions,
                                                                  int n, uint8_t variant)
{
    using namespace source_object_data;
    std::lock_guard<std::recursive_mutex> lock(criticalSection);
    if (!internalSpace_)
        return nullptr;
    RegisterRequestObjects(internalSpace_, model, restrictions, n);
    if (listener) {
        if (IPlacementItem* item = internalSpace_->GetModel(model))
            if (auto* body = static_cast<const POLYHEDRON*>(FormOf(item, variant)))
                listener->ModelBody(body);
        for (int i = 0; i < n; ++i) {
            if (!IsAcceptedRestriction(restrictions[i]))
                continue;
            if (IPlacementItem* item = internalSpace_->GetRestriction(restrictions[i]))
                ReportGeometry(listener, item, kind, variant);
        }
    }
    return new InternalOptimizationSet(this, internalSpace_);
}

PomarelAsPomarel2* SourceObjectData::internalFallBack(IGeometryListener* listener, int kind, OBJECT* model,
                                                      OBJECT* const* restrictions, int n)
{
    return AdaptPomarel(internalSpace_, listener, kind, model, restrictions, n, internalVariant);
}

IPomarelHolder* SourceObjectData::CreatePomarelHolder(IGeometryListener* listener, int kind, OBJECT* model,
                                                      OBJECT* const* restrictions, int n)
{
    std::lock_guard<std::recursive_mutex> lock(criticalSection);
    PomarelAsPomarel2* adapter = nullptr;
    switch (source_object_data::PomarelKind()) {  // kinds 1, 3 and 5 adapt an IPomarel
    case 1:
        adapter = AdaptPomarel(stationSpace_, listener, kind, model, restrictions, n, stationVariant);
        break;
    case 3:
        adapter = internalFallBack(listener, kind, model, restrictions, n);
        break;
    case 5:
        adapter = AdaptPomarel(reservedSpace_, listener, kind, model, restrictions, n, reservedVariant);
        break;
    default:
        break;
    }
    IPomarelHolder* holder = nullptr;
    const int pomarelKind = source_object_data::PomarelKind();
    if (pomarelKind == 0 || pomarelKind == 4)
        holder = PomarelSourceRoute(this, pomarelKind == 0 ? stationSpace_ : reservedSpace_, listener, kind, model,
                                    restrictions, n);
    if (holder)
        return holder;
    if (!adapter) {
        if (FirstOptimizerNotice(NOTICE_POMAREL2_HOLDER_FAILED))
            error_printf("Optimization: IPomarel2 object could not created. Please check <%s> file. If it is not "
                         "help please contact to your distributor.\n",
                         POMAREL_LIBRARY);
        adapter = internalFallBack(listener, kind, model, restrictions, n);
        if (!adapter)
            return nullptr;
    }
    return new PomarelHolder(adapter);
}

IPomarel2* SourceObjectData::CreateCorvanePomarel2(IGeometryListener* listener, int kind, OBJECT* model,
                                                   OBJECT* const* restrictions, int n)
{
    std::lock_guard<std::recursive_mutex> lock(criticalSection);
    if (source_object_data::CorvaneMasterKind() != 1 || !internalSpace_)
        return nullptr;
    return internalFallBack(listener, kind, model, restrictions, n);
}

void SourceObjectData::RemoveObject(OBJECT* object)
{
    std::lock_guard<std::recursive_mutex> lock(criticalSection);
    for (IPlacementSpace* space : {stationSpace_, reservedSpace_, internalSpace_})
        if (space) {
            space->RemoveRestriction(object);
            space->RemoveModel(object);
        }
    if (collector_)
        collector_->ForgetObject(object);
    delete object;
}

LocalOptimizationWrapper* SourceObjectData::CreateLocalOptimization(LocalOptimizationDataWrapper** data, int word,
                                                                    OBJECT* model, OBJECT* const* restrictions,
                                                                    const int* weights, int n)
{
    return CreateLocalOptimizationFor(data, word, model, restrictions, weights, n, IID_DefaultLocalAlgorithm,
                                      SELECTOR_FIRST_STORE);
}

LocalOptimizationWrapper* SourceObjectData::CreateLocalOptimizationFor(LocalOptimizationDataWrapper** data, int,
                                                                       OBJECT* model, OBJECT* const* restrictions,
                                                                       const int* weights, int n,
                                                                       const GUID& algorithmId, int selector)
{
    std::lock_guard<std::recursive_mutex> lock(criticalSection);
    if (data)
        *data = nullptr;
    IAdapterObject* algorithm = nullptr;
    IAdapterObject* outsideData = nullptr;
    if (!collector_ || !collector_->RequestLocalOptimization(&algorithm, &outsideData, model, restrictions, weights,
                                                             n, algorithmId, selector))
        return nullptr;
    // The algorithm wrapper takes the data wrapper's first reference.
    auto* dataWrapper = new LocalOptimizationDataWrapper(outsideData, nullptr, this);
    LocalOptimizationWrapper* answer =
        algorithm ? new LocalOptimizationWrapper(algorithm, dataWrapper, nullptr, this) : nullptr;
    if (data) {
        if (answer)
            dataWrapper->AddRef();
        *data = dataWrapper;
    } else if (!answer) {
        dataWrapper->Release();
    }
    return answer;
}

int SourceObjectData::CreateLocalOptimizationData(LocalOptimizationDataWrapper** data, int, OBJECT* model,
                                                  OBJECT* const* restrictions, const int* weights, int n,
                                                  const GUID& algorithmId, int selector)
{
    std::lock_guard<std::recursive_mutex> lock(criticalSection);
    if (data)
        *data = nullptr;
    IAdapterObject* outsideData = nullptr;
    if (!collector_ || !collector_->RequestLocalOptimization(nullptr, &outsideData, model, restrictions, weights, n,
                                                             algorithmId, selector))
        return 0;
    auto* dataWrapper = new LocalOptimizationDataWrapper(outsideData, nullptr, this);
    if (data)
        *data = dataWrapper;
    else
        dataWrapper->Release();
    return 0;
}

bool SourceObjectData::RegisterStationRestrictions(OBJECT* const* restrictions, int n)
{
    std::lock_guard<std::recursive_mutex> lock(criticalSection);
    if (!stationSpace_)
        return false;
    RegisterRequestObjects(stationSpace_, nullptr, restrictions, n);
    return true;
}

SourceObjectData* MakeSourceObjectData()
{
    OptimizationDataProvider* provider = CreateDataProvider();
    auto* internal = new InternalPlacementSpace;
    internal->SetDataProvider(provider);
    StationPlacementSpace* station = MakeStationPlacementSpace(internal);
    auto* collector = new LocalOptimizationCollector;
    auto* data = new SourceObjectData(station, nullptr, internal, collector, provider);
    provider->Release();
    return data;
}

IInclusionSource* SourceObjectData::MakeInclusionSource(IBodyFilling* collector, int kind, OBJECT* rough,
                                                        OBJECT* const* objects, int n)
{
    return MakePomarelInclusionSource(this, collector, kind, rough, objects, n);
}
