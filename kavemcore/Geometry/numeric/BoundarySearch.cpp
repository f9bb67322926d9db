/*
 * Locates where a yes/no predicate changes along a line, using nothing but its answers at single
 * points. BisectBoundary tests both ends first; if neither holds, it needs an inside point from
 * the hint or from SearchTruePoint. RefineBoundary then halves the gap between a point that holds
 * and one that does not.
 */
#include "Geometry/numeric/BoundarySearch.h"

#include <cmath>

double RefineBoundary(double t, double f, double tolerance, BOUNDARY_PREDICATE predicate, void* context)
{
    // A NaN tolerance would never end the loop, a NaN end never narrow it.
    if (!(tolerance > 0) || !std::isfinite(t) || !std::isfinite(f))
        return t;
    // With t = 0, f = 1, tolerance 0.25 and a predicate true up to 0.3, f becomes 0.5, t 0.25 and
    // f 0.375; the gap of 0.125 ends the loop and 0.25 is returned.
    while (std::fabs(f - t) >= tolerance) {
        const double m = (t + f) / 2;
        if (m == t || m == f)
            break;  // no representable point left between them
        if (predicate(m, context))
            t = m;
        else
            f = m;
    }
    return t;
}

int SearchTruePoint(double* out, double a, double b, double step, BOUNDARY_PREDICATE predicate, void* context)
{
    const double m = (a + b) / 2;
    if (predicate(m, context)) {
        *out = m;
        return 1;
    }
    // The midpoint was tested before this width check, so even an interval shorter than step gets
    // one try.
    if (!(std::fabs(b - a) >= step) || m == a || m == b)
        return 0;
    return SearchTruePoint(out, a, m, step, predicate, context) || SearchTruePoint(out, m, b, step, predicate, context);
}

int BisectBoundary(double* x1, double* x2, double tolerance, double step, const double* hint,
                   BOUNDARY_PREDICATE predicate, void* context)
{
    const bool in1 = predicate(*x1, context);
    const bool in2 = predicate(*x2, context);
    if (in1 && in2)
        return 1;
    if (!(tolerance > 0))
        return 0;
    if (in1 != in2) {
        // RefineBoundary takes the holding point first, so the arguments swap with the end that
        // holds.
        if (in1)
            *x2 = RefineBoundary(*x1, *x2, tolerance, predicate, context);
        else
            *x1 = RefineBoundary(*x2, *x1, tolerance, predicate, context);
        return 1;
    }
    if (!(step > 0))
        return 0;
    double inside = 0;
    if (hint && predicate(*hint, context))
        inside = *hint;
    else if (!SearchTruePoint(&inside, *x1, *x2, step, predicate, context))
        return 0;
    *x1 = RefineBoundary(inside, *x1, tolerance, predicate, context);
    *x2 = RefineBoundary(inside, *x2, tolerance, predicate, context);
    return 1;
}
