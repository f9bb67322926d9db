#pragma once
// The second-generation placement process, the default kind: the stored
// diamond placed in the rough by the cut-plan optimiser in up to three
// stages over a parametric diamond and the restriction zones, then grown
// by the placement tester of the run's source object data ("Resize" 1) or
// by the vorn set object ("Resize" 2 to 5).

#include "KavemApi.h"
#include "appraise/VornMethod.h"
#include "appraise/VornParameters.h"
#include "devoru/Devoru.h"
#include "Marking/placement/CorvaneProcess.h"
#include "optimise/CutPlanOptimizer.h"
#include "optimise/DiamondProblems.h"
#include "optimise/PlacementProcess.h"

#include <atomic>
#include <memory>
#include <vector>

class BodyCollector;
class DIAMOND_PRICE;
class FIGURE_ENTRY;
class IAdapterObject;
class IBoundTester;
class IPlacementEnvironment;
class ISourceObjectData;
class OBJECT;
class ParametricCutEvaluator;
class PlacementTester;
class VornSearchEngine;

// A placement tester over a bound tester: largestScale asks below the
// kept plane. Frees the bound tester with itself.
class BoundPlacementTester;

// The stored diamond placed as the result of a run: a new storage whose
// model is (a copy of) diamond at placement, graded by mode (0 or above)
// and priced for its grade; plane (may be null) receives the placed first
// side. Null without a diamond.
KAVEM_API DIAMOND_STORAGE* MakePlacedStorage(DIAMOND_STORAGE* storage, PLANE* plane, DIAMOND_PRICE* diamond,
                                             const CONFORM& placement, HashTable* environment, int mode);
// MakePlacedStorage wrapped in a result of the value; null when none.
KAVEM_API PlacementResult* MakeCorvanePlacementResult(DIAMOND_STORAGE* storage, DIAMOND_PRICE* diamond,
                                                      const CONFORM& placement, double value,
                                                      HashTable* environment, int mode);

// Of a first result and one of the vorn search (either may be null): the
// one with the higher price, the first on a tie; the other is released.
KAVEM_API PlacementResult* KeepBetterPlacement(PlacementResult* first, PlacementResult* second);

class KAVEM_API CCorvaneProcess2 : public CorvaneProcessBase {
public:
    explicit CCorvaneProcess2(HashTable& inputs);
    // Adds the counters to the named inputs, then frees what it made.
    ~CCorvaneProcess2() override;

    int Init() override;
    // One run on the bounding plane (unit normal): the result, or null.
    // Meant for one run at a time; an overlapping run is reported.
    PlacementResult* CalculateDiamond(const PLANE& plane) override;

    // One optimiser call on the problem: true with placement set, false
    // (placement unchanged) for no answer, a degenerate one or an engine
    // error (reported).
    bool runStage(CONFORM& placement, PROPERTY_SET* problem, const char* label);

    PROPERTY_SET* stage1 = nullptr;
    PROPERTY_SET* stage2 = nullptr;
    PROPERTY_SET* stage3 = nullptr;
    FIGURE_ENTRY* rough = nullptr;       // not owned
    DIAMOND_STORAGE* storage = nullptr;  // not owned
    std::unique_ptr<DIAMOND_PRICE> diamond;  // a clone of the storage's model
    int appraiseMode = -1;
    DIAMOND_FLAGS flags1{};
    DIAMOND_FLAGS flags2{};
    std::unique_ptr<ZonePlaneList> zones;
    std::vector<DEVORU> defects;
    bool isUserDiamond = false;
    bool pomarelAfterPlacement = false;
    ISourceObjectData* sourceData = nullptr;  // not owned
    IPlacementEnvironment* placementEnvironment = nullptr;
    BoundPlacementTester* boundTester = nullptr;  // the tester when bound
    PlacementTester* tester = nullptr;
    IAdapterObject* sourceAnswer = nullptr;
    const POLYHEDRON* sourceModel = nullptr;  // the collector's rough
    VornPassRecord vornSettings{};
    VornSearchEngine* vornSet = nullptr;
    bool acceptGoodFirstVorn = false;
    bool tiltedVornRetry = false;
    std::vector<OBJECT*> fragments;  // handed back to the source data
    double roughMass = 0.0;
    int gradeClass = 0;  // g of the set-up
    int gradeBound = 0;
    ParametricCutEvaluator* stage1Diamond = nullptr;
    ParametricCutEvaluator* stage3Diamond = nullptr;
    bool bound = false;
    PLANE planeCopy{DEVORU(0, 0, 1), 0};
    PLANE* planes[2] = {nullptr, nullptr};
    DEVORU axes[3] = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)};  // main, second, plane normal
    int move2D = 0;
    bool scan = false;
    bool scanContextValid = false;
    SCAN_CONTEXT* scanBase = nullptr;
    SCAN_CONTEXT* scanContext = nullptr;
    PLANE lastScanPlane{DEVORU(0, 0, 1), 0};
    ClassLimitCheck gradeCheck;
    bool gradeCheckMade = false;
    int parameterId = 0;
    double parameterValue = 0.0;
    double setTime = 0, pomarelTime = 0, vornTime = 0;
    int setCount = 0, pomarelCount = 0, vornCount = 0;
    double initTime = 0;
    double lastAnswer[2] = {0, 0};
    std::atomic<int> useCount{0};

private:
    // The steps of Init, in its order; false ends it with 0.
    // The rough, the storage, the diamond's clone and the stage sets.
    bool initDiamond();
    // The parameter step, the grade class and the source data.
    bool initGradeClass(int& stepId, GradingObject*& intervals, QUALITY_BOUNDS_TABLE*& classes, int& classCount);
    // The bag's restrictions, then the items (stored diamonds as bodies).
    void gatherRestrictions(std::vector<OBJECT*>& given);
    // The tester and the source's bodies; false without either.
    bool initTester(const std::vector<OBJECT*>& given, BodyCollector& collector);
    void initDefects(BodyCollector& collector);
    // The grade bound and the stage diamonds; whether stage 3 stays.
    bool initStageDiamonds(int& stepId, QUALITY_BOUNDS_TABLE* classes, int classCount, int form1);
    bool initSecondForm(int& form2);
    bool initFlags();
    void initModel();
    bool initFollowUp(int defect, GradingObject* intervals, const std::vector<POLYHEDRON*>& bodies);
    bool initScanAndAppraise();
    void giveDiamondToTester();
    PlacementResult* runFollowUp(CONFORM& placement);
};

// A second-generation process over the inputs (count 1); kind 0 of the
// maker table.
KAVEM_API IPlacementProcess* MakeCorvaneProcess2(HashTable& inputs);
