/*
 * Fits circles by a linear solve, by repeated linearised solves started from that result, or by
 * trying each triple of points, and finds the point of least total distance by a descent with
 * shrinking steps. The geometric fit relies on the algebraic one to refuse null or too few points,
 * so that call has to come first. Failure is reported through the valid member of the result. The
 * functions at the end delegate to other routines and keep just a centre or an equivalent shape.
 */
#include "Geometry/numeric/fits/CircleFits2D.h"

#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/DenseSolvers.h"
#include "Geometry/base/MatrixN.h"
#include "Geometry/numeric/plane/EnclosingCircles.h"
#include "Geometry/numeric/plane/MinimaxCircle2D.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// An invalid circle becomes the origin with valid 0, so callers must test the flag before using
// the point.
POINT2_RESULT centreOf(const CIRCLE2& circle)
{
    return circle.valid ? POINT2_RESULT{circle.centre, 1} : POINT2_RESULT{DEVORU2(0, 0), 0};
}

double distance(const DEVORU2& a, const DEVORU2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

CIRCLE2 FitCircle2Algebraic(const DEVORU2* p, int n)
{
    if (n <= 2 || !p)
        return InvalidCircle2();
    double mx = 0, my = 0, ms = 0;
    for (int i = 0; i < n; ++i) {
        mx += p[i].x;
        my += p[i].y;
        ms += p[i].x * p[i].x + p[i].y * p[i].y;
    }
    mx /= n;
    my /= n;
    ms /= n;
    // Subtracting the means of x, y and x^2 + y^2 eliminates the constant term, leaving two
    // unknowns. For the corners (0,0), (2,0), (0,2), (2,2) the means are 1, 1 and 4, the solve
    // gives A = B = 2, and the centre is (1,1).
    MATRIX_N matrix(static_cast<unsigned>(n), 2);
    std::vector<double> rhs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        matrix.rows[i][0] = p[i].x - mx;
        matrix.rows[i][1] = p[i].y - my;
        rhs[static_cast<size_t>(i)] = p[i].x * p[i].x + p[i].y * p[i].y - ms;
    }
    double ab[2];
    if (!SolveLeastSquares(matrix, rhs.data(), n, ab, 2))
        return InvalidCircle2();
    const DEVORU2 centre(ab[0] / 2, ab[1] / 2);
    // This is the mean of |p - centre|^2 written out through the means, 1 + 1 + 4 - 4 = 2 for
    // those corners. Rounding may push it slightly below zero, hence the clamp before the root.
    const double r2 = centre.x * centre.x + centre.y * centre.y + ms - 2 * (centre.x * mx + centre.y * my);
    return CIRCLE2{std::sqrt(std::max(r2, 0.0)), centre, 1};
}

CIRCLE2 FitCircle2Geometric(const DEVORU2* p, int n, int* solves)
{
    if (solves)
        *solves = 0;
    CIRCLE2 circle = FitCircle2Algebraic(p, n);
    if (!circle.valid || circle.radius == 0)
        return circle;
    std::vector<double> rhs(static_cast<size_t>(n));
    for (int pass = 0; pass < 15; ++pass) {
        MATRIX_N matrix(static_cast<unsigned>(n), 3);
        // With u held fixed, |p - c| - r = 0 becomes the linear equation u.c - r = u.p. The
        // unknowns are therefore the new centre and radius themselves, not corrections to the old
        // ones. For p = (3,0) and centre (1,0), u is (-1,0) and the row says c.x + r = 3.
        for (int i = 0; i < n; ++i) {
            DEVORU2 u = circle.centre - p[i];
            u.setLength(1);
            matrix.rows[i][0] = u.x;
            matrix.rows[i][1] = u.y;
            matrix.rows[i][2] = -1;
            rhs[static_cast<size_t>(i)] = u | p[i];
        }
        double x[3];
        if (solves)
            ++*solves;
        if (!SolveLeastSquares(matrix, rhs.data(), n, x, 3))
            return circle;
        const DEVORU2 moved(x[0] - circle.centre.x, x[1] - circle.centre.y);
        circle = CIRCLE2{x[2], DEVORU2(x[0], x[1]), 1};
        // Stops once the centre moves by less than 1e-8 of the radius; both sides are squared to
        // avoid a root.
        if ((moved | moved) < x[2] * x[2] * 1e-16)
            break;
    }
    return circle;
}

CIRCLE2 FitCircle2L1(const DEVORU2* p, int n, int& bestI, int& bestJ, int& bestK)
{
    CIRCLE2 best = InvalidCircle2();
    if (n <= 2 || !p)
        return best;
    double least = 1e300;
    // The work grows with the fourth power of n, since each triple is measured against all points:
    // 20 points give 1140 triples and up to 22800 distances.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                CIRCLE2 circle;
                if (!circle.setThrough(p[i], p[j], p[k]).valid)
                    continue;
                double sum = 0;
                for (int l = 0; l < n; ++l)
                    sum += std::fabs(distance(p[l], circle.centre) - circle.radius);
                // The strict comparison keeps the earliest triple on a tie. The indices are
                // written only here, so an invalid result leaves the caller's values as they were.
                if (sum < least) {
                    least = sum;
                    best = circle;
                    bestI = i;
                    bestJ = j;
                    bestK = k;
                }
            }
    return best;
}

CIRCLE2 FitCircle2L1Simple(const DEVORU2* points, int n)
{
    int i = 0, j = 0, k = 0;
    return FitCircle2L1(points, n, i, j, k);
}

CIRCLE2 EqualAreaCircle2(const DEVORU2* polygon, int n)
{
    if (n <= 0 || !polygon)
        return InvalidCircle2();
    const CENTROID2 centroid = Centroid2OfPolygon(polygon, n);
    return CIRCLE2{std::sqrt(std::fabs(PolygonArea2D(polygon, n)) / std::numbers::pi), DEVORU2(centroid.x, centroid.y),
                    1};
}

POINT2_RESULT GeometricMedian2(const DEVORU2* p, int n, double tolerance)
{
    if (n <= 0 || !p)
        return POINT2_RESULT{DEVORU2(0, 0), 0};
    if (n == 1)
        return POINT2_RESULT{p[0], 1};
    if (n == 2)
        return POINT2_RESULT{DEVORU2((p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2), 1};
    const CENTROID2 centroid = Centroid2OfPoints(p, n);
    DEVORU2 c(centroid.x, centroid.y);
    double spread = 0;
    for (int i = 0; i < n; ++i) {
        const DEVORU2 d = p[i] - c;
        spread += d | d;
    }
    if (spread == 0)
        return POINT2_RESULT{c, 1};
    // The first step is a sixteenth of the RMS distance from the centroid. The floor of 1e-9 of
    // that step lets the halving end even with a tolerance of zero.
    double f = std::sqrt(spread / n) / 16;
    const double stop = std::max(tolerance, 1e-9 * f);
    double best = 1e300;
    DEVORU2 previous(0, 0), step(0, 0), bestPoint = c;
    for (;;) {
        DEVORU2 g(0, 0);
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            DEVORU2 d = p[i] - c;
            const double length = abs(d);
            // A point lying exactly on c has no direction and adds no distance; skipping it avoids
            // a division by zero.
            if (length != 0) {
                g += d / length;
                sum += length;
            }
        }
        g.setLength(1);
        // An improvement keeps the step length and mixes in the previous direction, which damps
        // zigzagging between the sides of a narrow valley. Otherwise the same step is halved and
        // tried again from bestPoint, and the direction found at the rejected point is dropped.
        if (sum < best) {
            step = 2 * g + previous;
            step.setLength(f);
            best = sum;
            previous = g;
            bestPoint = c;
            c = c + step;
        } else {
            if (!(f >= stop))
                return POINT2_RESULT{bestPoint, 1};
            step *= 0.5;
            f /= 2;
            c = bestPoint + step;
        }
    }
}

CENTROID2 PlaneCentroidOfPoints(const DEVORU2* points, int n) { return Centroid2OfPoints(points, n); }

POINT2_RESULT MinimalEnclosingCircleCentre(const DEVORU2* points, int n)
{
    return centreOf(MinimalEnclosingCircle(points, n));
}

POINT2_RESULT MinimaxPointOfLines2D(const LINE2* lines, int n) { return centreOf(MinimaxCircleOfLines2D(lines, n)); }

ORIENTED_SHAPE2 PolygonEquivalentEllipse(const DEVORU2* polygon, int n)
{
    return EquivalentEllipse2(PrincipalAxes2OfPolygon(polygon, n));
}

ORIENTED_SHAPE2 PolygonEquivalentRectangle(const DEVORU2* polygon, int n)
{
    return EquivalentRectangle2(PrincipalAxes2OfPolygon(polygon, n));
}
