#pragma once
// The first-generation placement process: one stored diamond placed in
// one crystal by the cut-plan optimiser in up to three stages, then grown
// by the pomarel fit ("Resize" 1) or handed to the vorn search ("Resize"
// 2 to 5). The optimiser, the fit and the vorn search are reached through
// their hooks (CutPlanOptimizer.h, CrystalFitHook.h).

#include "KavemApi.h"
#include "Marking/placement/ParametricDiamond.h"
#include "appraise/VornMethod.h"
#include "appraise/VornParameters.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"
#include "optimise/CutPlanOptimizer.h"
#include "optimise/DiamondProblems.h"
#include "optimise/PlacementProcess.h"

#include <memory>
#include <vector>

class DIAMOND_ENTRY;
class FIGURE_ENTRY;
class GradingObject;
class QUALITY_BOUNDS_TABLE;
struct _ErrorState;
class BAG;
class OBJECT_LAYER;

// Problem properties the process writes besides the optimiser's own ids.
enum : int {
    PROBLEM_LOW_LEVEL_DISPLAY = 3,
};

// The vorn settings block of a "Resize" choice (2 to 5) for the class
// found by Init (class 0 clears the parameter mask) and the "Defect" mode.
KAVEM_API VornSettings MakeCorvaneVornSettings(int resize, int diamondClass, int defectMode);

// The placement the optimiser's answer stands for: rotation carrying the
// model's z axis onto the normal and its y axis toward unit(x B - y A),
// shift the position, scale hypot(x, y), flags 0.
KAVEM_API BASIS MakePlacementBasis(const DEVORU& position, double x, double y, const DEVORU& axisA,
                                   const DEVORU& axisB, const DEVORU& normal);

// The three axes of a run from the base-plane normal in the crystal's
// frame: axis A, axis B and the normal (negated when the diamond's first
// side faces down).
KAVEM_API void MakeMainAxes(DEVORU axes[3], const DEVORU& normal, bool firstSideDown);

// The grade class of the diamond for a run: 2 unless the appraiser's
// cut-selection query answers; an answer of 0 stays 0 (no varied
// parameter), 1 becomes the first class threshold (1 without thresholds),
// larger ones drop by 1. classes and classCount receive the appraiser's
// class table for the diamond (null and 0 without one).
KAVEM_API int CorvaneGradeClass(GradingObject* appraiser, DIAMOND_PRICE* model, QUALITY_BOUNDS_TABLE*& classes,
                                int& classCount);
// Whether a diamond of the first form value (1 .. 5) needs a third stage:
// unless its symmetry query answers, the form is 1 (or 3 with the second
// word set) and the first word points at a value other than 0xFFFF.
KAVEM_API bool CorvaneWantsThirdStage(DIAMOND_PRICE* model, int form);
// An optimiser error of a stage: the error lines on the terminal, the
// first of them (without its line end) to the inputs' "Owner".
KAVEM_API void ReportCorvaneStageError(const HashTable* inputs, int line, const char* stageName,
                                       const _ErrorState& error);
// A finished process's counts and thread times into the inputs' named
// counters (one more "Set.Init_Count"); missing counters are skipped.
KAVEM_API void AddCorvaneCounters(HashTable* inputs, int setCount, int pomarelCount, int vornCount, double setTime,
                                  double pomarelTime, double vornTime);

// A problem property set to value, added under name when missing; nothing
// for a null set.
KAVEM_API void SetProblemPointer(PROPERTY_SET* set, int id, const char* name, void* value);
KAVEM_API void SetProblemInt(PROPERTY_SET* set, int id, const char* name, int value);

// What the engine's placement processes share: the placement options,
// their own copy of the inputs (same keys and values) and the restriction
// objects added (not owned).
class KAVEM_API CorvaneProcessBase : public IPlacementProcess {
public:
    explicit CorvaneProcessBase(HashTable& inputs);
    ~CorvaneProcessBase() override;

    PROPERTY_SET* GetParameters() override;
    void AddRestrictions(MARKING* marking) override;
    void AddRestriction(OBJECT* object) override;

    PROPERTY_SET* options;  // one reference held
    std::unique_ptr<HashTable> inputs;  // a copy of the given table
    std::vector<OBJECT*> restrictions;

protected:
    bool readOption(int id, int type, void* out);
};

class KAVEM_API CCorvaneProcess : public CorvaneProcessBase {
public:
    explicit CCorvaneProcess(HashTable& inputs);
    // Adds the counters to the named inputs, then frees what it made.
    ~CCorvaneProcess() override;

    int Init() override;
    PlacementResult* CalculateDiamond(const PLANE& base) override;

    // One optimiser call on the problem: the answer, 0 for none (or an
    // engine error, reported); G moves only on an answer.
    int RunStage(PROPERTY_SET* problem, const char* stageName);
    // Grades the figure by the "Appraise" option.
    void AppraiseFigure(DIAMOND_ENTRY* figure);

    // The grading mode of an "Appraise" value: 0 "Red & Yellow", 2 "Full",
    // 4 "Red"; -1 for no grading.
    static int AppraiseMode(int appraise);

    PROPERTY_SET* problem1 = nullptr;
    PROPERTY_SET* problem2 = nullptr;
    PROPERTY_SET* problem3 = nullptr;
    std::vector<OBJECT*> owned;
    OBJECT anchor;
    FIGURE_ENTRY* crystal = nullptr;
    DIAMOND_STORAGE* storedDiamond = nullptr;  // not owned
    DIAMOND_ENTRY* workDiamond = nullptr;      // borrowed; freed through the list above
    DIAMOND_FLAGS flags1{};
    DIAMOND_FLAGS flags2{};
    int resizeOn = 0;
    std::unique_ptr<VornSettings> vornSettings;
    bool twoPercent = false;
    ZonePlaneList zones;
    std::vector<DEVORU> defectPoints;
    int defectMode = 0;
    int diamondClass = 0;
    int variedParameter = 0;  // 7, 10, or 0 for none
    ClassLimitCheck classCheck;
    bool classCheckBuilt = false;
    int variedCode = 0;
    double variedValue = 0.0;
    std::unique_ptr<ParametricCutEvaluator> diamondProblem1, diamondProblem2, diamondProblem3;
    PLANE* planes[2] = {nullptr, nullptr};
    bool planesOn = false;
    PLANE boundPlane{DEVORU(0, 0, 1), 0};
    OBJECT_LAYER* boundLayer = nullptr;  // linked to the anchor; borrowed, freed through the list
    int move2D = 0;
    bool scanOn = false;
    bool scanReady = false;
    SCAN_CONTEXT* scanBase = nullptr;
    SCAN_CONTEXT* scanContext = nullptr;
    PLANE scanPlane{DEVORU(0, 0, 1), 0};
    DEVORU mainAxes[3];
    int setCount = 0, pomarelCount = 0, vornCount = 0;
    double setTime = 0, pomarelTime = 0, vornTime = 0;
    // The current placement in the crystal's frame; its scale is that of
    // the working model at the size it had when the run began.
    BASIS G;

private:
    int readInt(int id, bool* ok);
    void setPointer(PROPERTY_SET* set, int id, const char* name, void* value);
    void setInt(PROPERTY_SET* set, int id, const char* name, int value);
    void setFloat(PROPERTY_SET* set, int id, const char* name, int display, float value);
    BASIS crystalBasis() const;
    // Places the figure by a placement in the crystal's frame whose scale
    // is relative to a model of size modelSize.
    void placeFigure(DIAMOND_ENTRY* figure, const BASIS& placement, double modelSize);
    // The figure's placement in the crystal's frame, scaled for a model of
    // size modelSize.
    BASIS figurePlacement(const DIAMOND_ENTRY* figure, double modelSize) const;
    void collectInclusionPoints(const BAG* bag);
    void addZones(const BAG* bag);
    PlacementResult* finish(DIAMOND_STORAGE* result, double value);

    // The steps of Init, in its order; false ends it with 0.
    // The crystal, the stored diamond and the working diamond.
    bool initDiamonds();
    // The varied parameter, the grade class and the defect mode.
    bool initClass(DIAMOND_PRICE* model, QUALITY_BOUNDS_TABLE*& classes, int& classCount);
    // Zones and defect points of the bag, the anchor and the inclusions.
    void initDefects(const BAG* bag);
    bool initFirstForm(int& form1);
    void initClassCheck(DIAMOND_PRICE* model, QUALITY_BOUNDS_TABLE* classes, int classCount);
    void initDiamondProblems(DIAMOND_PRICE* model);
    bool initSecondForm(int& form2);
    bool initFlags();
    // The rough's sides and the axes into every problem.
    void initRough();
    bool initResize();
    bool initBound(int& bound);
    bool initScan(int bound);
    // Earlier solutions are zones, their bodies restrictions.
    void addEarlierSolutions();

    double runModelSize_ = 0;
};

// Installs the first-generation process as kind 2 of the maker table.
KAVEM_API IPlacementProcess* MakeFirstGenerationProcess(HashTable& inputs);
