/*
 * Places point models by cutting cells in (a, b, x, y, z) until the best vertex breaks no plane
 * and lies in no forbidden region. runSetAlgorithm does this in a fresh search and widens its
 * limits on failure, while placeAxisTurnCached works on cells that live on in a SCAN_CONTEXT. Both
 * get their first cell from QuickPointStart and their cuts from an AxisTurnOracle.
 * scanAxisTurnParameter rebuilds the model at every step and places it through the cached driver.
 */
#include "optimise/single/QuickPointSearch.h"

#include "C/Thread/Mutex.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/DiamondProblems.h"
#include "optimise/ParametricModel.h"
#include "optimise/single/AxisTurnSearch.h"
#include "optimise/single/QuickCutLoop.h"

#include <cmath>
#include <memory>
#include <new>
#include <numbers>

namespace {

// Made when the library loads, destroyed when it unloads.
Mutex QuickPointSearchLock;

// The copy pointer of the source vertices serves as the map from old to new, so the source is
// written to although the list is const, and two clones of one search must not run at once.
// Pending regions are not copied.
template <int D>
void QuickPointCopyCells(const LIST& from, LIST& to)
{
    for (const LIST_ITEM* q = from.fPtr; q; q = q->nextPtr) {
        const auto* cell = static_cast<const SEARCH_CELL<D>*>(q);
        auto* copy = new SEARCH_CELL<D>;
        to.addLast(copy);
        copy->nextFacetId = cell->nextFacetId;
        for (LIST_ITEM* v = cell->vertices.fPtr; v; v = v->nextPtr) {
            auto* vertex = static_cast<CELL_VERTEX<D>*>(v);
            auto* made = new CELL_VERTEX<D>;
            copy->vertices.addLast(made);
            vertex->copy = made;
            made->point = vertex->point;
            made->value = vertex->value;
            made->distance = vertex->distance;
            for (int k = 0; k < D; ++k)
                made->facetIds[k] = vertex->facetIds[k];
        }
        // A neighbour can stand later in the list, so the links are made in a second pass, when
        // every vertex of the cell has its copy.
        for (LIST_ITEM* v = cell->vertices.fPtr; v; v = v->nextPtr) {
            auto* vertex = static_cast<CELL_VERTEX<D>*>(v);
            for (int k = 0; k < D; ++k)
                vertex->copy->neighbours[k] = vertex->neighbours[k] ? vertex->neighbours[k]->copy : nullptr;
        }
        copy->best = cell->best ? cell->best->copy : nullptr;
        for (LIST_ITEM* v = cell->vertices.fPtr; v; v = v->nextPtr)
            static_cast<CELL_VERTEX<D>*>(v)->copy = nullptr;
    }
}

void QuickPointWrite(const DEVORU_D<5>& p, PLACEMENT& out)
{
    out.a = p.v[0];
    out.b = p.v[1];
    out.shift = DEVORU(p.v[2], p.v[3], p.v[4]);
}

// The first cell of the axis-turn searches: the simplex of 10 h moved by
// -h in every coordinate, cut to the model's symmetry sector.
void QuickPointStart(CellSearch<5>& search, const PLACEMENT_SOLVER& solver, PointEvaluator<5>& evaluator)
{
    const double h = solver.startSize;
    search.start(10 * h);
    const double shift[5] = {h, h, h, h, h};
    search.translateAll(shift, evaluator);
    addSymmetryCuts(search, solver.symmetry, evaluator);
}

}  // namespace

template <int D>
SCAN_STATE* QuickSearchCache<D>::clone() const
{
    try {
        std::unique_ptr<QuickSearchCache> copy(new QuickSearchCache(search.regionTolerance, search.capacity));
        QuickPointCopyCells<D>(search.active, copy->search.active);
        QuickPointCopyCells<D>(search.reserve, copy->search.reserve);
        return copy.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

template class QuickSearchCache<4>;
template class QuickSearchCache<5>;

Mutex& setAlgorithmLock()
{
    return QuickPointSearchLock;
}

void addSymmetryCuts(CellSearch<5>& search, int symmetry, PointEvaluator<5>& evaluator)
{
    if (symmetry < 2)
        return;
    // A row holds five coefficients and the constant, and points with a positive value are cut
    // off. This one gives -b, so b >= 0 stays.
    const double half[6] = {0, -1, 0, 0, 0, 0};
    search.cutAll(half, evaluator);
    if (symmetry < 3)
        return;
    const double angle = 2 * std::numbers::pi / symmetry;
    // Together with b >= 0 this leaves the angles from 0 to 2 pi / symmetry. For symmetry 4 the
    // row is about (-1, 0), which keeps a >= 0, so the quarter with a and b not negative remains.
    const double wedge[6] = {-std::sin(angle), std::cos(angle), 0, 0, 0, 0};
    search.cutAll(wedge, evaluator);
}

int setAlgorithmCapacity(const PLACEMENT_SOLVER& solver)
{
    const int zoneCount = solver.zones ? static_cast<const ZonePlaneList*>(solver.zones)->count() : 0;
    // With 1000 excluded groups, 50 zones and 150 defects this is (1000 + 20 * 200) / 40 = 125.
    // With 10 zones and 40 defects it is 50, which is raised to 100.
    const int capacity = (solver.excludedCount + 20 * (zoneCount + solver.defectCount)) / 40;
    return capacity < 100 ? 100 : capacity;
}

int placeAxisTurnQuick(const PLACEMENT_SOLVER& solver, PLACEMENT& out)
{
    return runSetAlgorithm(out, solver, 2, setAlgorithmCapacity(solver), 1500);
}

// The step count is not reset when the limit rises, so from 1500 with two retries the limits are
// 1500, 3001 and 6003 steps in all. Raising the limit and restarting draw on the same retries.
int runSetAlgorithm(PLACEMENT& out, const PLACEMENT_SOLVER& solver, int retries, int capacity, int stepLimit)
{
    MutexLock lock(&QuickPointSearchLock, 0);
    const double eps = solver.tolerance;
    bool restart = false;
    int result = 0;
    {
        REGION_LIST kept;  // the regions added to the cells, until the search ends
        AxisTurnOracle oracle(solver);
        AxisTurnPointValue evaluator;
        // Declared after kept and so destroyed before it, because the cells' pending lists refer
        // to regions that kept holds.
        CellSearch<5> search(eps, capacity);
        QuickPointStart(search, solver, evaluator);
        bool found = false, overflow = false;
        long step = 0;
        while (retries >= 0 && !found && !restart) {
            while (step < stepLimit) {
                CELL_VERTEX<5>* best = search.bestVertex();
                if (!best) {
                    // An empty search is final unless a region step had left cells in reserve;
                    // then a larger capacity may still find an answer.
                    if (overflow && retries > 0) {
                        restart = true;
                        break;
                    }
                    if (overflow)
                        error_printf("Set algorithm (plOptM) could not found solution\n");
                    return 0;
                }
                const DEVORU_D<5> p = best->point;
                // A point that is not finite is no placement.
                if (!quickCutFinite<5>(p))
                    return 0;
                const QuickCutStepKind kind = quickCutStep<5>(oracle, search, evaluator, p, eps, kept);
                if (kind == QUICK_CUT_ANSWER) {
                    QuickPointWrite(p, out);
                    result = static_cast<int>(search.active.listSize);
                    found = true;
                    break;
                }
                if (kind == QUICK_CUT_REGION && search.reserve.fPtr)
                    overflow = true;
                ++step;
            }
            if (found || restart)
                break;
            if (retries == 0) {
                error_printf("Set algorithm could not found solution\n");
                return 0;
            }
            stepLimit = 2 * stepLimit + 1;
            lock.lock(MutexLock::kNoLimit);
            --retries;
        }
        if (restart)
            --retries;
    }
    // The block above has ended, so the old cells and regions are gone before the larger search
    // starts. It keeps the raised step limit, and a capacity of 100 becomes 201.
    if (restart) {
        lock.lock(MutexLock::kNoLimit);
        return runSetAlgorithm(out, solver, retries, 2 * capacity + 1, stepLimit);
    }
    return result;
}

QuickSearchCache<5>* axisTurnCacheOf(SCAN_CONTEXT& context, const PLACEMENT_SOLVER& solver)
{
    // The kind is tested besides the type because the profile driver also keeps a
    // QuickSearchCache<5>, over other variables. A cache found here is returned as it stands: the
    // solver's start size, symmetry and budget count when it is made.
    if (context.kind == QUICK_CACHE_AXIS_TURN)
        if (auto* cache = dynamic_cast<QuickSearchCache<5>*>(context.state.get()))
            return cache;
    context.state.reset();
    context.kind = 0;
    try {
        auto* cache = new QuickSearchCache<5>(solver.tolerance, solver.budget);
        context.state.reset(cache);
        context.kind = QUICK_CACHE_AXIS_TURN;
        AxisTurnPointValue evaluator;
        QuickPointStart(cache->search, solver, evaluator);
        return cache;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool placeAxisTurnCached(const PLACEMENT_SOLVER& solver, SCAN_CONTEXT& context, PLACEMENT& out)
{
    QuickSearchCache<5>* cache = axisTurnCacheOf(context, solver);
    if (!cache)
        return false;
    CellSearch<5>& search = cache->search;
    const double eps = solver.tolerance;
    REGION_LIST kept;
    AxisTurnOracle oracle(solver);
    AxisTurnPointValue evaluator;
    DEVORU_D<5> p;
    const bool found = quickCutLoop<5>(search, oracle, evaluator, eps, 1000, kept, p);
    // Runs before the failure return too, since kept ends with this call while the cells stay in
    // the context.
    quickDropPending<5>(search);
    if (!found)
        return false;
    QuickPointWrite(p, out);
    return true;
}

bool rebuildPointModel(double t, PARAMETRIC_DIAMOND* diamond, PLACEMENT_SOLVER& solver)
{
    if (!diamond || !diamond->setParameters(&t) || !diamond->parametricCut())
        return false;
    int symmetry = 1, count = 0;
    CUT_SECTION* sections = nullptr;
    CUT_PLANE_LIST* planes = nullptr;
    BuildCutSections(diamond->parametricCut(), solver.form, symmetry, count, sections, planes);
    const bool built = sections && count > 0;
    if (built)
        solver.setPoints(count, sections, planes);
    // Both are freed whether or not they were used, so setPoints must have taken what it needs by
    // now.
    FreeCutSectionArray(sections, count);
    FreeCutPlaneList(planes);
    return built;
}

bool scanAxisTurnParameter(PLACEMENT_SOLVER& solver, PLACEMENT& out)
{
    const int n = solver.scanSteps;
    // Five steps give t = 0, 0.25, 0.5, 0.75 and 1. One step tries t = 0 alone, and a count of 0
    // or less returns false.
    const double delta = n > 1 ? 1.0 / (n - 1) : 0.0;
    SCAN_CONTEXT context;
    bool any = false;
    double best = 0, t = 0;
    for (int k = 0; k < n; ++k, t += delta) {
        PLACEMENT result;
        // The rebuild overwrites the solver's points, so after the scan they are those of the last
        // model built, which need not be the best one.
        const bool placed = rebuildPointModel(t, solver.diamond, solver) && placeAxisTurnCached(solver, context, result);
        // A step that finds nothing ends the scan; the steps before it stand.
        if (!placed)
            break;
        const double s = std::sqrt(result.a * result.a + result.b * result.b);
        const double v = solver.valueCallback ? solver.valueCallback(&t, s, solver.diamond) : s;
        if (!any || v >= best) {
            best = v;
            out.a = result.a;
            out.b = result.b;
            out.shift = result.shift;
            out.t = t;
            any = true;
        } else if (v * 1.001 < best) {
            // With best at 100, a value of 99.95 lets the scan go on (99.95 * 1.001 is about
            // 100.05), while 99.8 ends it (about 99.90).
            break;
        }
    }
    context.state.reset();
    return any;
}
