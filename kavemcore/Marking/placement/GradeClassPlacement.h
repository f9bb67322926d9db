#pragma once
// The find-diamond step that places one cut in a rough by grade class:
// the layer planes cut the rough, the interval appraiser says which
// classes are run, each run goes to the placement implementation that
// PomarelOptionWord chooses (the internal run, the vorn modes over the
// outside station, the source-object solver or the engine's own search),
// and the best result by price and mass is written into the figure.
// Also the vorn set object the corvane process grows its diamonds with.

#include "KavemApi.h"
#include "scan/InternalPlacementRun.h"
#include "appraise/VornSearchEngine.h"

#include <atomic>
#include <cstdint>
#include <vector>

class BAG;
class DIAMOND_ENTRY;
class DiamondSourceList;
class FIGURE_ENTRY;
class HashTable;
class IAdapterList;
class IBodyFilling;
class IHandleList;
class ISourceObjectData;
class IVornRunObject;
class OBJECT;
struct IStationHandle;
struct BodyMark;
struct IOptimiserStation;
struct VornPassRecord;
struct VornSettings;

// What the source object data answers for the run's inclusions; released
// by release().
class KAVEM_API IInclusionSource {
public:
    // The placement tester over the inclusions (not counted).
    virtual bool tester(PlacementTester** out) = 0;
    // A service of the optimisation environment by identifier.
    virtual bool query(const GUID& id, void** out) = 0;
    virtual void release() = 0;

protected:
    ~IInclusionSource() = default;
};

// The source-object solver of the placement runs.
class KAVEM_API IPlacementSolver : public IAdapterObject {
public:
    virtual int exchange(const GUID& id, void* value) = 0;
    virtual void setSources(DiamondSourceList* sources) = 0;
    // *result (the caller's reference) holds the solutions.
    virtual bool run(IAdapterList** result, const CONFORM& start, double value) = 0;
};

// The station's problem of one run.
class KAVEM_API IVornProblem : public IAdapterObject {
public:
    virtual bool makeRun(IVornRunObject** out, IAdapterObject* forwarder) = 0;
};

// The station's vorn interface (handles are ended by End()).
class KAVEM_API IVorn : public IAdapterObject {
public:
    virtual IStationHandle* modelHandle(const POLYHEDRON* rough) = 0;
    virtual IStationHandle* bodyHandle(const POLYHEDRON* body) = 0;
    virtual IStationHandle* pointsHandle(const DEVORU* points, int count) = 0;
    virtual IStationHandle* markHandle(const BodyMark* mark, int32_t first, int32_t second) = 0;
    virtual bool makeProblem(IVornProblem** out, IStationHandle* model, IHandleList* handles, int reserved) = 0;
};

// The inclusion source of the source object data: its pomarel holder over
// the rough and the objects (collector, may be null, receives the
// geometry), the holder's pomarel as tester. Null without a holder.
KAVEM_API IInclusionSource* MakePomarelInclusionSource(ISourceObjectData* data, IBodyFilling* collector, int kind,
                                                       OBJECT* rough, OBJECT* const* objects, int n);

// Identifiers of the vorn station and the solver.
KAVEM_API extern const GUID IID_VornInterface;       // {DBEAF5AB-6799-47B3-99DA-F693158D4E7C}
KAVEM_API extern const GUID IID_VornParameterBlock;  // {D533459E-850D-439B-B7EC-956052531A5F}
KAVEM_API extern const GUID IID_VornFinalPass;       // {785847D1-7623-4FD8-9DF1-81B2943C5CF4}
KAVEM_API extern const GUID IID_SolverClear;         // {9CE017C2-64C1-459D-9637-B716215F7986}
KAVEM_API extern const GUID IID_SolverTester;        // {D8C62AEB-4282-4D17-A7C2-5B47CED1826B}
KAVEM_API extern const GUID ALGORITHM_PLACE_ONLY;    // {0E7EA6D1-064B-414E-A559-2378B289AAAA}
KAVEM_API extern const GUID ALGORITHM_MOVE_ONLY;     // {88A6CE77-134F-4D27-8890-B9CB160997C5}
KAVEM_API extern const GUID ALGORITHM_MOVE_AND_FIT;  // {19C57CC7-B5FD-4552-AAB3-B6C755E8EE6C}

// One placement run: the internal run's request and the run's source
// object data (may be null: only the internal run does without it).
struct PlacementRunRequest : InternalPlacementRequest {
    ISourceObjectData* sourceData = nullptr;
};

// Reads PomarelOptionWord on every call: bit 8 the vorn modes, else kind
// 6 (word & 0xE == 12) the internal run, else RunSourcePlacement. True
// with a priced result diamond (the caller's) and its placement.
KAVEM_API bool PlacementDispatch(DIAMOND_PRICE** result, CONFORM* placement, const PlacementRunRequest& request);
// The vorn modes by (word >> 9) & 7: 2 the solver, 0 the engine run with
// the station's final pass, any other the station path.
KAVEM_API bool RunVornPlacement(DIAMOND_PRICE** result, CONFORM* placement, const PlacementRunRequest& request,
                                uint32_t word);
KAVEM_API bool RunSourceSolverPlacement(DIAMOND_PRICE** result, CONFORM* placement,
                                        const PlacementRunRequest& request);
KAVEM_API bool RunStationPlacement(DIAMOND_PRICE** result, CONFORM* placement, const PlacementRunRequest& request);
KAVEM_API bool RunEngineVornPlacement(DIAMOND_PRICE** result, CONFORM* placement,
                                      const PlacementRunRequest& request);
KAVEM_API bool RunSourcePlacement(DIAMOND_PRICE** result, CONFORM* placement, const PlacementRunRequest& request);

// The vorn station of Vorn.so: made once under the binder's lock and
// handed the address of "Vorn.Temporary"; null (tried again on the next
// call) while the module or its station is missing.
KAVEM_API IOptimiserStation* LoadVornStation();

// Places the diamond figure's cut in the rough figure by grade class (see
// the file comment); synchronous. Without a result the figure is kept and
// *noResult (may be null) becomes 1. The settings are the method's block;
// the pass record of the model is the enabled one (else the first).
KAVEM_API void FindDiamondByGradeClass(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, const BAG* bag, OBJECT* layer,
                                       const VornSettings* settings, int* noResult, const HashTable* environment);
// Makes FindDiamondByGradeClass the placement of MakeVornProcess while bit
// 0 of PomarelOptionWord is set.
KAVEM_API void InstallGradeClassPlacement();

// The keep rule of the best result: a higher price, or prices within 0.01
// and a higher mass.
KAVEM_API bool ReplacesBestResult(double price, double mass, double bestPrice, double bestMass);

// The vorn search the corvane process grows each diamond with: one object
// per set-up, run once per diamond. It is the body source of the
// start-placement search.
class KAVEM_API VornSetObject final : public IVornBodySource {
public:
    int AddRef() override { return 1; }
    int Release() override { return 0; }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID&, void**) override { return -1; }
    const POLYHEDRON* rough() override { return roughBody; }
    bool bodies(std::vector<POLYHEDRON*>& list) override;

    // Null when the model cannot be bound.
    static VornSetObject* create(PlacementTester* tester, DIAMOND_PRICE* model, const VornPassRecord& settings,
                                 int target, GradingObject* parameterAppraiser, GradingObject* intervalAppraiser,
                                 double roughMass, const POLYHEDRON* roughBody,
                                 const std::vector<POLYHEDRON*>& inclusionBodies);
    // Grows a clone of model from start; true with *out (the caller's) and
    // *placement. False leaves the outputs untouched.
    bool run(DIAMOND_PRICE** out, CONFORM* placement, DIAMOND_PRICE* model, const CONFORM& start);

    // The embedded engine names its object (the handle of the entries).
    struct Engine final : VornSearchEngine {
        VornSetObject* owner = nullptr;
    };
    Engine engine;
    PlacementTester* tester = nullptr;  // not owned
    double step = 0.01, minStep = 0.0001, directionFactor = 4.0;
    bool capGrowth = false;
    int parameterMask = 0, axisMask = 63, target = 0;
    GradingObject* parameterAppraiser = nullptr;  // not owned
    GradingObject* intervalAppraiser = nullptr;   // not owned
    double roughMass = 0;
    const POLYHEDRON* roughBody = nullptr;  // not owned
    std::vector<POLYHEDRON*> inclusionBodies;

private:
    VornSetObject()
    {
        engine.mode = 3;
        engine.owner = this;
    }
    void clearEngine();
};

// The entry functions over the object: the handle names its engine.
KAVEM_API VornSearchEngine* CreateVornSetObject(PlacementTester* tester, DIAMOND_PRICE* model,
                                                const VornPassRecord& settings, int target,
                                                GradingObject* parameterAppraiser, GradingObject* intervalAppraiser,
                                                double roughMass, const POLYHEDRON* roughBody,
                                                const std::vector<POLYHEDRON*>& inclusionBodies);
KAVEM_API bool RunVornSetObject(DIAMOND_PRICE** out, CONFORM* placement, VornSearchEngine* handle,
                                DIAMOND_PRICE* model, const CONFORM& start);
KAVEM_API void ReleaseVornSetObject(VornSearchEngine* handle);
