#pragma once
// The run's source of optimiser objects ("SourceObjectData" in a run
// environment): it owns the placement spaces through which the run's
// models and restrictions reach the pomarel implementations, and makes on
// request optimisation sets, pomarel objects and local-optimisation
// objects. Counted (AddRef, Release;
// atomic); its critical section serialises the requests and the reference
// changes of the objects it made. Objects a process made for the run are
// handed back to it through RemoveObject, which disposes of them.

#include "KavemApi.h"
#include "optimise/GuardedPomarel.h"

#include <cstdint>

class IAdapterObject;
class IBodyFilling;
class IInclusionSource;
class IPlacementEnvironment;
class IPlacementSolver;
class OBJECT;
class IPlacementSpace;
class OptimizationDataProvider;
class POLYHEDRON;
struct DEVORU;
struct SPHERE_RECORD;

// A pomarel holder: GetPomarel2's object stays the holder's; Free ends the
// holder and what it owns.
struct IPomarelHolder {
    virtual bool GetPomarel2(IPomarel2** out) = 0;
    virtual bool QueryPomarel(const GUID& iid, void** out) = 0;
    virtual void Free() = 0;
};

// Receives the geometry a request hands to the optimiser: the model's body,
// then per restriction its non-empty groups.
struct IGeometryListener {
    virtual void ModelBody(const POLYHEDRON* body) = 0;
    virtual void BodiesA(POLYHEDRON* const* bodies, int count) = 0;
    virtual void BodiesB(POLYHEDRON* const* bodies, int count) = 0;
    virtual void Points(const DEVORU* points, int count) = 0;
    virtual void Spheres(const SPHERE_RECORD* spheres, int count) = 0;
};

class KAVEM_API ISourceObjectData : public OptimizationManager {
public:
    // False when the value is 0, else *out and true.
    virtual bool GetValue1(int* out) = 0;
    virtual bool GetValue2(int* out) = 0;
    virtual bool GetValue3(int* out) = 0;
    // The local-optimisation box over model and extras (not while other
    // threads make requests).
    virtual void SetWorkingModel(OBJECT* model, OBJECT* const* extras, int n) = 0;
    // The space with a reference added, or null.
    virtual IPlacementSpace* GetStationSpace() = 0;
    virtual IPlacementSpace* GetReservedSpace() = 0;
    virtual IPlacementSpace* GetInternalSpace() = 0;
    virtual void SetValues(int first, int second, int third) = 0;
    // The run's data provider with a reference added, or null.
    virtual OptimizationDataProvider* GetDataProvider() = 0;
    // kind: the restriction geometry kind (0-3) asked of each restriction;
    // listener may be null.
    virtual IOptimizationSet* CreateOptimizationSet(IGeometryListener* listener, int kind, OBJECT* model,
                                                    OBJECT* const* restrictions, int n) = 0;
    virtual IOptimizationSet* CreateInternalOptimizationSet(IGeometryListener* listener, int kind, OBJECT* model,
                                                            OBJECT* const* restrictions, int n,
                                                            uint8_t variant) = 0;
    virtual IPomarelHolder* CreatePomarelHolder(IGeometryListener* listener, int kind, OBJECT* model,
                                                OBJECT* const* restrictions, int n) = 0;
    virtual IPomarel2* CreateCorvanePomarel2(IGeometryListener* listener, int kind, OBJECT* model,
                                             OBJECT* const* restrictions, int n) = 0;
    // Local optimisation over the collector's store of selector (0 or 1).
    // The answer is the algorithm's wrapper, or null; data (may be null)
    // receives the data wrapper with a reference for the caller, or null.
    // word is not read; weights may be null (1 each). The first form asks
    // for the store's default algorithm of selector 0.
    virtual LocalOptimizationWrapper* CreateLocalOptimization(LocalOptimizationDataWrapper** data, int word,
                                                              OBJECT* model, OBJECT* const* restrictions,
                                                              const int* weights, int n) = 0;
    virtual LocalOptimizationWrapper* CreateLocalOptimizationFor(LocalOptimizationDataWrapper** data, int word,
                                                                 OBJECT* model, OBJECT* const* restrictions,
                                                                 const int* weights, int n, const GUID& algorithmId,
                                                                 int selector) = 0;
    // The data wrapper only, through data; always 0.
    virtual int CreateLocalOptimizationData(LocalOptimizationDataWrapper** data, int word, OBJECT* model,
                                            OBJECT* const* restrictions, const int* weights, int n,
                                            const GUID& algorithmId, int selector) = 0;
    // Drops the object from every space and the collector, then destroys
    // it: the source owns object from this call on. Null only drops.
    virtual void RemoveObject(OBJECT* object) = 0;
    // Enters the accepted restrictions into the station space (a clone
    // replaces it when one does not fit). False without a station space.
    virtual bool RegisterStationRestrictions(OBJECT* const* restrictions, int n) = 0;
    // The inclusion source of the placement runs over the objects, which
    // also fill collector (may be null); null when none can be made.
    virtual IInclusionSource* MakeInclusionSource(IBodyFilling* collector, int kind, OBJECT* rough,
                                                  OBJECT* const* objects, int n)
    {
        (void)collector, (void)kind, (void)rough, (void)objects, (void)n;
        return nullptr;
    }
    // The source-object solver of algorithm over the objects and their
    // kinds (both null with n 0); null when none can be made.
    virtual IPlacementSolver* MakeSolver(int first, int second, OBJECT* rough, OBJECT* const* objects,
                                         const int* kinds, int n, const GUID& algorithm, int last)
    {
        (void)first, (void)second, (void)rough, (void)objects, (void)kinds, (void)n, (void)algorithm, (void)last;
        return nullptr;
    }
    // The placement environment of the rough and the restrictions; null
    // when none can be made. The caller releases it.
    virtual IPlacementEnvironment* MakePlacementEnvironment(int first, int second, OBJECT* rough,
                                                            OBJECT* const* restrictions, int n)
    {
        (void)first, (void)second, (void)rough, (void)restrictions, (void)n;
        return nullptr;
    }
    // Fills collector with the rough, the inclusion bodies and points of
    // the restrictions and answers the source object behind them (the
    // caller releases it), or null.
    virtual IAdapterObject* MakeBodySource(IBodyFilling* collector, int kind, OBJECT* rough,
                                           OBJECT* const* restrictions, int n, int last)
    {
        (void)collector, (void)kind, (void)rough, (void)restrictions, (void)n, (void)last;
        return nullptr;
    }

protected:
    ~ISourceObjectData() = default;
};
