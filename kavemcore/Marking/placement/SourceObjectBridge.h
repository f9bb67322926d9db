#pragma once
// The engine's source object data and the bridge that serves its
// requests: registering a model and its restrictions in a placement space
// (cloning the space when one does not fit), the engine's IPomarel seen
// through IPomarel2, and the small objects that carry the answers.
// Which implementation serves a request is chosen by the pomarel kind
// (bits 1-3 of PomarelOptionWord) at the moment of the request.

#include "KavemApi.h"
#include "Marking/placement/SourceObjectData.h"
#include "Marking/placement/PlacementSpaces.h"

#include <atomic>
#include <cstdint>
#include <vector>

class DIAMOND_PRICE;
class DiamondAppraiser;
class GradeZones;
class LocalOptimizationCollector;
class OptimizationDataProvider;

// Restrictions the bridge accepts: group defects, 3-D inclusions, figures
// and the boundaries of types 1327 and 1328.
KAVEM_API bool IsAcceptedRestriction(const OBJECT* object);

// Makes sure *space holds model (when given) and every accepted
// restriction. When one of them does not fit, everything goes into a clone
// of the space, which replaces *space (the old space loses the holder's
// reference).
KAVEM_API void RegisterRequestObjects(IPlacementSpace*& space, OBJECT* model, OBJECT* const* restrictions, int n);

// IPomarel through IPomarel2; owns the IPomarel. Every outside call is
// guarded; Corvane and ModifyDiamondVertex apply the parameters in a
// guard of their own. After a processor fault nothing is called again.
class KAVEM_API PomarelAsPomarel2 final : public IPomarel2 {
public:
    explicit PomarelAsPomarel2(IPomarel* pomarel) : m_pPomarel(pomarel) {}
    void Free() override;
    int GetInterfaceVersion() override { return 1; }
    void Corvane(const POLYHEDRON* phDiamond) override;
    void ModifyDiamondVertex(const DEVORU* pPoint, int nPoint) override;
    bool Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound) override;

    IPomarel* pomarel() const { return m_pPomarel; }

private:
    ~PomarelAsPomarel2() = default;
    IPomarel* m_pPomarel;
    bool dead_ = false;
};

// What a pomarel is given for one restriction: its tree (the item's form
// in the variant), or its points when it is described by points only.
struct PomarelRestriction {
    IInclusion* tree;
    const DEVORU* points;  // the item's
    int nPoints;
};

// The entries of the accepted restrictions that *space holds, in order;
// each restriction's geometry also goes to listener (may be null).
KAVEM_API std::vector<PomarelRestriction> CollectPomarelRestrictions(IPlacementSpace* space,
                                                                     IGeometryListener* listener, int kind,
                                                                     OBJECT* const* restrictions, int n,
                                                                     uint8_t variant);

// The IPomarel of *space (after RegisterRequestObjects) set up with the
// model's body and the restrictions in the variant (0 plain, 1
// triangulated); null without a space, a model item or an IPomarel.
KAVEM_API PomarelAsPomarel2* AdaptPomarel(IPlacementSpace*& space, IGeometryListener* listener, int kind,
                                          OBJECT* model, OBJECT* const* restrictions, int n, uint8_t variant);

// The handle list given to the store's CreateSet.
class KAVEM_API HandleList final : public IHandleList {
public:
    void Destroy() override { delete this; }
    int Count() override { return static_cast<int>(handles.size()); }
    IStationHandle* Item(int i) override { return i >= 0 && i < Count() ? handles[i] : nullptr; }
    int Reserved3() override { return 0; }
    void Clear() override { handles.clear(); }
    bool Reserved5(void*) override { return false; }
    bool Append(IStationHandle* handle) override;
    void Reserved7(void*, void*) override {}
    void Reserved8(void*, void*) override {}
    bool Reserved9(void*) override { return false; }
    void Reserved10(void*) override {}
    int Reserved11(void*) override { return -1; }
    // The handles at once when they lie in one array, else one by one.
    void AppendAll(IStationHandles* from);

    std::vector<IStationHandle*> handles;
};

// A holder over an outside set and the IPomarel2 it gave, which is also
// the holder's own IPomarel2 face (calls forwarded under guards). Keeps
// its space alive; everything is ended at Free.
class KAVEM_API StationPomarelHolder final : public IPomarelHolder, public IPomarel2 {
public:
    // Takes source and pomarel; adds a reference on space.
    StationPomarelHolder(OptimizationManager* manager, IPlacementSpace* space, IPomarelSet* source,
                         IPomarel2* pomarel, OBJECT* model, std::vector<OBJECT*> restrictions);

    bool GetPomarel2(IPomarel2** out) override;
    // IID_IPomarel2, IID_IPomarel3 and IID_PomarelExtra from the set.
    bool QueryPomarel(const GUID& iid, void** out) override;
    void Free() override;
    int GetInterfaceVersion() override { return 1; }
    void Corvane(const POLYHEDRON* phDiamond) override;
    void ModifyDiamondVertex(const DEVORU* pPoint, int nPoint) override;
    bool Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound) override;

    OBJECT* model;
    std::vector<OBJECT*> restrictions;

private:
    ~StationPomarelHolder();
    IPomarelSet* source_;
    IPlacementSpace* space_;
    IPomarel2* m_pPomarel;
    OptimizationManager* manager_;
    bool dead_ = false;
};

// The routes over a station space (kind 0 of the requests): null without
// a space, a store or a set. The pomarel-source route refuses when an
// item reports a failed triangulation ("Optimization: Problem with object
// triangulation. Internal Pomarel will be used.\n" once per run).
KAVEM_API IOptimizationSet* StationSetRoute(OptimizationManager* manager, IPlacementSpace*& space,
                                            IGeometryListener* listener, int kind, OBJECT* model,
                                            OBJECT* const* restrictions, int n);
KAVEM_API IPomarelHolder* PomarelSourceRoute(OptimizationManager* manager, IPlacementSpace*& space,
                                             IGeometryListener* listener, int kind, OBJECT* model,
                                             OBJECT* const* restrictions, int n);

// Holds an adapter (owned).
class KAVEM_API PomarelHolder final : public IPomarelHolder {
public:
    explicit PomarelHolder(PomarelAsPomarel2* adapter) : adapter_(adapter) {}
    bool GetPomarel2(IPomarel2** out) override;
    bool QueryPomarel(const GUID&, void**) override { return false; }
    void Free() override;

private:
    ~PomarelHolder() = default;
    PomarelAsPomarel2* adapter_;
};

// A set over the internal space; it hands out no pomarel objects. Its
// space is released under the manager's critical section.
class KAVEM_API InternalOptimizationSet final : public InterlockedCounted<IOptimizationSet> {
public:
    // Takes a reference on space.
    InternalOptimizationSet(OptimizationManager* manager, IPlacementSpace* space);
    IPomarel2* CreatePomarel2() override { return nullptr; }
    IPomarel3* CreatePomarel3() override { return nullptr; }

    IPlacementSpace* space() const { return space_; }

private:
    ~InternalOptimizationSet() override;
    OptimizationManager* manager_;
    IPlacementSpace* space_;
};

class KAVEM_API SourceObjectData : public InterlockedCounted<ISourceObjectData> {
public:
    // Takes the caller's references on the spaces and the collector (any
    // may be null); adds one on dataProvider.
    SourceObjectData(IPlacementSpace* stationSpace, IPlacementSpace* reservedSpace, IPlacementSpace* internalSpace,
                     LocalOptimizationCollector* collector, OptimizationDataProvider* dataProvider);

    bool GetValue1(int* out) override;
    bool GetValue2(int* out) override;
    bool GetValue3(int* out) override;
    void SetWorkingModel(OBJECT* model, OBJECT* const* extras, int n) override;
    IPlacementSpace* GetStationSpace() override;
    IPlacementSpace* GetReservedSpace() override;
    IPlacementSpace* GetInternalSpace() override;
    void SetValues(int first, int second, int third) override;
    OptimizationDataProvider* GetDataProvider() override;
    IOptimizationSet* CreateOptimizationSet(IGeometryListener* listener, int kind, OBJECT* model,
                                            OBJECT* const* restrictions, int n) override;
    IOptimizationSet* CreateInternalOptimizationSet(IGeometryListener* listener, int kind, OBJECT* model,
                                                    OBJECT* const* restrictions, int n, uint8_t variant) override;
    IPomarelHolder* CreatePomarelHolder(IGeometryListener* listener, int kind, OBJECT* model,
                                        OBJECT* const* restrictions, int n) override;
    IPomarel2* CreateCorvanePomarel2(IGeometryListener* listener, int kind, OBJECT* model,
                                     OBJECT* const* restrictions, int n) override;
    LocalOptimizationWrapper* CreateLocalOptimization(LocalOptimizationDataWrapper** data, int word, OBJECT* model,
                                                      OBJECT* const* restrictions, const int* weights,
                                                      int n) override;
    LocalOptimizationWrapper* CreateLocalOptimizationFor(LocalOptimizationDataWrapper** data, int word,
                                                         OBJECT* model, OBJECT* const* restrictions,
                                                         const int* weights, int n, const GUID& algorithmId,
                                                         int selector) override;
    int CreateLocalOptimizationData(LocalOptimizationDataWrapper** data, int word, OBJECT* model,
                                    OBJECT* const* restrictions, const int* weights, int n,
                                    const GUID& algorithmId, int selector) override;
    void RemoveObject(OBJECT* object) override;
    bool RegisterStationRestrictions(OBJECT* const* restrictions, int n) override;
    // Over a pomarel holder of the request (MakePomarelInclusionSource).
    IInclusionSource* MakeInclusionSource(IBodyFilling* collector, int kind, OBJECT* rough, OBJECT* const* objects,
                                          int n) override;
    // Testers over pomarel holders of the request (kind second); no bound
    // tester yet (SourcePlacementEnvironment.cpp).
    IPlacementEnvironment* MakePlacementEnvironment(int first, int second, OBJECT* rough,
                                                    OBJECT* const* restrictions, int n) override;
    // The collector filled by a pomarel holder of the request; the answer
    // keeps the holder.
    IAdapterObject* MakeBodySource(IBodyFilling* collector, int kind, OBJECT* rough, OBJECT* const* restrictions,
                                   int n, int last) override;

    void SetDataProvider(OptimizationDataProvider* provider);
    OptimizationDataProvider* dataProvider() const { return dataProvider_; }
    // Grade zones over the station space (MakeGradeZones); null without it.
    GradeZones* MakeGradeZones(DiamondAppraiser* appraiser, OBJECT* const* restrictions, int n,
                               DIAMOND_PRICE* storedDiamond);
    LocalOptimizationCollector* collector() const { return collector_; }

    uint8_t stationVariant = 1;
    uint8_t reservedVariant = 1;
    uint8_t internalVariant = 0;

protected:
    ~SourceObjectData() override;

private:
    IPlacementSpace* retained(IPlacementSpace* space);
    PomarelAsPomarel2* internalFallBack(IGeometryListener* listener, int kind, OBJECT* model,
                                        OBJECT* const* restrictions, int n);

    IPlacementSpace* stationSpace_;
    IPlacementSpace* reservedSpace_;
    IPlacementSpace* internalSpace_;
    LocalOptimizationCollector* collector_;
    OptimizationDataProvider* dataProvider_ = nullptr;
    std::atomic<int> value1_{0};
    std::atomic<int> value2_{0};
    std::atomic<int> value3_{0};
};

// The source object data of one optimisation: an internal space, a station
// space over it when the pomarel library is there, a collector and a
// shared data provider (one reference).
KAVEM_API SourceObjectData* MakeSourceObjectData();
