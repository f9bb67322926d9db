/*
 * Places round models by running quickCutLoop over a cell search, in four variables for one
 * profile and in five for a profile pair. The uncached drivers build a search for the call, and
 * the cached ones take it from the context through QuickRoundCacheOf; after that both share
 * QuickRoundRevolution or QuickRoundProfile. The start cell must be set up before either of these
 * runs, and both empty the pending lists before they return from a search.
 */
#include "optimise/single/QuickRoundSearch.h"

#include "optimise/single/ProfileSearch.h"
#include "optimise/single/QuickCutLoop.h"
#include "optimise/single/QuickPointSearch.h"
#include "optimise/single/RatioObjective.h"
#include "optimise/single/RevolutionSearch.h"

#include <memory>
#include <new>

namespace {

class QuickRoundSize final : public PointEvaluator<4> {
public:
    double value(const double* point) override { return point[3]; }
};

// The size is not shifted, only the three translations are. QuickRoundCacheOf picks this function
// or the one below by the dimension of its search.
void QuickRoundStart(CellSearch<4>& search, const PLACEMENT_SOLVER& solver, PointEvaluator<4>& evaluator)
{
    const double h = solver.startSize;
    search.start(8 * h);
    const double shift[4] = {h, h, h, 0};
    search.translateAll(shift, evaluator);
}

void QuickRoundStart(CellSearch<5>& search, const PLACEMENT_SOLVER& solver, PointEvaluator<5>& evaluator)
{
    const double h = solver.startSize;
    search.start(10 * h);
    const double shift[5] = {h, h, h, 0, 0};
    search.translateAll(shift, evaluator);
    // The rows read -p <= 0 and p - s <= 0, so 0 <= p <= s. With s = 2, p may run from 0 to 2,
    // which is lambda from 0 to 1.
    const double low[6] = {0, 0, 0, 0, -1, 0}, high[6] = {0, 0, 0, -1, 1, 0};
    search.cutAll(low, evaluator);
    search.cutAll(high, evaluator);
}

// The context's cache of the kind, made anew (and set up) for another.
template <int D>
QuickSearchCache<D>* QuickRoundCacheOf(SCAN_CONTEXT& context, int kind, const PLACEMENT_SOLVER& solver,
                                       PointEvaluator<D>& evaluator)
{
    // Both tests are needed: axis-turn and profile caches have the same type, so the kind alone
    // tells them apart.
    if (context.kind == kind)
        if (auto* cache = dynamic_cast<QuickSearchCache<D>*>(context.state.get()))
            return cache;
    context.state.reset();
    context.kind = 0;
    try {
        auto* cache = new QuickSearchCache<D>(solver.tolerance, solver.budget);
        context.state.reset(cache);
        context.kind = kind;
        // Vertices store their value, so the evaluator given here must rank points as the one used
        // for later cuts does.
        QuickRoundStart(cache->search, solver, evaluator);
        return cache;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The extra-side pass: false when the search ran empty.
bool QuickRoundExtraSides(CellSearch<4>& search, const PLACEMENT_SOLVER& solver, PointEvaluator<4>& evaluator)
{
    if (solver.extraCount <= 0 || !solver.extraSides)
        return true;
    const ExtraSideCheck check(solver);
    for (int step = 0; step < 1000; ++step) {
        CELL_VERTEX<4>* best = search.bestVertex();
        if (!best)
            return false;
        double plane[5];
        if (!check.check(best->point.v, plane))
            return true;
        const double value = plane[0] * best->point.v[0] + plane[1] * best->point.v[1] +
                             plane[2] * best->point.v[2] + plane[3] * best->point.v[3] + plane[4];
        // The check also reports a side exceeded by exactly the tolerance. Such a side ends the
        // pass here, since cutting it again might gain nothing.
        if (value <= solver.tolerance)
            return true;
        search.cutAll(plane, evaluator);
    }
    return true;
}

bool QuickRoundRevolution(CellSearch<4>& search, const PLACEMENT_SOLVER& solver, PLACEMENT& out)
{
    QuickRoundSize evaluator;
    REGION_LIST kept;
    DEVORU_D<4> p;
    bool found = QuickRoundExtraSides(search, solver, evaluator);
    if (found) {
        RevolutionOracle oracle(solver);
        found = quickCutLoop<4>(search, oracle, evaluator, solver.tolerance, 1000, kept, p);
    }
    // The cells may outlive this call in a context, but kept does not, so the pending lists are
    // emptied on success and failure alike.
    quickDropPending<4>(search);
    if (!found)
        return false;
    out.a = p.v[3];
    out.b = 0;
    out.shift = DEVORU(p.v[0], p.v[1], p.v[2]);
    return true;
}

// Reaching 1000 steps fails: the point examined last had just been cut
// away or found in a region.
bool QuickRoundProfile(CellSearch<5>& search, const PLACEMENT_SOLVER& solver, PLACEMENT& out)
{
    // A profile point is a base plus lambda times a slope, one table for each, so two tables are
    // needed. The test comes before the search is touched.
    if (solver.shapeCount < 2 || solver.pointCount <= 0)
        return false;
    RATIO_OBJECTIVE evaluator(solver.valueCallback, solver.diamond);
    REGION_LIST kept;
    DEVORU_D<5> p;
    ProfileOracle oracle(solver);
    const bool found = quickCutLoop<5>(search, oracle, evaluator, solver.tolerance, 1000, kept, p);
    quickDropPending<5>(search);
    if (!found)
        return false;
    const double s = p.v[3];
    out.a = s;
    out.b = 0;
    out.shift = DEVORU(p.v[0], p.v[1], p.v[2]);
    // For s = 2 and p = 0.5 this gives t = 0.25. A size of 0 gives t = 0 and avoids the division.
    out.t = s > 0 ? p.v[4] / s : 0.0;
    return true;
}

}  // namespace

int placeRevolutionQuick(const PLACEMENT_SOLVER& solver, PLACEMENT& out)
{
    CellSearch<4> search(solver.tolerance, 100);
    QuickRoundSize evaluator;
    QuickRoundStart(search, solver, evaluator);
    if (!QuickRoundRevolution(search, solver, out))
        return 0;
    return static_cast<int>(search.active.listSize);
}

bool placeRevolutionQuickCached(const PLACEMENT_SOLVER& solver, SCAN_CONTEXT& context, PLACEMENT& out)
{
    QuickRoundSize evaluator;
    QuickSearchCache<4>* cache = QuickRoundCacheOf<4>(context, QUICK_CACHE_REVOLUTION, solver, evaluator);
    if (!cache)
        return false;
    // A cache from an earlier call still holds the tolerance of that call.
    cache->search.regionTolerance = solver.tolerance;
    return QuickRoundRevolution(cache->search, solver, out);
}

int placeProfileQuick(const PLACEMENT_SOLVER& solver, PLACEMENT& out)
{
    CellSearch<5> search(solver.tolerance, 100);
    RATIO_OBJECTIVE evaluator(solver.valueCallback, solver.diamond);
    QuickRoundStart(search, solver, evaluator);
    if (!QuickRoundProfile(search, solver, out))
        return 0;
    return static_cast<int>(search.active.listSize);
}

bool placeProfileQuickCached(const PLACEMENT_SOLVER& solver, SCAN_CONTEXT& context, PLACEMENT& out)
{
    RATIO_OBJECTIVE evaluator(solver.valueCallback, solver.diamond);
    QuickSearchCache<5>* cache = QuickRoundCacheOf<5>(context, QUICK_CACHE_PROFILE, solver, evaluator);
    if (!cache)
        return false;
    return QuickRoundProfile(cache->search, solver, out);
}
