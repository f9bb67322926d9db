#pragma once
// The cut loop of the quick drivers over a cell search: at the best vertex
// a violated plane cuts every cell, a region deeper than eps is added to
// them, and a vertex with neither is the answer. The oracle answers
// findViolatedPlane (point, D + 1 doubles) and findRegion (point, region).

#include "optimise/search/CellSearch.h"

#include <cmath>

enum QuickCutStepKind { QUICK_CUT_PLANE, QUICK_CUT_REGION, QUICK_CUT_ANSWER };

// One step at p; the region is kept in kept, which must outlive the cells'
// pending lists.
template <int D, class Oracle>
QuickCutStepKind quickCutStep(Oracle& oracle, CellSearch<D>& search, PointEvaluator<D>& evaluator,
                              const DEVORU_D<D>& p, double eps, REGION_LIST& kept)
{
    double plane[D + 1];
    if (oracle.findViolatedPlane(p.v, plane)) {
        double value = plane[D];
        for (int k = 0; k < D; ++k)
            value += plane[k] * p.v[k];
        if (value > eps) {
            search.cutAll(plane, evaluator);
            return QUICK_CUT_PLANE;
        }
    }
    auto* region = new FORBIDDEN_REGION<D>;
    kept.addFirst(region);
    if (!oracle.findRegion(p.v, *region) || minPlaneValue<D>(*region, p) <= eps)
        return QUICK_CUT_ANSWER;
    search.addRegion(*region, evaluator);
    return QUICK_CUT_REGION;
}

template <int D>
bool quickCutFinite(const DEVORU_D<D>& p)
{
    for (double c : p.v)
        if (!std::isfinite(c))
            return false;
    return true;
}

// At most maxSteps steps: true with the answer; false when the search runs
// empty, reaches a point that is not finite, or reaches maxSteps.
template <int D, class Oracle>
bool quickCutLoop(CellSearch<D>& search, Oracle& oracle, PointEvaluator<D>& evaluator, double eps, int maxSteps,
                  REGION_LIST& kept, DEVORU_D<D>& answer)
{
    for (int step = 0; step < maxSteps; ++step) {
        CELL_VERTEX<D>* best = search.bestVertex();
        if (!best || !quickCutFinite<D>(best->point))
            return false;
        answer = best->point;
        if (quickCutStep<D>(oracle, search, evaluator, answer, eps, kept) == QUICK_CUT_ANSWER)
            return true;
    }
    return false;
}

// Empties the pending region list of every cell.
template <int D>
void quickDropPending(CellSearch<D>& search)
{
    for (LIST* list : {&search.active, &search.reserve})
        for (LIST_ITEM* q = list->fPtr; q; q = q->nextPtr)
            static_cast<SEARCH_CELL<D>*>(q)->pending.moveAllToEnd(search.pools.pendingPool);
}
