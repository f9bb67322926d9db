/*
 * Small independent fits on plane points, planes and sampled pairs, with no state between calls.
 * Several adapt a general fitter or solver to the argument order and result form used here, while
 * the slope fits and the principal direction are computed directly from sums or a single pass over
 * the data. The fits check their input first and answer with a success value. FitSamples chooses
 * among the three slope fits by number.
 */
#include "Geometry/numeric/fits/StationFits.h"

#include "Geometry/base/EdgeLists.h"
#include "Geometry/base/Moments.h"
#include "Geometry/base/LinearSystems.h"
#include "Geometry/numeric/PointsOfPlanes.h"
#include "Geometry/numeric/fits/RobustLineFits.h"

#include <cmath>
#include <vector>

bool LineFit2(double* weights, DEVORU2& direction, DEVORU2& point, int count, const DEVORU2* points)
{
    return ReweightedLineFit(count, points, weights, direction, point);
}

bool LineFitSegment2(DEVORU2& first, DEVORU2& last, const DEVORU2* points, int count)
{
    // Must come before the cast to size_t, where a negative count would become a huge size.
    if (count <= 0)
        return false;
    std::vector<double> weights(static_cast<size_t>(count));
    DEVORU2 u, q;
    if (!TukeyLineFit(count, points, weights.data(), u, q))
        return false;
    // Drops p onto the line through q along u, which takes u as a unit vector. With q = (0,0), u =
    // (1,0) and p = (3,2) the product is -3 and the result (3,0).
    auto onLine = [&](const DEVORU2& p) { return q - ((q - p) | u) * u; };
    first = onLine(points[0]);
    last = onLine(points[count - 1]);
    return true;
}

int NearestPointToPlanes(DEVORU& point, const PLANE* planes, int count)
{
    if (count < 3)
        return 0;
    const POINT_RESULT r = LeastSquaresPointOfPlanes(planes, count);
    if (!r.valid)
        return 0;
    point = r.point;
    return 1;
}

bool LeastSquaresPlane(PLANE& plane, const DEVORU* points, int count)
{
    DEVORU normal, centre;
    if (!PlaneFit3D(count, points, normal, centre))
        return false;
    // This offset puts the centre on the plane: normal (0,0,1) and centre (0,0,5) give d = -5.
    plane = PLANE(normal, -(normal | centre));
    return true;
}

void ClipPolygon2ByLine(DEVORU2_BUFFER& buffer, const DEVORU2* points, int count, const LINE2& line)
{
    EDGE2_LIST polygon(points, count > 0 ? count : 0);
    polygon.clipByLine(line, 0);
    // The buffer gets its size before the walk, which then writes one start point per remaining
    // edge.
    buffer.setCount(polygon.listSize);
    uint32_t k = 0;
    for (const EDGE2* e = polygon.first(); e; e = static_cast<const EDGE2*>(e->nextPtr))
        buffer.data[k++] = e->start;
}

bool FitSlopeIntercept(double& slope, double& level, const double* X, const double* Y, int count)
{
    if (count < 2)
        return false;
    // Sums of the normal equations xx * slope + x * level = xy and x * slope + count * level = y.
    // Samples (0,1) and (1,3) give xx = 1, x = 1, xy = 3, y = 4, hence slope 2 and level 1. Equal
    // X throughout make the system singular.
    double xx = 0, x = 0, xy = 0, y = 0;
    for (int i = 0; i < count; ++i) {
        xx += X[i] * X[i];
        x += X[i];
        xy += X[i] * Y[i];
        y += Y[i];
    }
    const LINEAR_SYSTEM2 system{{{xx, x, xy}, {x, static_cast<double>(count), y}}};
    return system.solve(slope, level);
}

bool FitSlopeMinimax(double& slope, double level, const double* X, const double* Y, int count)
{
    if (count <= 0 || X[0] == 0)
        return false;
    // The starting slope passes exactly through sample 0, which is why X[0] may not be 0, and f,
    // the deviation to beat, starts at 0.
    const double t0 = level - Y[0];
    double g = -t0 / X[0], f = 0;
    // The supports of the largest positive and negative residuals.
    double A = X[0], D = t0, H = -X[0], E = -t0;
    for (int k = count - 1; k >= 1; --k) {
        const double t = level - Y[k], x = X[k];
        // A residual beyond f replaces the support on its side, and g is set so that both supports
        // deviate equally. For level 0, X = {1, 2}, Y = {1, 4}: g starts at 1, sample 1 has r =
        // -2, and g becomes 5/3, leaving residuals 2/3 and -2/3.
        const double r = t + g * x;
        if (r > f) {
            A = x;
            D = t;
            g = (E - t) / (x - H);
            f = t + x * g;
        } else if (-r > f) {
            H = -x;
            E = -t;
            g = (-t - D) / (A + x);
            f = D + A * g;
        }
    }
    slope = g;
    return true;
}

bool FitSlopeThroughLevel(double& slope, double level, const double* X, const double* Y, int count)
{
    if (count <= 0)
        return false;
    double xx = 0, xy = 0;
    for (int i = 0; i < count; ++i) {
        xx += X[i] * X[i];
        xy += X[i] * (Y[i] - level);
    }
    if (xx == 0)
        return false;
    slope = xy / xx;
    return true;
}

bool FitSamples(double& slope, double& level, const double* X, const double* Y, int count, int kind)
{
    // level is written only by kind 0; kinds 1 and 2 read it as the fixed level, so the caller
    // must set it for them.
    switch (kind) {
    case 0:
        return FitSlopeIntercept(slope, level, X, Y, count);
    case 1:
        return FitSlopeMinimax(slope, level, X, Y, count);
    case 2:
        return FitSlopeThroughLevel(slope, level, X, Y, count);
    default:
        return false;
    }
}

bool FitLineDirection(DEVORU2& direction, const DEVORU2* points, int count)
{
    if (!points || count < 2)
        return false;
    double cx = 0, cy = 0;
    for (int i = 0; i < count; ++i) {
        cx += points[i].x;
        cy += points[i].y;
    }
    cx /= count;
    cy /= count;
    double sxx = 0, syy = 0, sxy = 0;
    for (int i = 0; i < count; ++i) {
        const double dx = points[i].x - cx, dy = points[i].y - cy;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    // The second moments' two eigenvalues differ by root; equal ones (a
    // circle or a single point) give no axis.
    const double half = (sxx - syy) / 2;
    const double root = std::sqrt(half * half + sxy * sxy);
    // The threshold scales with the total spread, so the units of the points do not matter. The
    // negated form rejects NaN too.
    if (!(root > 1e-12 * (sxx + syy)) || !(sxx + syy > 0))
        return false;
    // Half the angle of the doubled moments is the axis of largest spread. Points (0,0) and (1,1)
    // give sxx = syy = sxy = 0.5, so atan2(1, 0) / 2 is 45 degrees.
    const double angle = std::atan2(2 * sxy, sxx - syy) / 2;
    double x = std::cos(angle), y = std::sin(angle);
    if (x < 0 || (x == 0 && y < 0)) {
        x = -x;
        y = -y;
    }
    direction = DEVORU2(x, y);
    return true;
}
