/*
 * Solves more equations than unknowns, each DEVORU standing for x * u + y * v + z = 0, in three
 * senses: least squares, least sum of absolute residuals, and least sum of |residual|^(1 +
 * 1/kind). The absolute fit moves from one pivot equation to the next and also reports the two
 * equations that fix its answer. The power fit picks its method by the number of equations: an
 * intersection for two, a closed formula for three, a one-dimensional search over residual
 * directions for four, and descent for more. Least squares supplies the starting point for four or
 * more, and Newton steps refine what the searches find. Invalid results carry the point (0, 0).
 */
#include "Geometry/numeric/fits/TwoUnknowns.h"

#include "Geometry/numeric/DenseSolvers.h"
#include "Geometry/base/LinearSystems.h"
#include "Geometry/base/MatrixN.h"
#include "Geometry/base/Roots.h"
#include "Geometry/base/Search.h"
#include "Geometry/numeric/Selection.h"
#include "Geometry/base/SmallArray.h"

#include <algorithm>
#include <cmath>
#include <vector>

POINT2_RESULT SolveTwoUnknownsL2(const DEVORU* equations, int n)
{
    POINT2_RESULT result{DEVORU2(0, 0), 0};
    if (n <= 1 || !equations)
        return result;
    // One row per equation, with z moved to the right-hand side, hence its minus sign.
    MATRIX_N matrix(static_cast<unsigned>(n), 2);
    std::vector<double> rhs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        matrix.rows[i][0] = equations[i].x;
        matrix.rows[i][1] = equations[i].y;
        rhs[static_cast<size_t>(i)] = -equations[i].z;
    }
    double x[2];
    if (!SolveLeastSquares(matrix, rhs.data(), n, x, 2))
        return result;
    result.point = DEVORU2(x[0], x[1]);
    result.valid = 1;
    return result;
}

namespace {

double residual(const DEVORU& e, double u, double v) { return e.x * u + e.y * v + e.z; }

double sumAbsResiduals(const DEVORU* equations, int n, double u, double v)
{
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += std::fabs(residual(equations[i], u, v));
    return sum;
}

// The line of all (u, v) at which this equation's residual equals shift; shift 0 gives the
// equation itself.
LINE2 equationLine(const DEVORU& e, double shift) { return LINE2(DEVORU2(e.x, e.y), e.z - shift); }

// The signed kind-th root and the even (kind + 1)-th root of |x|.
double signedRoot(int kind, double x)
{
    // Kind 9 falls under default, as does any other number that arrives through SignedRootOfKind,
    // which does not check it.
    switch (kind) {
    case 3:
        return SignedCubeRoot(x);
    case 5:
        return SignedFifthRoot(x);
    case 7:
        return SignedSeventhRoot(x);
    default:
        return SignedNinthRoot(x);
    }
}

double evenRoot(int kind, double x)
{
    // kind + 1 is the exponent dual to p = 1 + 1/kind: for kind 3, p is 4/3 and its dual 4, as 3/4
    // + 1/4 = 1.
    switch (kind) {
    case 3:
        return FourthRoot(x);
    case 5:
        return SignedSixthRoot(x);
    case 7:
        return EighthRoot(x);
    default:
        return SignedTenthRoot(x);
    }
}

double power(double x, int k)
{
    // Plain multiplication keeps the sign of x for odd k and gives a non-negative result for even
    // k. Both are relied on: residuals use kind, norms use kind + 1.
    double p = 1;
    for (int i = 0; i < k; ++i)
        p *= x;
    return p;
}

// |r|^(1 + 1/kind).
double lpTerm(int kind, double r)
{
    // For kind 3 a residual of -8 counts 8 * 2 = 16.
    const double a = std::fabs(r);
    return a * signedRoot(kind, a);
}

// Pair walk for few equations: from the pivot, the exact solution with
// every other equation; the best by sum of |residual| names the next pivot.
POINT2_RESULT l1ByPairs(const DEVORU* e, int n, int pivot, int& first, int& second)
{
    POINT2_RESULT result{DEVORU2(0, 0), 0};
    SMALL_ARRAY<unsigned char, 80> visited;
    visited.resize(n);
    for (int i = 0; i < n; ++i)
        visited.data[i] = 0;
    // best lives across pivots, so the walk moves on only when some pair lowers the sum strictly.
    double best = 1e300;
    for (;;) {
        visited.data[pivot] = 1;
        const DEVORU& p = e[pivot];
        int bestJ = -1;
        for (int j = 0; j < n; ++j) {
            const DEVORU& q = e[j];
            // Zero for equations with parallel coefficients, the pivot paired with itself among
            // them; such a pair fixes no point.
            const double det = p.x * q.y - q.x * p.y;
            if (det == 0)
                continue;
            // Cramer's rule for the two equations. p = (1,0,-2) and q = (0,1,-3) have det = 1 and
            // give u = 2, v = 3.
            const double u = (p.y * q.z - q.y * p.z) / det;
            const double v = (q.x * p.z - p.x * q.z) / det;
            const double sum = sumAbsResiduals(e, n, u, v);
            if (sum < best) {
                best = sum;
                bestJ = j;
                result = POINT2_RESULT{DEVORU2(u, v), 1};
                first = pivot;
                second = j;
            }
        }
        // Ends when no partner improved the sum or when the best one has already served as pivot,
        // which bounds the walk to n pivots. first and second are written only together with a
        // valid result.
        if (bestJ < 0 || visited.data[bestJ])
            return result;
        pivot = bestJ;
    }
}

// Weighted-median descent: along the pivot equation every other equation
// has a root weighted by its slope there; the weighted median of the roots
// minimises the sum along that line and names the next pivot.
POINT2_RESULT l1ByMedians(const DEVORU* e, int n, int pivot, int& first, int& second)
{
    POINT2_RESULT result{DEVORU2(0, 0), 0};
    SMALL_ARRAY<unsigned char, 80> visited;
    visited.resize(n);
    for (int i = 0; i < n; ++i)
        visited.data[i] = 0;
    // One block for both lists: roots in the first n entries, weights in the last n.
    SMALL_ARRAY<double, 80> work;
    work.resize(2 * n);
    double* roots = work.data;
    double* weights = work.data + n;
    for (;;) {
        visited.data[pivot] = 1;
        const DEVORU& p = e[pivot];
        // The unknown with the larger pivot coefficient is eliminated, so the divisions below use
        // the larger of the two.
        const bool eliminateV = std::fabs(p.y) >= std::fabs(p.x);
        for (int j = 0; j < n; ++j) {
            const DEVORU& q = e[j];
            double slope, root = 0;
            if (eliminateV) {
                // Putting the pivot's v into q leaves slope * u plus a constant. With p =
                // (0,1,-1), so v = 1, and q = (2,1,-5), slope is 2 and root 2, and indeed 2 * 2 +
                // 1 - 5 = 0.
                slope = q.x - (p.x / p.y) * q.y;
                if (slope != 0)
                    root = ((p.z / p.y) * q.y - q.z) / slope;
            } else {
                slope = q.y - (p.y / p.x) * q.x;
                if (slope != 0)
                    root = ((p.z / p.x) * q.x - q.z) / slope;
            }
            roots[j] = root;
            // The pivot's own residual stays 0 along its line, so it gets no say. Equations
            // parallel to it have slope 0 and drop out the same way, with the placeholder root 0.
            weights[j] = j == pivot ? 0 : std::fabs(slope);
        }
        const INDEX_RESULT median = WeightedQuantileLocal(roots, n, weights, n, 0.5);
        if (!median.valid)
            return result;
        // An equation not yet used becomes the next pivot. Each pass marks one, so there are at
        // most n passes before a visited median ends the descent.
        if (!visited.data[median.index]) {
            pivot = median.index;
            continue;
        }
        // The median root is the unknown that was kept; the pivot equation then yields the other
        // one.
        const double w = roots[median.index];
        if (eliminateV)
            result.point = DEVORU2(w, -(p.x * w + p.z) / p.y);
        else
            result.point = DEVORU2(-(p.y * w + p.z) / p.x, w);
        result.valid = 1;
        first = pivot;
        second = median.index;
        return result;
    }
}

}  // namespace

POINT2_RESULT SolveTwoUnknownsL1(const DEVORU* equations, int n, int& first, int& second)
{
    POINT2_RESULT result{DEVORU2(0, 0), 0};
    if (n <= 1 || !equations)
        return result;
    // Starts from the equation holding the largest coefficient in absolute value, the earliest on
    // a tie. If all coefficients are 0, no equation involves an unknown and there is nothing to
    // solve.
    int pivot = 0;
    double largest = 0;
    for (int i = 0; i < n; ++i) {
        if (std::fabs(equations[i].x) > largest) {
            largest = std::fabs(equations[i].x);
            pivot = i;
        }
        if (std::fabs(equations[i].y) > largest) {
            largest = std::fabs(equations[i].y);
            pivot = i;
        }
    }
    if (largest == 0)
        return result;
    // A pivot in the pair walk sums n residuals for up to n candidates, work that grows with n
    // squared, so it is kept for up to 18 equations.
    return n <= 18 ? l1ByPairs(equations, n, pivot, first, second) : l1ByMedians(equations, n, pivot, first, second);
}

POINT2_RESULT SolveTwoUnknownsL1Simple(const DEVORU* equations, int n)
{
    int first = 0, second = 0;
    return SolveTwoUnknownsL1(equations, n, first, second);
}

namespace {

// Sum |r_i|^(1 + 1/kind) at base + t direction.
class LP_LINE_OBJECTIVE : public REAL_FUNCTION {
public:
    LP_LINE_OBJECTIVE(const DEVORU* equations_, int n_, int kind_, const DEVORU2& base_, const DEVORU2& direction_)
        : equations(equations_), n(n_), kind(kind_), base(base_), direction(direction_)
    {
    }
    double value(double t) override
    {
        const double u = base.x + t * direction.x, v = base.y + t * direction.y;
        double sum = 0;
        for (int i = 0; i < n; ++i)
            sum += lpTerm(kind, residual(equations[i], u, v));
        return sum;
    }

private:
    // Borrowed, not copied: the equations must outlive the objective, which here exists only for
    // one line search.
    const DEVORU* equations;
    int n, kind;
    DEVORU2 base, direction;
};

// c . w / ||w||_(kind + 1) over the null-space directions
// w = (1 - |x|) z1 + x z2 of m coefficient columns, x in [-1, 1]. Its least
// value is minus the least p-norm of the residuals.
class LP_DUAL_OBJECTIVE : public REAL_FUNCTION {
public:
    LP_DUAL_OBJECTIVE(const double* offsets_, int m_, int kind_, const double* z1_, const double* z2_)
        : offsets(offsets_), m(m_), kind(kind_), z1(z1_), z2(z2_)
    {
    }
    // x = -1 gives -z2, 0 gives z1 and 1 gives z2, so the range sweeps from -z2 through z1 to z2.
    double w(double x, int i) const { return (1 - std::fabs(x)) * z1[i] + x * z2[i]; }
    double value(double x) override
    {
        double dot = 0, sum = 0;
        for (int i = 0; i < m; ++i) {
            const double wi = w(x, i);
            dot += offsets[i] * wi;
            sum += power(wi, kind + 1);
        }
        // Numerator and root both scale with w, so the length of w does not matter and w is never
        // normalised.
        return dot / evenRoot(kind, sum);
    }

private:
    const double* offsets;
    int m, kind;
    const double *z1, *z2;
};

// The two equations whose coefficient rows are farthest from parallel,
// shifted so that their residuals are r, solved exactly.
POINT2_RESULT solveBestPair(const DEVORU* e, int n, const double* r)
{
    // Once its residuals are known, any two non-parallel equations fix the point; the largest
    // determinant gives the best-conditioned pair. Starting largest at -1 means the first pair is
    // taken even when its determinant is 0.
    int bestI = 0, bestJ = 1;
    double largest = -1;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const double det = std::fabs(e[i].x * e[j].y - e[i].y * e[j].x);
            if (det > largest) {
                largest = det;
                bestI = i;
                bestJ = j;
            }
        }
    return IntersectLines2D(equationLine(e[bestI], r[bestI]), equationLine(e[bestJ], r[bestJ]));
}

POINT2_RESULT lpOfThree(int kind, const DEVORU* e)
{
    // The signed roots of the optimal residuals lie along z = a x b.
    const double z[3] = {e[1].x * e[2].y - e[2].x * e[1].y, e[2].x * e[0].y - e[0].x * e[2].y,
                         e[0].x * e[1].y - e[1].x * e[0].y};
    // z is perpendicular to both coefficient columns, so z . r must equal z . c; with r_i = t *
    // z_i^kind this gives t = dot / sum. For kind 3 and equations (1,0,0), (0,1,0), (1,1,-2): z =
    // (-1,-1,1), dot = -2, sum = 3, r = (2/3, 2/3, -2/3), and the point is (2/3, 2/3).
    double dot = 0, sum = 0;
    for (int i = 0; i < 3; ++i) {
        dot += z[i] * e[i].z;
        sum += power(z[i], kind + 1);
    }
    // All three products vanish when the coefficient rows are mutually parallel, and then t has no
    // value.
    if (sum == 0)
        return POINT2_RESULT{DEVORU2(0, 0), 0};
    const double t = dot / sum;
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = t * power(z[i], kind);
    return solveBestPair(e, 3, r);
}

double det3(double a0, double a1, double a2, double b0, double b1, double b2, double c0, double c1, double c2)
{
    return a0 * (b1 * c2 - b2 * c1) - a1 * (b0 * c2 - b2 * c0) + a2 * (b0 * c1 - b1 * c0);
}

void scaleToUnit(double* w, int n)
{
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += w[i] * w[i];
    // A zero vector is left unchanged instead of being divided by 0.
    const double length = std::sqrt(sum);
    if (length > 0)
        for (int i = 0; i < n; ++i)
            w[i] /= length;
}

double lpSum(int kind, const DEVORU* e, int n, const DEVORU2& at)
{
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += lpTerm(kind, residual(e[i], at.x, at.y));
    return sum;
}

// Newton steps on sum |r_i|^(1 + 1/kind), each halved until it does not
// raise the sum: the searches before stop at about the square root of the
// working precision, or short of the minimum.
void polishLp(int kind, const DEVORU* e, int n, DEVORU2& at)
{
    double value = lpSum(kind, e, n, at);
    for (int step = 0; step < 100; ++step) {
        double g0 = 0, g1 = 0, h00 = 0, h01 = 0, h11 = 0;
        for (int i = 0; i < n; ++i) {
            const double r = residual(e[i], at.x, at.y);
            // The second derivative has a negative power of |r| and is unbounded at r = 0, so the
            // point reached so far is kept.
            if (r == 0)
                return;
            const double f = signedRoot(kind, r);
            const double curve = f / r;  // |r|^(1/kind - 1)
            g0 += f * e[i].x;
            g1 += f * e[i].y;
            h00 += curve * e[i].x * e[i].x;
            h01 += curve * e[i].x * e[i].y;
            h11 += curve * e[i].y * e[i].y;
        }
        // The gradient carries the factor p, the Hessian p / kind.
        const LINEAR_SYSTEM2 system{{{h00, h01, -kind * g0}, {h01, h11, -kind * g1}}};
        double du, dv;
        if (!system.solve(du, dv))
            return;
        if (!HalvingNewtonStep(at, value, DEVORU2(du, dv), [&](const DEVORU2& p) { return lpSum(kind, e, n, p); }))
            return;
    }
}

double dot4(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

// w minus its components along the orthonormal q1 and q2.
void removeComponents(double* w, const double* q1, const double* q2)
{
    const double s1 = dot4(w, q1), s2 = dot4(w, q2);
    for (int i = 0; i < 4; ++i)
        w[i] -= s1 * q1[i] + s2 * q2[i];
}

POINT2_RESULT lpOfFour(int kind, const DEVORU* e)
{
    // The least-squares residual spans, with z2, the null space of the
    // coefficient columns; with z1 = minus it, the directions of the search
    // are those on which c . w is negative, and the objective has one
    // minimum there.
    const POINT2_RESULT start = SolveTwoUnknownsL2(e, 4);
    if (!start.valid)
        return start;
    // Gram-Schmidt on the two coefficient columns: q1 and q2 become an orthonormal basis of what u
    // and v can change in the four residuals.
    double q1[4] = {e[0].x, e[1].x, e[2].x, e[3].x};
    double q2[4] = {e[0].y, e[1].y, e[2].y, e[3].y};
    scaleToUnit(q1, 4);
    const double along = dot4(q2, q1);
    for (int i = 0; i < 4; ++i)
        q2[i] -= along * q1[i];
    scaleToUnit(q2, 4);

    // Residuals at rounding level: the least-squares point is exact.
    double z1[4], largest = 0, size = 0;
    for (int i = 0; i < 4; ++i) {
        z1[i] = -residual(e[i], start.point.x, start.point.y);
        largest = std::max(largest, std::fabs(z1[i]));
        const double terms = std::fabs(e[i].x * start.point.x) + std::fabs(e[i].y * start.point.y);
        size = std::max(size, std::fabs(e[i].z) + terms);
    }
    // Measured against the size of the terms that make up the residuals. Normalising a z1 that is
    // only rounding noise would give the search a meaningless direction.
    if (largest <= 1e-13 * size)
        return start;
    // In exact arithmetic z1 is already perpendicular to both columns; this takes out what
    // rounding left, before scaling can enlarge it.
    removeComponents(z1, q1, q2);
    scaleToUnit(z1, 4);
    // z2: the four-dimensional cross product of the columns and z1.
    double z2[4];
    const int keep[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
    for (int i = 0; i < 4; ++i) {
        // Row i is left out of its own 3 by 3 determinant and the signs alternate, which makes z2
        // perpendicular to q1, q2 and z1.
        const int* k = keep[i];
        const double d = det3(q1[k[0]], q1[k[1]], q1[k[2]], q2[k[0]], q2[k[1]], q2[k[2]], z1[k[0]], z1[k[1]], z1[k[2]]);
        z2[i] = i % 2 ? -d : d;
    }
    removeComponents(z2, q1, q2);
    scaleToUnit(z2, 4);
    const double offsets[4] = {e[0].z, e[1].z, e[2].z, e[3].z};
    double r[4];
    if (!LpResidualsOnNullSpace(kind, offsets, z1, z2, 4, r))
        return POINT2_RESULT{DEVORU2(0, 0), 0};
    POINT2_RESULT result = solveBestPair(e, 4, r);
    if (result.valid)
        polishLp(kind, e, 4, result.point);
    return result;
}

POINT2_RESULT lpByDescent(int kind, const DEVORU* e, int n)
{
    const POINT2_RESULT start = SolveTwoUnknownsL2(e, n);
    if (!start.valid)
        return start;
    DEVORU2 at = start.point;
    double largestResidual = 0, largestOffset = 0;
    for (int i = 0; i < n; ++i) {
        largestResidual = std::max(largestResidual, std::fabs(residual(e[i], at.x, at.y)));
        largestOffset = std::max(largestOffset, std::fabs(e[i].z));
    }
    // With residuals below a millionth of the largest offset the least-squares point is returned
    // as it stands: offsets up to 5 with residuals under 5e-6, for example.
    if (largestOffset > 1e6 * largestResidual)
        return start;
    double step = largestResidual;
    const double stop = 1e-8 * largestResidual;
    DEVORU2 previous(0, 0);
    for (int pass = 0; pass < 50; ++pass) {
        // Gradient of the sum without its constant factor 1 + 1/kind, which does not matter
        // because only the direction is used.
        DEVORU2 g(0, 0);
        for (int i = 0; i < n; ++i) {
            const double f = signedRoot(kind, residual(e[i], at.x, at.y));
            g.x += f * e[i].x;
            g.y += f * e[i].y;
        }
        if (g.x == 0 && g.y == 0)
            break;
        DEVORU2 d = -g;
        d.setLength(1);
        // Two parts of the new unit descent direction to one part of the last one, which damps
        // zigzagging. In the first pass previous is zero, so s equals d. previous stores d, not
        // the blended s.
        DEVORU2 s = 2 * d + previous;
        s.setLength(1);
        previous = d;
        LP_LINE_OBJECTIVE objective(e, n, kind, at, s);
        const double t = BrentMinimize(0, step, objective, stop);
        // Tested before at moves, so a failed search leaves the last good point.
        if (!std::isfinite(t))
            break;
        at += t * s;
        if (t < stop)
            break;
        // The next search range ends halfway between the step taken and the old limit: a limit of
        // 4 with t = 1 becomes 2.5.
        step = (t + step) / 2;
    }
    polishLp(kind, e, n, at);
    return POINT2_RESULT{at, 1};
}

}  // namespace

POINT2_RESULT SolveTwoUnknownsLp(int kind, const DEVORU* equations, int n)
{
    const POINT2_RESULT invalid{DEVORU2(0, 0), 0};
    // Only these four kinds have matching root functions above; any other would silently be
    // treated as 9 there.
    if (n <= 1 || !equations || (kind != 3 && kind != 5 && kind != 7 && kind != 9))
        return invalid;
    POINT2_RESULT result;
    if (n == 2)
        result = IntersectLines2D(equationLine(equations[0], 0), equationLine(equations[1], 0));
    else if (n == 3)
        result = lpOfThree(kind, equations);
    else if (n == 4)
        result = lpOfFour(kind, equations);
    else
        result = lpByDescent(kind, equations, n);
    // Replaces whatever point a failed method left behind by the common invalid result.
    return result.valid ? result : invalid;
}

POINT2_RESULT SolveTwoUnknownsP43(const DEVORU* equations, int n) { return SolveTwoUnknownsLp(3, equations, n); }
POINT2_RESULT SolveTwoUnknownsP65(const DEVORU* equations, int n) { return SolveTwoUnknownsLp(5, equations, n); }
POINT2_RESULT SolveTwoUnknownsP87(const DEVORU* equations, int n) { return SolveTwoUnknownsLp(7, equations, n); }
POINT2_RESULT SolveTwoUnknownsP109(const DEVORU* equations, int n) { return SolveTwoUnknownsLp(9, equations, n); }

double SignedRootOfKind(int kind, double x) { return signedRoot(kind, x); }

bool LpResidualsOnNullSpace(int kind, const double* offsets, const double* z1, const double* z2, int m,
                            double* residuals)
{
    LP_DUAL_OBJECTIVE objective(offsets, m, kind, z1, z2);
    // Only the direction matters here. The residuals follow from it below by the same formula as
    // for three equations, dot / sum * w^kind, which is unchanged when w is rescaled.
    const double x = BrentMinimize(-1, 1, objective, 1e-12);
    double dot = 0, sum = 0;
    for (int i = 0; i < m; ++i) {
        const double wi = objective.w(x, i);
        dot += offsets[i] * wi;
        sum += power(wi, kind + 1);
    }
    // Rejects a zero direction and NaN alike before the division; residuals is then left
    // unwritten.
    if (!(sum > 0))
        return false;
    for (int i = 0; i < m; ++i)
        residuals[i] = dot / sum * power(objective.w(x, i), kind);
    return true;
}
