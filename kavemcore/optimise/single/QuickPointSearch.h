#pragma once
// Quick placement of point models over the best-first cell search in
// (a, b, x, y, z): the set algorithm with its retries, the cached search
// kept in a scan context between calls, and the scan over a one-parameter
// model's parameter.

#include "KavemApi.h"
#include "optimise/CutPlanOptimizer.h"
#include "optimise/search/CellSearch.h"
#include "optimise/single/PlacementSolver.h"

class Mutex;

// Scan context kinds of the quick cached drivers.
enum : int {
    QUICK_CACHE_REVOLUTION = 2,  // (x, y, z, s)
    QUICK_CACHE_AXIS_TURN = 3,   // (a, b, x, y, z)
    QUICK_CACHE_PROFILE = 5,     // (x, y, z, s, p)
};

// A cell search kept in a scan context. Its cells keep only their cuts
// between calls: the drivers empty every pending region list on return.
template <int D>
class KAVEM_API QuickSearchCache final : public SCAN_STATE {
public:
    QuickSearchCache(double tolerance, int capacity) : search(tolerance, capacity) {}
    // A deep copy of every cell; null when memory runs out.
    SCAN_STATE* clone() const override;

    CellSearch<D> search;
};
extern template class QuickSearchCache<4>;
extern template class QuickSearchCache<5>;

// The context's cache when it holds one of this kind; otherwise its state
// is deleted and the cache of the kind is made (set up from the solver as
// the kind's driver starts it). Null when memory runs out.
KAVEM_API QuickSearchCache<5>* axisTurnCacheOf(SCAN_CONTEXT& context, const PLACEMENT_SOLVER& solver);

// The cut b >= 0 for symmetry 2 and up, and a turn angle of at most
// 2 pi / k for 3 and up.
KAVEM_API void addSymmetryCuts(CellSearch<5>& search, int symmetry, PointEvaluator<5>& evaluator);

// The squared size a^2 + b^2 of (a, b, ...).
class KAVEM_API AxisTurnPointValue final : public PointEvaluator<5> {
public:
    double value(const double* point) override { return point[0] * point[0] + point[1] * point[1]; }
};

// The cell capacity of the set algorithm's first attempt.
KAVEM_API int setAlgorithmCapacity(const PLACEMENT_SOLVER& solver);
// The set algorithm: capacity (excluded + 20 (zones + defects)) / 40, at
// least 100, two retries, 1500 steps. Positive (the count of active cells)
// with a, b and the shift written; 0 on failure.
KAVEM_API int placeAxisTurnQuick(const PLACEMENT_SOLVER& solver, PLACEMENT& out);
// The loop behind it: a raised step limit continues in the same cells, a
// capacity overflow that empties the search restarts it with 2 capacity +
// 1; retries run under setAlgorithmLock. Failures after an overflow or at
// the step limit print an engine error line.
KAVEM_API int runSetAlgorithm(PLACEMENT& out, const PLACEMENT_SOLVER& solver, int retries, int capacity,
                              int stepLimit);
// The process-wide lock of the retried searches.
KAVEM_API Mutex& setAlgorithmLock();

// The search continued in the context (kind 3, replacing any other) for at
// most 1000 steps: true with a, b and the shift written.
KAVEM_API bool placeAxisTurnCached(const PLACEMENT_SOLVER& solver, SCAN_CONTEXT& context, PLACEMENT& out);
// Sets the diamond's parameter to t and reduces its cut again into the
// solver's points and side planes (the solver's form; its symmetry kept).
// False when the diamond or its cut refuses.
KAVEM_API bool rebuildPointModel(double t, PARAMETRIC_DIAMOND* diamond, PLACEMENT_SOLVER& solver);
// Steps t over solver.scanSteps values in [0, 1], placing the rebuilt model
// by the cached search in a context of its own, and keeps the step of the
// best value (the later of equal ones); a fall by more than 0.1 % stops
// the scan, and so does a step that finds nothing. True with a, b, the
// shift and t of the best step; false when no step found a placement.
KAVEM_API bool scanAxisTurnParameter(PLACEMENT_SOLVER& solver, PLACEMENT& out);
