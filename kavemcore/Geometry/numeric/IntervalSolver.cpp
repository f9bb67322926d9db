/*
 * Finds one point where the predicate holds, then bisects from it toward each end that fails, to
 * locate where the condition stops holding. The work runs on an ordered copy of the bounds, and
 * the caller's values are written only on success.
 */
#include "Geometry/numeric/IntervalSolver.h"

#include <cmath>

namespace {

// The end of the piece from inside (holds) toward outside (does not).
double IntervalEdge(double inside, double outside, double tolerance, INTERVAL_PREDICATE predicate, void* data)
{
    // Halving stops on its own once the two meet in floating point.
    for (int i = 0; i < 200 && std::fabs(outside - inside) > tolerance; ++i) {
        const double middle = 0.5 * (inside + outside);
        if (middle == inside || middle == outside)
            break;
        if (predicate(middle, data))
            inside = middle;
        else
            outside = middle;
    }
    // This point itself passed the predicate, so the result errs inward, not past the edge.
    return inside;
}

}  // namespace

int SolveInterval(double& lower, double& upper, double tolerance, double step, const double* start,
                  INTERVAL_PREDICATE predicate, void* data)
{
    if (!predicate || !std::isfinite(lower) || !std::isfinite(upper))
        return 0;
    const bool swapped = lower > upper;
    const double a = swapped ? upper : lower, b = swapped ? lower : upper;
    // Written negated so that a NaN tolerance also gets the default.
    if (!(tolerance > 0))
        tolerance = 1e-6;
    const bool holdsA = predicate(a, data);
    const bool holdsB = a == b ? holdsA : predicate(b, data);
    double seed = a;
    bool found = false;
    if (start && std::isfinite(*start) && *start >= a && *start <= b && predicate(*start, data)) {
        seed = *start;
        found = true;
    } else if (holdsA || holdsB) {
        seed = holdsA ? a : b;
        found = true;
    } else {
        // Both ends have failed by now, so only interior points are tried: for [0, 63] the default
        // step is 1 and k runs from 1 to 62. A piece narrower than the step can be missed.
        if (!(step > 0))
            step = (b - a) / 63;
        if (step > 0)
            for (int k = 1; !found && a + k * step < b && k < 1 << 20; ++k)
                if (predicate(a + k * step, data)) {
                    seed = a + k * step;
                    found = true;
                }
    }
    if (!found)
        return 0;
    // An end that holds is kept exactly.
    const double low = holdsA ? a : IntervalEdge(seed, a, tolerance, predicate, data);
    const double high = holdsB ? b : IntervalEdge(seed, b, tolerance, predicate, data);
    lower = swapped ? high : low;
    upper = swapped ? low : high;
    return 1;
}
