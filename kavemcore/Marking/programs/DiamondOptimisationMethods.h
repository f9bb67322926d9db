#pragma once
// Two experimental optimisation methods: "One diamond optimization" places
// one brilliant in the rough, "Two diamonds optimization" two, on each
// layer the step before them produces. Each process waits for the previous
// step's layers, hands every layer with the rough's side planes to the
// optimiser's runs and posts a MARKING of the placed diamonds and the
// layer. The methods store only the base method record.
//
// Main thread only (a run's process tree is stepped by one thread).

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "document/OptimizationMethod.h"
#include "optimise/ProcessNode.h"
#include "optimise/search/RevolvedSearch.h"
#include "ui/toolkit/ObjectEditorPanel.h"

#include <vector>

class DIAMOND_ENTRY;
class DIAMOND_STORAGE;
class FIGURE_ENTRY;
class INT_SLIDER;
class OBJECT_LAYER;
struct CUT_DESCRIPTION;

enum : int {
    ONE_DIAMOND_METHOD_TYPE = 6385,
    TWO_DIAMONDS_METHOD_TYPE = 6384,
};

// The optimiser frame of a layer normal n: i the axis of n's largest
// absolute component (x before y before z), e the unit vector along axis
// (i + 1) mod 3 with the sign of n's component i; one diamond u = unit(e x
// n), two diamonds u = unit(n x e); v = n x u. False (u, v untouched) for a
// zero or non-finite normal.
KAVEM_API bool OneDiamondFrame(const DEVORU& n, DEVORU& u, DEVORU& v);
KAVEM_API bool TwoDiamondsFrame(const DEVORU& n, DEVORU& u, DEVORU& v);

class KAVEM_API DIAMOND_OPTIMISATION_METHOD : public OPTIMIZATION_METHOD {
public:
    explicit DIAMOND_OPTIMISATION_METHOD(int diamonds);

    int getType() const override;
    const char* getTypeName() const override;
    OPTIMIZATION_METHOD* clone() const override;
    ProcessNode* makeProcess() const override;
    OBJECT_EDITOR_PANEL* makeOptionPanel() override;

    int diamonds() const { return diamonds_; }

private:
    int diamonds_;
};

// The method's panel: the optimisation-method panel with one slider whose
// value the panel keeps when asked to apply.
class KAVEM_API DIAMOND_METHOD_PANEL : public OBJECT_EDITOR_PANEL {
public:
    // At (x - 128, y - 8) of the type's stored panel position, 256 x 256.
    explicit DIAMOND_METHOD_PANEL(int type);

    void apply(OBJECT* object) override;
    void revert() override;
    void refresh() override;
    int acceptsType(int type) override;

    INT_SLIDER* slider;
    int storedValue = 0;

private:
    int type_;
};

// One run of either method. Set-up (isReady) needs "Model2" (a figure with
// a polyhedron) and "Diamond1" (a diamond figure; else the stored diamond
// "DiamondStorage1"), for two diamonds also "Diamond2" ("DiamondStorage2");
// "Defect1" gives the inclusion points when present.
class KAVEM_API DIAMOND_OPTIMISATION_PROCESS : public ProcessNode {
public:
    explicit DIAMOND_OPTIMISATION_PROCESS(int diamonds);
    ~DIAMOND_OPTIMISATION_PROCESS() override;

    int isReady() override;
    int step() override;
    // The next layer is not optimised; a running optimiser task is ended.
    void stop();

    int state() const { return state_; }
    int turnCounter() const { return k_; }
    const PLACEMENT_INPUT& settings() const { return settings_; }
    const double* pairObjective() const { return pair_; }

private:
    void freeWork();
    bool fillSettings();
    // State 2: the child's answer; 0 or 1 as step.
    int received();
    // Starts the optimiser on the held layer at the current turn.
    bool startTask();
    // State 3: the task's end.
    void finished();
    // The working figure placed by the result (the first or second
    // diamond's) into a new stored diamond.
    DIAMOND_STORAGE* placeDiamond(int index, const BASIS& result);

    int diamonds_;
    FIGURE_ENTRY* model_ = nullptr;
    DIAMOND_STORAGE* storages_[2] = {nullptr, nullptr};
    DIAMOND_ENTRY* working_ = nullptr;
    DEVORU* inclusions_ = nullptr;
    int inclusionCount_ = 0;
    CUT_DESCRIPTION* cuts_[2] = {nullptr, nullptr};
    std::vector<PLANE> planes_;
    std::vector<PLANE*> planeLists_;  // two entries (plane, null) per item
    std::vector<PLANE**> items_;
    PLACEMENT_INPUT settings_;
    double pair_[3] = {0, 0, 0};  // layer thickness, cos and sin of the turn
    BASIS results_[2];
    MODEL_PLACEMENT_OUT outs_[2];
    OBJECT_LAYER* layer_ = nullptr;
    OBJECT* input_ = nullptr;
    int status_ = PROCESS_WAIT;
    TASK* child_ = nullptr;
    TASK* task_ = nullptr;
    bool stop_ = false;
    int state_ = 1;
    int k_ = 3;
};

// The methods' creators and their registration as method kinds (so that a
// saved program makes them again).
KAVEM_API OBJECT* CreateOneDiamondMethod();
KAVEM_API OBJECT* CreateTwoDiamondsMethod();
KAVEM_API void RegisterOneDiamondMethod();
KAVEM_API void RegisterTwoDiamondsMethod();
