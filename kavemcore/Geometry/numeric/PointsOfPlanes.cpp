// Points that fit a set of planes best.
#include "Geometry/numeric/PointsOfPlanes.h"

#include "Geometry/numeric/DenseSolvers.h"
#include "Geometry/base/LinearSystems.h"
#include "Geometry/base/MatrixN.h"
#include "Geometry/base/Search.h"
#include "Geometry/numeric/Selection.h"
#include "Geometry/base/SmallArray.h"
#include "Geometry/numeric/fits/SphereMeetingLines.h"
#include "Geometry/numeric/fits/SphereMeetingPlanes.h"
#include "Geometry/numeric/fits/TwoUnknowns.h"

#include <algorithm>
#include <cmath>
#include <vector>

POINT_RESULT LeastSquaresPointOfPlanes(const PLANE* planes, int count)
{
    POINT_RESULT result;
    if (!planes || count < 3)
        return result;
    MATRIX_N matrix(static_cast<unsigned>(count), 3);
    std::vector<double> b(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const PLANE& p = planes[i];
        matrix.rows[i][0] = p.normal.x;
        matrix.rows[i][1] = p.normal.y;
        matrix.rows[i][2] = p.normal.z;
        b[static_cast<size_t>(i)] = -p.d;
    }
    double x[3];
    if (SolveLeastSquares(matrix, b.data(), count, x, 3)) {
        result.point = DEVORU(x[0], x[1], x[2]);
        result.valid = true;
    }
    return result;
}

bool SolvePlaneIntersection(DEVORU* out, const PLANE* planes, int n)
{
    const POINT_RESULT result = LeastSquaresPointOfPlanes(planes, n);
    if (!result.valid || !out)
        return false;
    *out = result.point;
    return true;
}

namespace {

POINT_RESULT pointOf(const SPHERE_RESULT& sphere)
{
    POINT_RESULT result;
    if (sphere.valid) {
        result.point = sphere.centre;
        result.valid = true;
    }
    return result;
}

double component(const DEVORU& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

}  // namespace

POINT_RESULT MinimaxPointOfPlanes(const PLANE* planes, int count)
{
    return count < 0 ? POINT_RESULT() : pointOf(MinimalSphereMeetingPlanes(planes, static_cast<unsigned>(count)));
}

POINT_RESULT MinimaxPointOfLines(const LINE3* lines, int count)
{
    return count < 0 ? POINT_RESULT() : pointOf(MinimalSphereMeetingLines(lines, static_cast<unsigned>(count)));
}

POINT_RESULT NearestPointToLines(const LINE3* lines, int count)
{
    POINT_RESULT result;
    if (!lines || count < 2)
        return result;
    const int rows = 3 * count;
    MATRIX_N matrix(static_cast<unsigned>(rows), 3);
    std::vector<double> b(static_cast<size_t>(rows));
    for (int i = 0; i < count; ++i) {
        const DEVORU& e = lines[i].direction;
        const DEVORU& p = lines[i].point;
        double* r0 = matrix.rows[3 * i];
        double* r1 = matrix.rows[3 * i + 1];
        double* r2 = matrix.rows[3 * i + 2];
        r0[0] = e.y;
        r0[1] = -e.x;
        r0[2] = 0;
        b[3 * i] = e.y * p.x - e.x * p.y;
        r1[0] = e.z;
        r1[1] = 0;
        r1[2] = -e.x;
        b[3 * i + 1] = e.z * p.x - e.x * p.z;
        r2[0] = 0;
        r2[1] = e.z;
        r2[2] = -e.y;
        b[3 * i + 2] = e.z * p.y - e.y * p.z;
    }
    double x[3];
    if (SolveLinearSystem(matrix, b.data(), rows, x, 3) && std::isfinite(x[0]) && std::isfinite(x[1]) &&
        std::isfinite(x[2])) {
        result.point = DEVORU(x[0], x[1], x[2]);
        result.valid = true;
    }
    return result;
}

POINT_RESULT L1PointOfPlanesWithIndices(const PLANE* planes, int n, int indices[3])
{
    POINT_RESULT result;
    if (!planes || n <= 2)
        return result;
    int current = 0;
    double largest = 0;
    for (int i = 0; i < n; ++i)
        for (int axis = 0; axis < 3; ++axis)
            if (std::fabs(component(planes[i].normal, axis)) > largest) {
                largest = std::fabs(component(planes[i].normal, axis));
                current = i;
            }
    if (largest == 0)
        return result;

    SMALL_ARRAY<unsigned char, 80> used;
    used.resize(n);
    for (int i = 0; i < n; ++i)
        used.data[i] = 0;
    SMALL_ARRAY<DEVORU, 40> rows;
    rows.resize(n);
    SMALL_ARRAY<double, 80> work;
    work.resize(2 * n);
    double* along = work.data;
    double* weights = work.data + n;
    for (int pass = 0; pass < n; ++pass) {
        used.data[current] = 1;
        // The other planes as lines within the current one, the dominant
        // coordinate of its normal eliminated.
        const PLANE& c = planes[current];
        const int axis = PlaneDominantAxis(c.normal);
        const int keep0 = axis == 0 ? 1 : 0, keep1 = axis == 2 ? 1 : 2;
        const double pivot = component(c.normal, axis);
        for (int j = 0; j < n; ++j) {
            const PLANE& q = planes[j];
            const double a = component(q.normal, axis) / pivot;
            rows.data[j] = j == current ? DEVORU(0, 0, 0)
                                        : DEVORU(component(q.normal, keep0) - a * component(c.normal, keep0),
                                                 component(q.normal, keep1) - a * component(c.normal, keep1),
                                                 q.d - a * c.d);
        }
        int first = 0, second = 0;
        if (!SolveTwoUnknownsL1(rows.data, n, first, second).valid)
            return result;
        const LINE3_RESULT line = PlanesIntersectionLine(planes[first], planes[second]);
        if (!line.valid)
            return result;
        for (int j = 0; j < n; ++j) {
            const double slope = planes[j].normal | line.line.direction;
            weights[j] = std::fabs(slope);
            along[j] = slope != 0 ? ((planes[j].normal | line.line.point) + planes[j].d) / slope : 0;
        }
        const INDEX_RESULT median = WeightedQuantileLocal(along, n, weights, n, 0.5);
        if (!median.valid)
            return result;
        if (used.data[median.index]) {
            result = PlanesIntersectionPoint(c, planes[first], planes[second]);
            if (result.valid) {
                indices[0] = current;
                indices[1] = first;
                indices[2] = second;
            }
            return result;
        }
        current = median.index;
    }
    return result;
}

POINT_RESULT L1PointOfPlanes(const PLANE* planes, int count)
{
    int indices[3];
    return L1PointOfPlanesWithIndices(planes, count, indices);
}

namespace {

double planeResidual(const PLANE& plane, const DEVORU& x) { return (plane.normal | x) + plane.d; }

double tripleProduct(const DEVORU& a, const DEVORU& b, const DEVORU& c) { return (a & b) | c; }

double lpSumOfPlanes(int kind, const PLANE* planes, int n, const DEVORU& at)
{
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double a = std::fabs(planeResidual(planes[i], at));
        sum += a * SignedRootOfKind(kind, a);
    }
    return sum;
}

// The three planes farthest from a common line, each moved so that its
// residual is r, intersected.
POINT_RESULT intersectShifted(const PLANE* planes, int n, const double* r)
{
    int best[3] = {0, 1, 2};
    double largest = -1;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                const double v = std::fabs(tripleProduct(planes[i].normal, planes[j].normal, planes[k].normal));
                if (v > largest) {
                    largest = v;
                    best[0] = i;
                    best[1] = j;
                    best[2] = k;
                }
            }
    PLANE shifted[3];
    for (int m = 0; m < 3; ++m) {
        shifted[m] = planes[best[m]];
        shifted[m].d -= r[best[m]];
    }
    return PlanesIntersectionPoint(shifted[0], shifted[1], shifted[2]);
}

// Newton steps on the sum of |r_i|^(1 + 1/kind), each halved until it does
// not raise the sum (the searches before stop at about the square root of
// the working precision, or short of the minimum).
void polishPlanesLp(int kind, const PLANE* planes, int n, DEVORU& at)
{
    double value = lpSumOfPlanes(kind, planes, n, at);
    for (int step = 0; step < 100; ++step) {
        LINEAR_SYSTEM3 system{};
        for (int i = 0; i < n; ++i) {
            const double r = planeResidual(planes[i], at);
            if (r == 0)
                return;
            const double f = SignedRootOfKind(kind, r);
            const double curve = f / r;
            const double nc[3] = {planes[i].normal.x, planes[i].normal.y, planes[i].normal.z};
            for (int row = 0; row < 3; ++row) {
                for (int col = 0; col < 3; ++col)
                    system.a[row][col] += curve * nc[row] * nc[col];
                system.a[row][3] -= kind * f * nc[row];
            }
        }
        double dx, dy, dz;
        if (!system.solve(dx, dy, dz))
            return;
        if (!HalvingNewtonStep(at, value, DEVORU(dx, dy, dz),
                               [&](const DEVORU& p) { return lpSumOfPlanes(kind, planes, n, p); }))
            return;
    }
}

double integerPower(double x, int k)
{
    double p = 1;
    for (int i = 0; i < k; ++i)
        p *= x;
    return p;
}

// Four planes: the signed roots of the optimal residuals are proportional
// to the null vector lambda of the normals (lambda = 1 for a reference
// plane), so r_i = lambda_i^kind r_ref.
POINT_RESULT lpOfFourPlanes(int kind, const PLANE* p)
{
    int ref = 0;
    double largest = -1;
    for (int m = 0; m < 4; ++m) {
        const double v =
            std::fabs(tripleProduct(p[(m + 1) % 4].normal, p[(m + 2) % 4].normal, p[(m + 3) % 4].normal));
        if (v > largest) {
            largest = v;
            ref = m;
        }
    }
    const PLANE* o[3] = {&p[(ref + 1) % 4], &p[(ref + 2) % 4], &p[(ref + 3) % 4]};
    const double nr[3] = {p[ref].normal.x, p[ref].normal.y, p[ref].normal.z};
    LINEAR_SYSTEM3 nullSystem;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const DEVORU& n = o[col]->normal;
            nullSystem.a[row][col] = row == 0 ? n.x : (row == 1 ? n.y : n.z);
        }
        nullSystem.a[row][3] = -nr[row];
    }
    double lambda[3];
    if (!nullSystem.solve(lambda[0], lambda[1], lambda[2]))
        return POINT_RESULT();
    LINEAR_SYSTEM3 pointSystem;
    for (int m = 0; m < 3; ++m) {
        const double power = integerPower(lambda[m], kind);
        const DEVORU row = o[m]->normal - p[ref].normal * power;
        pointSystem.a[m][0] = row.x;
        pointSystem.a[m][1] = row.y;
        pointSystem.a[m][2] = row.z;
        pointSystem.a[m][3] = -(o[m]->d - power * p[ref].d);
    }
    POINT_RESULT result;
    double x, y, z;
    if (!pointSystem.solve(x, y, z))
        return result;
    result.point = DEVORU(x, y, z);
    result.valid = true;
    polishPlanesLp(kind, p, 4, result.point);
    return result;
}

double dot5(const double* a, const double* b)
{
    double s = 0;
    for (int i = 0; i < 5; ++i)
        s += a[i] * b[i];
    return s;
}

bool unit5(double* v)
{
    const double length = std::sqrt(dot5(v, v));
    if (!(length > 0))
        return false;
    for (int i = 0; i < 5; ++i)
        v[i] /= length;
    return true;
}

// v minus its components along the first count orthonormal vectors.
void orthogonalise5(double* v, double (*basis)[5], int count)
{
    for (int b = 0; b < count; ++b) {
        const double s = dot5(v, basis[b]);
        for (int i = 0; i < 5; ++i)
            v[i] -= s * basis[b][i];
    }
}

// Five planes: the null space of the normals is two-dimensional; the
// optimal residuals come from the dual search over it.
POINT_RESULT lpOfFivePlanes(int kind, const PLANE* p)
{
    const POINT_RESULT start = LeastSquaresPointOfPlanes(p, 5);
    if (!start.valid)
        return start;
    double basis[5][5];
    for (int i = 0; i < 5; ++i) {
        basis[0][i] = p[i].normal.x;
        basis[1][i] = p[i].normal.y;
        basis[2][i] = p[i].normal.z;
    }
    for (int c = 0; c < 3; ++c) {
        const double before = std::sqrt(dot5(basis[c], basis[c]));
        orthogonalise5(basis[c], basis, c);
        if (!(std::sqrt(dot5(basis[c], basis[c])) >= 1e-9 * before) || !unit5(basis[c]))
            return POINT_RESULT();
    }
    double largest = 0, size = 0;
    for (int i = 0; i < 5; ++i) {
        const double r = planeResidual(p[i], start.point);
        basis[3][i] = -r;
        largest = std::max(largest, std::fabs(r));
        size = std::max(size, std::fabs(p[i].d) + std::fabs(p[i].normal.x * start.point.x) +
                                  std::fabs(p[i].normal.y * start.point.y) + std::fabs(p[i].normal.z * start.point.z));
    }
    if (largest <= 1e-13 * size)
        return start;
    orthogonalise5(basis[3], basis, 3);
    if (!unit5(basis[3]))
        return start;
    // The second null direction: the unit vector with the largest part
    // outside the other four.
    double bestLength = -1;
    for (int e = 0; e < 5; ++e) {
        double v[5] = {0, 0, 0, 0, 0};
        v[e] = 1;
        orthogonalise5(v, basis, 4);
        const double length = dot5(v, v);
        if (length > bestLength) {
            bestLength = length;
            for (int i = 0; i < 5; ++i)
                basis[4][i] = v[i];
        }
    }
    orthogonalise5(basis[4], basis, 4);
    if (!unit5(basis[4]))
        return start;
    const double offsets[5] = {p[0].d, p[1].d, p[2].d, p[3].d, p[4].d};
    double r[5];
    if (!LpResidualsOnNullSpace(kind, offsets, basis[3], basis[4], 5, r))
        return POINT_RESULT();
    POINT_RESULT result = intersectShifted(p, 5, r);
    if (result.valid)
        polishPlanesLp(kind, p, 5, result.point);
    return result;
}

// sum |r_i|^(1 + 1/kind) at base + t direction.
class PlanesLpLineObjective : public REAL_FUNCTION {
public:
    PlanesLpLineObjective(const PLANE* planes_, int n_, int kind_, const DEVORU& base_, const DEVORU& direction_)
        : planes(planes_), n(n_), kind(kind_), base(base_), direction(direction_)
    {
    }
    double value(double t) override { return lpSumOfPlanes(kind, planes, n, base + direction * t); }

private:
    const PLANE* planes;
    int n, kind;
    DEVORU base, direction;
};

POINT_RESULT lpOfPlanesByDescent(int kind, const PLANE* p, int n)
{
    POINT_RESULT result = LeastSquaresPointOfPlanes(p, n);
    if (!result.valid)
        return result;
    DEVORU& at = result.point;
    double step = 0, largestOffset = 0;
    for (int i = 0; i < n; ++i) {
        step = std::max(step, std::fabs(planeResidual(p[i], at)));
        largestOffset = std::max(largestOffset, std::fabs(p[i].d));
    }
    if (largestOffset > 1e6 * step)
        return result;
    const double stop = 1e-8 * step;
    DEVORU previous(0, 0, 0);
    for (int pass = 0; pass < 50; ++pass) {
        DEVORU g(0, 0, 0);
        for (int i = 0; i < n; ++i)
            g = g + p[i].normal * SignedRootOfKind(kind, planeResidual(p[i], at));
        if (g.x == 0 && g.y == 0 && g.z == 0)
            break;
        DEVORU d = g * -1.0;
        d.setLength(1);
        DEVORU s = d * 2.0 + previous;
        s.setLength(1);
        previous = d;
        PlanesLpLineObjective objective(p, n, kind, at, s);
        const double t = BrentMinimize(0, step, objective, stop);
        if (!std::isfinite(t))
            break;
        at = at + s * t;
        if (t < stop)
            break;
        step = (t + step) / 2;
    }
    polishPlanesLp(kind, p, n, at);
    return result;
}

}  // namespace

POINT_RESULT LpPointOfPlanes(int kind, const PLANE* planes, int count)
{
    if (!planes || count < 3 || (kind != 3 && kind != 5 && kind != 7 && kind != 9))
        return POINT_RESULT();
    if (count == 3)
        return PlanesIntersectionPoint(planes[0], planes[1], planes[2]);
    if (count == 4)
        return lpOfFourPlanes(kind, planes);
    if (count == 5)
        return lpOfFivePlanes(kind, planes);
    return lpOfPlanesByDescent(kind, planes, count);
}

POINT_RESULT PointOfPlanesP43(const PLANE* planes, int count) { return LpPointOfPlanes(3, planes, count); }
POINT_RESULT PointOfPlanesP65(const PLANE* planes, int count) { return LpPointOfPlanes(5, planes, count); }
POINT_RESULT PointOfPlanesP87(const PLANE* planes, int count) { return LpPointOfPlanes(7, planes, count); }
POINT_RESULT PointOfPlanesP109(const PLANE* planes, int count) { return LpPointOfPlanes(9, planes, count); }
