#pragma once
// The engine's own search for the largest placement of one cut inside the
// rough, with trials answered by an outside placement tester: the bound
// working model and placement, the move words, the fitted parameter
// ranges, directions and grade checker, and the search over them (the
// shared parameter and placement search), plus the start-placement search
// along the line from the rough's centroid.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "appraise/ParameterSearch.h"
#include "optimise/TaskPools.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class DIAMOND_PRICE;
class GradeChecker;
class GradingObject;
class POLYHEDRON;
class VariantSource;

// A move counts only when the tester's factor exceeds this bound (+1e-14).
inline constexpr double VORN_MOVE_BOUND = 1.000033333;

// Answers how far a diamond can grow at a placement; the operations in
// slot order.
class KAVEM_API PlacementTester {
public:
    virtual void free() = 0;
    virtual void reserved() {}
    virtual void setModel(DIAMOND_PRICE* model) = 0;
    virtual void setPoints(const DEVORU* vertices, uint16_t count) = 0;
    // True when the diamond fits at placement, with factor the scale
    // factor it can still grow by there (not below floor).
    virtual bool largestScale(double* factor, const CONFORM& placement, double floor) = 0;

protected:
    ~PlacementTester() = default;
};

// The rough and the inclusion bodies the start-placement search crosses.
class KAVEM_API IVornBodySource : public IAdapterObject {
public:
    virtual const POLYHEDRON* rough() = 0;
    // False when there is no body; else list becomes a copy of them.
    virtual bool bodies(std::vector<POLYHEDRON*>& list) = 0;
};

class KAVEM_API VornSearchEngine {
public:
    VornSearchEngine();
    virtual ~VornSearchEngine();
    VornSearchEngine(const VornSearchEngine&) = delete;
    VornSearchEngine& operator=(const VornSearchEngine&) = delete;

    // Takes a built clone of source at placement; a model smaller than 1
    // (above 1e-12) is searched at size 1, the placement's scale carrying
    // the difference. False when no clone can be made.
    bool bindModel(DIAMOND_PRICE* source, const CONFORM& placement);
    // The same binding for the model already held, then the tester given
    // the model and the placement grown by it: the answer of that growth.
    bool bindAndInflate(PlacementTester* tester, const CONFORM& placement);
    // The move words of axisMask with pairs; none when step < minimumStep.
    void setMoveFlags(int axisMask, double step, double minimumStep);
    // Fits the model's parameters of mask into the ranges of the target
    // class (the lowest class when the target is below all) at the size
    // level of min(roughMass, 1.2 x mass), and keeps the ranges, the
    // directions over them, the variant source (when it has variants; not
    // owned) and the grade checker. Nothing with noAppraisal or without
    // both appraisers.
    void fitGradeClass(int mask, bool noAppraisal, int target, double directionFactor, VariantSource* variants,
                       GradingObject* parameterAppraiser, GradingObject* intervalAppraiser, double roughMass);

    // Slot order of the replaceable operations.
    virtual bool patternSearch(CONFORM* out, PlacementTester* tester, const std::atomic<uint8_t>* stop,
                               MoveFlagList& moves, const CONFORM& start, DIAMOND_PRICE* model, double step,
                               double minimumStep, bool capGrowth, CONFORM& momentum);
    // model handed to the tester, grown at start, then pattern-searched;
    // true as soon as it grew, out the grown (and moved) placement.
    virtual bool placeAndSearch(CONFORM* out, PlacementTester* tester, const std::atomic<uint8_t>* stop,
                                MoveFlagList& moves, const CONFORM& start, DIAMOND_PRICE* model, double step,
                                double minimumStep, bool capGrowth, CONFORM& momentum);
    // The model (setModel for a user diamond, else its vertices); nothing
    // without a tester.
    virtual void prepareTester(DIAMOND_PRICE* model, PlacementTester* tester);
    // out = placement grown by the tester's factor (floor 0).
    virtual bool tryPlacement(CONFORM* out, PlacementTester* tester, const CONFORM& placement);
    virtual void enterStationMode() {}
    virtual void beginPass(double) {}
    virtual void endPass(double) {}

    // The trial of every pattern-search move: move taken in the start
    // placement's frame (mode 2 also divides its shift by the start
    // scale), applied to placement and grown by the tester's factor above
    // VORN_MOVE_BOUND.
    bool tryMove(CONFORM* out, PlacementTester* tester, const CONFORM& move, const CONFORM& placement);
    // The search from the bound placement; flags bit 1 adds the final pass
    // at minimumStep. The engine keeps the final model and placement, the
    // placement's scale folded into the model.
    void search(PlacementTester* tester, const std::atomic<uint8_t>* stop, double step, double minimumStep,
                double directionFactor, bool capGrowth, int flags, ParameterSearchCounts* counts = nullptr);
    // Tries the placement's shift at the middles of the gaps between the
    // crossings of the line from the rough's centroid through it with the
    // rough and the bodies, widest first. False unless enabled with moves,
    // a rough and a placement off the centroid.
    bool findStartPlacement(PlacementTester* tester, bool enabled, IVornBodySource* source);
    // A copy of the model (not rebuilt) and the placement; false without a
    // model.
    bool takeResult(DIAMOND_PRICE** model, CONFORM* placement) const;

    bool isUserDiamond = false;
    std::unique_ptr<DIAMOND_PRICE> model;
    CONFORM placement;
    CONFORM startPlacement;
    MoveFlagList moveFlags;
    GradeClassRanges ranges;  // the varied parameters and their bounds
    SearchDirectionList directions;
    VariantSource* variantSource = nullptr;
    bool girdleFlag = false;
    std::unique_ptr<GradeChecker> checker;
    int mode = 2;
    // Tester calls made by the trials (moves and growths).
    long long testerCalls = 0;

private:
    void storePlacement(const CONFORM& given);
};
