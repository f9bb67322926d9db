/*
 * Grows a support of up to five points until its cylinder holds the whole set, then lets a search
 * over axis directions compete with that answer. Both routes rest on one reduction: for a fixed
 * direction the best cylinder is the smallest circle around the points projected along it, so only
 * the direction has to be searched. Four- and five-point supports start from the best pair
 * direction, and their Newton refinements only propose a direction, which is kept when its circle
 * is smaller. Throughout, an axis travels with its squared radius r2, and 1e300 marks the lack of
 * a usable one.
 */
#include "Geometry/numeric/space/EnclosingCylinder.h"

#include "Geometry/numeric/DenseSolvers.h"
#include "Geometry/base/MatrixN.h"
#include "Geometry/numeric/plane/EnclosingCircles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

double squaredLength(const DEVORU& v) { return v | v; }

bool finite(const DEVORU& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The radius-0 axis along the segment a-b ((0, 0, 1) for equal points).
LINE3 lineAxis(const DEVORU& a, const DEVORU& b)
{
    // Equal points leave no direction to normalise, hence the test for a zero vector after
    // setLength and the fixed axis in its place.
    DEVORU d = b - a;
    d.setLength(1);
    if (d.x == 0 && d.y == 0 && d.z == 0)
        d = DEVORU(0, 0, 1);
    return LINE3{d, (a + b) * 0.5};
}

bool contains(const int* list, int count, int value)
{
    for (int i = 0; i < count; ++i)
        if (list[i] == value)
            return true;
    return false;
}

// u, v perpendicular to the unit direction d.
void perpendicularBasis(const DEVORU& d, DEVORU& u, DEVORU& v)
{
    u = d.orthogonal();
    v = d & u;
}

// Solves the rows x (rows + 1) augmented block in place; false, with x
// untouched, when it is singular.
bool solveAugmented(std::vector<double>& block, int rows, double* x)
{
    return SolveSquareAugmented(block.data(), static_cast<int>(block.size()), rows, rows + 1, x, rows);
}

// The axis along the unit direction d through the centre of the smallest
// circle around the projected points, and the squared radius that holds
// every point; false when no finite circle comes out.
bool axisAlong(const DEVORU& d, const DEVORU* p, int n, std::vector<DEVORU2>& work, LINE3& axis, double& r2)
{
    DEVORU u, v;
    perpendicularBasis(d, u, v);
    // The caller's buffer is resized and refilled here, so one vector serves many directions
    // without a new allocation each time.
    work.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        work[static_cast<size_t>(i)] = DEVORU2(u | p[i], v | p[i]);
    const CIRCLE2 circle = MinimalEnclosingCircle(work.data(), n);
    if (!circle.valid)
        return false;
    // The radius is measured again from the projected points instead of taken from the circle, so
    // that rounding in the circle cannot leave a point outside r2. On failure neither axis nor r2
    // is written.
    double worst = 0;
    for (const DEVORU2& q : work) {
        const double dx = q.x - circle.centre.x, dy = q.y - circle.centre.y;
        worst = std::max(worst, dx * dx + dy * dy);
    }
    if (!std::isfinite(worst))
        return false;
    // The centre is turned back into space with u and v alone; its component along d is 0, which
    // is as good as any other point of the axis.
    axis = LINE3{d, u * circle.centre.x + v * circle.centre.y};
    r2 = worst;
    return true;
}

// Walks the direction downhill over the sphere: steps of a shrinking angle
// towards eight turning headings, until a step of 1e-11 radians gains
// nothing.
void descendDirection(const DEVORU* p, int n, std::vector<DEVORU2>& work, LINE3& axis, double& r2)
{
    constexpr double kTurn = std::numbers::pi / 4;
    // The axis and r2 must belong together on entry, because r2 is the value to beat. The step
    // halves after each round without a gain, so from 0.05 it takes 33 such rounds to fall below
    // 1e-11; the cap of 4000 rounds bounds a long run of tiny gains.
    double step = 0.05, heading = 0;
    for (int moves = 0; step > 1e-11 && moves < 4000; ++moves) {
        DEVORU u, v;
        // The basis is rebuilt each round because a successful step has moved the direction it
        // must be perpendicular to.
        perpendicularBasis(axis.direction, u, v);
        bool better = false;
        for (int k = 0; k < 8 && !better; ++k) {
            const double a = heading + k * kTurn;
            // Turns the direction by the angle step towards heading a in the u, v plane. The first
            // heading that lowers r2 is taken, without comparing the rest of the eight.
            DEVORU d = axis.direction * std::cos(step) + (u * std::cos(a) + v * std::sin(a)) * std::sin(step);
            d.setLength(1);
            LINE3 trial;
            double t2 = 0;
            if (finite(d) && axisAlong(d, p, n, work, trial, t2) && t2 < r2) {
                axis = trial;
                r2 = t2;
                better = true;
            }
        }
        if (!better)
            step *= 0.5;
        // Shifts the fan of headings by about 27.8 degrees, a fraction of the 45 between them, so
        // a retry at a smaller step looks in new directions.
        heading += 0.61803398875 * kTurn;
    }
}

// The thinnest cylinder found from directions spread over the sphere and
// the directions between extreme points, the best few walked downhill;
// taken when thinner than the r2 given.
void searchDirections(const DEVORU* p, int n, LINE3& axis, double& r2)
{
    std::vector<DEVORU> directions;
    // An r2 of 1e300 means the caller has no valid axis, so its direction must not be used as a
    // start.
    if (r2 < 1e300)
        directions.push_back(axis.direction);
    constexpr int kSpread = 500;  // a spiral over the upper half sphere
    // Half the sphere is enough, since d and -d describe the same axis. z runs evenly from 0.001
    // to 0.999, which gives equal areas, while phi advances by the golden angle, about 137.5
    // degrees, to keep neighbours apart.
    for (int i = 0; i < kSpread; ++i) {
        const double z = (i + 0.5) / kSpread;
        const double rho = std::sqrt(1 - z * z), phi = i * std::numbers::pi * (3 - std::sqrt(5.0));
        directions.push_back(DEVORU(rho * std::cos(phi), rho * std::sin(phi), z));
    }
    DEVORU centre(0, 0, 0);
    for (int i = 0; i < n; ++i)
        centre = centre + p[i];
    centre = centre * (1.0 / n);
    std::vector<int> extremes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        extremes[static_cast<size_t>(i)] = i;
    // Up to 16 points farthest from the centroid supply pair directions, at most 16 * 15 / 2 = 120
    // of them. The cap keeps the number of pairs from growing with the square of n.
    const int kept = std::min(n, 16);
    std::partial_sort(extremes.begin(), extremes.begin() + kept, extremes.end(), [&](int a, int b) {
        return squaredLength(p[a] - centre) > squaredLength(p[b] - centre);
    });
    for (int i = 1; i < kept; ++i)
        for (int j = 0; j < i; ++j) {
            DEVORU d = p[extremes[static_cast<size_t>(i)]] - p[extremes[static_cast<size_t>(j)]];
            // Duplicate points give a zero difference, which has no direction.
            if (squaredLength(d) > 0) {
                d.setLength(1);
                directions.push_back(d);
            }
        }

    std::vector<DEVORU2> work;
    struct Start {
        double r2;
        LINE3 axis;
    };
    std::vector<Start> starts;
    for (const DEVORU& d : directions) {
        Start s{0, {}};
        if (finite(d) && axisAlong(d, p, n, work, s.axis, s.r2))
            starts.push_back(s);
    }
    // Sorting first by the radius before any descent spends the costly walks on the 12 most
    // promising starts. With no start at all the loop below does nothing and the given axis and r2
    // stay.
    const size_t walked = std::min<size_t>(starts.size(), 12);
    std::partial_sort(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(walked), starts.end(),
                      [](const Start& a, const Start& b) { return a.r2 < b.r2; });
    for (size_t i = 0; i < walked; ++i) {
        descendDirection(p, n, work, starts[i].axis, starts[i].r2);
        // The gain must exceed one part in 1e12, so rounding noise does not replace an equally
        // good support answer.
        if (starts[i].r2 < r2 * (1 - 1e-12)) {
            axis = starts[i].axis;
            r2 = starts[i].r2;
        }
    }
}

}  // namespace

void CylinderOfThreePoints(const int* support, const DEVORU* points, LINE3& axis, double& r2)
{
    // support holds indices into points. The three points must not all coincide, because the
    // direction is divided by the length of the longest side.
    const DEVORU &p = points[support[0]], &r = points[support[1]], &q = points[support[2]];
    const double t = squaredLength(p - r), s = squaredLength(r - q), o = squaredLength(q - p);
    // The axis runs parallel to the longest side through the midpoint of another side, so it lies
    // halfway between the longest side and the opposite point. For p = (0, 0, 0), r = (4, 0, 0), q
    // = (1, 2, 0) the squares are t = 16, s = 13, o = 5; the axis passes through (0.5, 1, 0) along
    // x and r2 = 1 for all three.
    if (t >= s && t >= o) {
        axis = LINE3{(p - r) * (1 / std::sqrt(t)), (p + q) * 0.5};
        r2 = axis.distance2(q);
    } else if (s >= o) {
        axis = LINE3{(r - q) * (1 / std::sqrt(s)), (p + r) * 0.5};
        r2 = axis.distance2(p);
    } else {
        axis = LINE3{(p - q) * (1 / std::sqrt(o)), (p + r) * 0.5};
        r2 = axis.distance2(r);
    }
}

bool TryCylinderDirection(const int* support, int supportCount, const DEVORU* points, int, const DEVORU& a,
                          const DEVORU& b, LINE3& axis, double& r2)
{
    DEVORU d = a & b;
    d.setLength(1);
    // Parallel a and b have a zero cross product and so propose no direction.
    if (!finite(d) || squaredLength(d) == 0)
        return false;
    DEVORU u, v;
    perpendicularBasis(d, u, v);
    SMALL_DEVORU2_ARRAY projected;
    projected.resize(supportCount);
    for (int i = 0; i < supportCount; ++i)
        projected.data[i] = DEVORU2(u | points[support[i]], v | points[support[i]]);
    const CIRCLE2 circle = MinimalEnclosingCircle(projected.data, supportCount);
    const double rho2 = circle.radius * circle.radius;
    // The strict comparison is what protects the refinements: a Newton run that diverged or
    // reached a worse point is refused here, and axis and r2 stay as they were. NaN fails the test
    // too. The circle covers the support points alone, not the whole set.
    if (!circle.valid || !std::isfinite(rho2) || !(rho2 < r2))
        return false;
    axis = LINE3{d, u * circle.centre.x + v * circle.centre.y};
    r2 = rho2;
    return true;
}

void RefineCylinderFourPoints(const int* support, int supportCount, const DEVORU* points, int count, LINE3& axis,
                              double& r2)
{
    // f, the support point farthest from the axis, is the origin of the
    // cross-section; g points to the centre with |g| = 1/r, t = d x g.
    int farthest = 0;
    // Taking the farthest point as origin makes its own condition hold by itself, as q = 0 gives
    // (0 - 1)^2 + 0 = 1, which leaves three point conditions instead of four.
    for (int i = 1; i < supportCount; ++i)
        if (axis.distance2(points[support[i]]) > axis.distance2(points[support[farthest]]))
            farthest = i;
    const DEVORU& f = points[support[farthest]];
    const double h = axis.distance2(f);
    if (!(h > 0))
        return;
    // The vector from f to the axis has length sqrt(h), so dividing by h gives |g| = 1 / sqrt(h) =
    // 1/r. A large |g| therefore means a thin cylinder.
    DEVORU g = (axis.project(f) - f) * (1 / h);
    DEVORU t = axis.direction & g;
    DEVORU q[3];
    for (int i = 0, k = 0; i < supportCount && k < 3; ++i)
        if (i != farthest)
            q[k++] = points[support[i]] - f;

    // Multipliers: two for g . t = 0 and |g| = |t|, three for the points.
    double multipliers[5] = {0, 0, 0, 0, 0};
    {
        // Sets the gradient of the Lagrangian (|g|^2 + |t|^2) / 2 + mu1 g . t + mu2 (|g|^2 -
        // |t|^2) / 2 + sum lambda_k X_k to zero: six equations, g above t, for five multipliers.
        // Newton needs such a start because its Jacobian contains the multipliers.
        MATRIX_N start(6, 5);
        const DEVORU columns[5][2] = {{t, g},
                                      {g, t * -1.0},
                                      {q[0] * ((g | q[0]) - 1), q[0] * (t | q[0])},
                                      {q[1] * ((g | q[1]) - 1), q[1] * (t | q[1])},
                                      {q[2] * ((g | q[2]) - 1), q[2] * (t | q[2])}};
        for (int c = 0; c < 5; ++c) {
            const double column[6] = {columns[c][0].x, columns[c][0].y, columns[c][0].z,
                                      columns[c][1].x, columns[c][1].y, columns[c][1].z};
            for (int row = 0; row < 6; ++row)
                start.rows[row][c] = column[row];
        }
        const double rhs[6] = {-g.x, -g.y, -g.z, -t.x, -t.y, -t.z};
        SolveLinearSystem(start, rhs, 6, multipliers, 5);
    }

    std::vector<double> block(11 * 12);
    // At most nine solves; a run that has not converged by then still has its direction tried
    // below.
    for (int solve = 0; solve < 9; ++solve) {
        const double mu1 = multipliers[0], mu2 = multipliers[1];
        double V[3], R[3], X[3];
        DEVORU gradG = g + t * mu1 + g * mu2, gradT = t + g * mu1 - t * mu2;
        double residual = 0;
        for (int k = 0; k < 3; ++k) {
            // Measured from f in units of r, point k has the cross-section coordinates g . q and t
            // . q, and the centre lies at (1, 0). So V^2 + R^2 = 1, that is X = 0, says the point
            // is on the cylinder.
            V[k] = (g | q[k]) - 1;
            R[k] = t | q[k];
            X[k] = (R[k] * R[k] + V[k] * V[k] - 1) / 2;
            residual += X[k] * X[k];
            gradG = gradG + q[k] * (multipliers[2 + k] * V[k]);
            gradT = gradT + q[k] * (multipliers[2 + k] * R[k]);
        }
        if (residual < 1e-24 && squaredLength(gradG) + squaredLength(gradT) < 1e-18)
            break;

        // The linearised conditions in z = (g, t, mu1, mu2, lambda1..3),
        // solved for the next z: J z_next = J z - F.
        const double z[11] = {g.x, g.y, g.z, t.x, t.y, t.z, mu1, mu2, multipliers[2], multipliers[3], multipliers[4]};
        const double F[11] = {gradG.x, gradG.y, gradG.z, gradT.x, gradT.y, gradT.z,
                              g | t,   ((g | g) - (t | t)) / 2, X[0], X[1], X[2]};
        double J[11][11] = {};
        const double gc[3] = {g.x, g.y, g.z}, tc[3] = {t.x, t.y, t.z};
        for (int a = 0; a < 3; ++a) {
            // Rows and columns follow the order of z: 0-2 for g, 3-5 for t, 6 and 7 for mu1 and
            // mu2, 8-10 for the points. The matrix is symmetric, since it is the second derivative
            // of the Lagrangian; a changed term needs its mirror changed as well.
            J[a][a] = 1 + mu2;
            J[3 + a][3 + a] = 1 - mu2;
            J[a][3 + a] = mu1;
            J[3 + a][a] = mu1;
            J[a][6] = tc[a];
            J[a][7] = gc[a];
            J[3 + a][6] = gc[a];
            J[3 + a][7] = -tc[a];
            J[6][a] = tc[a];
            J[6][3 + a] = gc[a];
            J[7][a] = gc[a];
            J[7][3 + a] = -tc[a];
        }
        for (int k = 0; k < 3; ++k) {
            const double qc[3] = {q[k].x, q[k].y, q[k].z};
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) {
                    // The curvature of X_k is q q^T in g and again in t, with no mixed part,
                    // weighted by the point's multiplier.
                    J[a][b] += multipliers[2 + k] * qc[a] * qc[b];
                    J[3 + a][3 + b] += multipliers[2 + k] * qc[a] * qc[b];
                }
                J[a][8 + k] = V[k] * qc[a];
                J[3 + a][8 + k] = R[k] * qc[a];
                J[8 + k][a] = V[k] * qc[a];
                J[8 + k][3 + a] = R[k] * qc[a];
            }
        }
        // The solver works in the block itself, so every entry is written again for each solve: 11
        // rows of 12, the right-hand side last.
        for (int row = 0; row < 11; ++row) {
            double rhs = -F[row];
            for (int col = 0; col < 11; ++col) {
                block[static_cast<size_t>(row * 12 + col)] = J[row][col];
                rhs += J[row][col] * z[col];
            }
            block[static_cast<size_t>(row * 12 + 11)] = rhs;
        }
        double next[11];
        // A singular system ends the loop with the last g and t still intact.
        if (!solveAugmented(block, 11, next))
            break;
        g = DEVORU(next[0], next[1], next[2]);
        t = DEVORU(next[3], next[4], next[5]);
        for (int m = 0; m < 5; ++m)
            multipliers[m] = next[6 + m];
    }
    // g and t span the cross-section, so their cross product is the axis direction. Centre and
    // radius are worked out afresh from the support points, so small errors in |g| or in the
    // multipliers do not reach the result.
    TryCylinderDirection(support, supportCount, points, count, g, t, axis, r2);
}

namespace {

// The augmented Newton block of one solve over z = (y, w, mu): J and
// J z - F, from the point gradients, the constraint gradients h1 and h2,
// the stationarity G and the constraints c1 and c2.
void CylinderNewtonBlock(std::vector<double>& block, int n, const double y[7], const double w[5], const double mu[2],
                         const double G[7], const double grads[5][7], const double Y[5], const double h1[7],
                         const double h2[7], double c1, double c2, const int* support, const DEVORU* points)
{
    // Seven for y, n for w and two for mu, in that order; with n = 5 the block is 14 rows of 15.
    // The caller must have sized block for size * (size + 1) entries, and z and F below have room
    // for n up to 5.
    const int size = n + 9;
    std::vector<double> J(static_cast<size_t>(size * size), 0.0);
    auto at = [&](int row, int col) -> double& { return J[static_cast<size_t>(row * size + col)]; };
    // d G / d y: -diag(1, 1, 0, 1, 1, 1, 0) + sum w^2/2 Hess Y_k + mu1 Hess h1 + mu2 Hess h2.
    const double objectiveDiagonal[7] = {1, 1, 0, 1, 1, 1, 0};
    const double h2Diagonal[7] = {-1, -1, 0, 1, 1, 1, 0};
    for (int i = 0; i < 7; ++i)
        at(i, i) += -objectiveDiagonal[i] + mu[1] * h2Diagonal[i];
    // h1 = n1 . n2 is y0 y4 + y1 y5, since n1.x = 0, so its second derivative couples just these
    // two pairs.
    at(0, 4) += mu[0];
    at(4, 0) += mu[0];
    at(1, 5) += mu[0];
    at(5, 1) += mu[0];
    for (int k = 0; k < n; ++k) {
        const DEVORU& p = points[support[k]];
        const double u[3] = {p.y, p.z, 1}, v[4] = {p.x, p.y, p.z, 1};
        const double s = w[k] * w[k];  // w^2/2 times the Hessian's factor 2
        // Y_k = a^2 + b^2 - 1, where a depends on y0 to y2 and b on y3 to y6 alone, so its Hessian
        // splits into the two blocks 2 u u^T and 2 v v^T.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                at(i, j) += s * u[i] * u[j];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                at(3 + i, 3 + j) += s * v[i] * v[j];
        for (int i = 0; i < 7; ++i) {
            // G contains w^2/2 grad Y, whose derivative in w is w grad Y, while row 7 + k is w Y /
            // 2 and has half of that as its derivative in y. The matrix is therefore not
            // symmetric.
            at(i, 7 + k) = w[k] * grads[k][i];
            at(7 + k, i) = w[k] / 2 * grads[k][i];
        }
        at(7 + k, 7 + k) = Y[k] / 2;
    }
    for (int i = 0; i < 7; ++i) {
        at(i, 7 + n) = h1[i];
        at(i, 8 + n) = h2[i];
        at(7 + n, i) = h1[i];
        at(8 + n, i) = h2[i];
    }
    double z[14], F[14];
    for (int i = 0; i < 7; ++i) {
        z[i] = y[i];
        F[i] = G[i];
    }
    for (int k = 0; k < n; ++k) {
        z[7 + k] = w[k];
        F[7 + k] = w[k] * Y[k] / 2;
    }
    z[7 + n] = mu[0];
    z[8 + n] = mu[1];
    F[7 + n] = c1;
    F[8 + n] = c2;
    for (int row = 0; row < size; ++row) {
        double rhs = -F[row];
        for (int col = 0; col < size; ++col) {
            block[static_cast<size_t>(row * (size + 1) + col)] = at(row, col);
            rhs += at(row, col) * z[col];
        }
        block[static_cast<size_t>(row * (size + 1) + size)] = rhs;
    }
}

}  // namespace

void RefineCylinderFivePoints(const int* support, int supportCount, const DEVORU* points, int count, LINE3& axis,
                              double& r2)
{
    // Unknowns y = (n1.y, n1.z, c1, n2.x, n2.y, n2.z, c2) with n1.x = 0; a
    // point is inside when (n1 . p + c1)^2 + (n2 . p + c2)^2 <= 1.
    const int n = supportCount;
    const DEVORU& d = axis.direction;
    const double r = std::sqrt(r2);
    // r is divided by below, and the local arrays hold five points at most.
    if (!(r > 0) || n > 5)
        return;
    // n1 is perpendicular to d with length 1/r and no x part; a d along x would make the general
    // formula 0 / 0. Fixing n1.x = 0 removes the freedom to turn n1 and n2 together about the
    // axis, which changes no cylinder and would leave the Newton system singular.
    DEVORU n1 = (d.y == 0 && d.z == 0) ? DEVORU(0, 1 / r, 0)
                                       : DEVORU(0, d.z, -d.y) * (1 / std::sqrt((d.y * d.y + d.z * d.z) * r2));
    DEVORU n2 = n1 & d;
    // With c = -(n . axis point), n . p + c is the offset from the axis in units of r, so a^2 +
    // b^2 is the squared distance over r2: below 1 inside, 1 on the surface.
    double y[7] = {n1.y, n1.z, -(n1 | axis.point), n2.x, n2.y, n2.z, -(n2 | axis.point)};

    // Per point: the gradient of Y_k = a^2 + b^2 - 1 over y.
    auto state = [&](double grads[5][7], double Y[5]) {
        for (int k = 0; k < n; ++k) {
            const DEVORU& p = points[support[k]];
            const double a = y[0] * p.y + y[1] * p.z + y[2];
            const double b = y[3] * p.x + y[4] * p.y + y[5] * p.z + y[6];
            Y[k] = a * a + b * b - 1;
            const double g[7] = {2 * a * p.y, 2 * a * p.z, 2 * a, 2 * b * p.x, 2 * b * p.y, 2 * b * p.z, 2 * b};
            for (int i = 0; i < 7; ++i)
                grads[k][i] = g[i];
        }
    };
    // N is the gradient of (|n1|^2 + |n2|^2) / 2. Both lengths are 1/r, so making this large makes
    // the cylinder thin; h1 keeps n1 and n2 perpendicular and h2 keeps them equally long.
    auto constraintGradients = [&](double h1[7], double h2[7], double N[7]) {
        const double g1[7] = {y[4], y[5], 0, 0, y[0], y[1], 0};
        const double g2[7] = {-y[0], -y[1], 0, y[3], y[4], y[5], 0};
        const double gn[7] = {y[0], y[1], 0, y[3], y[4], y[5], 0};
        for (int i = 0; i < 7; ++i) {
            h1[i] = g1[i];
            h2[i] = g2[i];
            N[i] = gn[i];
        }
    };

    // Start multipliers: lambda_k and the two constraint multipliers from
    // sum lambda_k grad Y_k + mu1 grad h1 + mu2 grad h2 = grad objective.
    double grads[5][7], Y[5], h1[7], h2[7], N[7];
    state(grads, Y);
    constraintGradients(h1, h2, N);
    double lambda[7] = {0, 0, 0, 0, 0, 0, 0};
    {
        MATRIX_N start(7, n + 2);
        for (int i = 0; i < 7; ++i) {
            for (int k = 0; k < n; ++k)
                start.rows[i][k] = grads[k][i];
            start.rows[i][n] = h1[i];
            start.rows[i][n + 1] = h2[i];
        }
        SolveLinearSystem(start, N, 7, lambda, n + 2);
    }
    // Each product vanishes when its point lies on the cylinder or carries no weight. When all of
    // them do at the start, the given axis is kept and no Newton step is made.
    double slack = 0;
    for (int k = 0; k < n; ++k)
        slack += std::fabs(Y[k] * lambda[k]);
    if (slack < 1e-12)
        return;
    double w[5], mu[2] = {lambda[n], lambda[n + 1]};
    // Writing lambda as w^2/2 keeps the weights from going negative, as holding points inside
    // requires; lambda = 0.5 becomes w = 1. A point starting at w = 0 has the row Y_k/2 * w = 0
    // and stays without weight while Y_k is not 0.
    for (int k = 0; k < n; ++k)
        w[k] = lambda[k] > 0 ? std::sqrt(2 * lambda[k]) : 0;

    const int size = n + 9;
    std::vector<double> block(static_cast<size_t>(size * (size + 1)));
    for (int solve = 0; solve < 40; ++solve) {
        state(grads, Y);
        constraintGradients(h1, h2, N);
        // Stationarity of -|n|^2/2 + sum w_k^2/2 Y_k + mu1 h1 + mu2 h2.
        double G[7];
        double gradient = 0, complementarity = 0;
        for (int i = 0; i < 7; ++i) {
            G[i] = -N[i] + mu[0] * h1[i] + mu[1] * h2[i];
            for (int k = 0; k < n; ++k)
                G[i] += w[k] * w[k] / 2 * grads[k][i];
            gradient += G[i] * G[i];
        }
        // w_k Y_k / 2 = 0 is the derivative in w_k: a point either touches the cylinder or does
        // not hold it. This lets the solve work with five points of which some lie strictly
        // inside.
        for (int k = 0; k < n; ++k)
            complementarity += (w[k] * Y[k] / 2) * (w[k] * Y[k] / 2);
        const double c1 = y[0] * y[4] + y[1] * y[5];
        const double c2 = (y[3] * y[3] + y[4] * y[4] + y[5] * y[5] - y[0] * y[0] - y[1] * y[1]) / 2;
        if (gradient < 1e-24 && complementarity < 1e-18 && c1 * c1 + c2 * c2 < 1e-18)
            break;

        CylinderNewtonBlock(block, n, y, w, mu, G, grads, Y, h1, h2, c1, c2, support, points);
        double next[14];
        if (!solveAugmented(block, size, next))
            break;
        for (int i = 0; i < 7; ++i)
            y[i] = next[i];
        for (int k = 0; k < n; ++k)
            w[k] = next[7 + k];
        mu[0] = next[7 + n];
        mu[1] = next[8 + n];
    }
    // n2 was set to n1 x d, so n2 x n1 points along d again. All support points are circled anew,
    // including those that lost their weight in the solve.
    TryCylinderDirection(support, supportCount, points, count, DEVORU(y[3], y[4], y[5]), DEVORU(0, y[0], y[1]), axis,
                         r2);
}

void CylinderOfSupport(const int* support, int supportCount, const DEVORU* points, int count, LINE3& axis,
                       double& r2)
{
    double best = 1e300;
    int defining = 2;
    // Tries the line through each pair as direction: 6 pairs for four points, 10 for five.
    for (int i = 1; i < supportCount; ++i)
        for (int j = 0; j < i; ++j) {
            DEVORU d = points[support[i]] - points[support[j]];
            d.setLength(1);
            DEVORU u, v;
            perpendicularBasis(d, u, v);
            DEVORU2 projected[4];
            int m = 0;
            // Points i and j fall together when projected along their own difference, so i is left
            // out; that is why four slots are enough for five points.
            for (int k = 0; k < supportCount; ++k)
                if (k != i)
                    projected[m++] = DEVORU2(u | points[support[k]], v | points[support[k]]);
            double radius;
            DEVORU2 centre;
            const int on = EnclosingCircleOfFour(projected, m, radius, centre);
            if (radius < best) {
                best = radius;
                defining = on;
                axis = LINE3{d, u * centre.x + v * centre.y};
            }
        }
    // r2 must be set before the refinements, which have to beat it.
    r2 = best * best;
    if (supportCount == 5)
        RefineCylinderFivePoints(support, supportCount, points, count, axis, r2);
    else if (defining == 3)
        RefineCylinderFourPoints(support, supportCount, points, count, axis, r2);
}

LINE3_RESULT MinimalEnclosingCylinder(const DEVORU* p, int n, double& radius)
{
    LINE3_RESULT result;
    if (n <= 0 || !p)
        return result;
    // One bad coordinate would spread NaN through the comparisons below, so the whole set is
    // refused first.
    for (int i = 0; i < n; ++i)
        if (!finite(p[i]))
            return result;
    if (n == 1 || n == 2) {
        result.line = lineAxis(p[0], p[n - 1]);
        result.valid = true;
        radius = 0;
        return result;
    }
    // The starting triangle is made wide: the point farthest from the origin, the point farthest
    // from that one, then the point farthest from the line through both.
    int i0 = 0;
    for (int i = 1; i < n; ++i)
        if (squaredLength(p[i]) > squaredLength(p[i0]))
            i0 = i;
    int i1 = 0;
    double farthest = 0;
    for (int i = 0; i < n; ++i)
        if (squaredLength(p[i] - p[i0]) > farthest) {
            farthest = squaredLength(p[i] - p[i0]);
            i1 = i;
        }
    if (farthest == 0) {
        result.line = lineAxis(p[0], p[0]);
        result.valid = true;
        radius = 0;
        return result;
    }
    const DEVORU e = p[i1] - p[i0];
    int i2 = 0;
    double off = 0;
    // The squared cross product is the squared height over the line times |e|^2; |e|^2 is the same
    // for every point, so comparing needs no division.
    for (int i = 0; i < n; ++i)
        if (squaredLength((p[i] - p[i0]) & e) > off) {
            off = squaredLength((p[i] - p[i0]) & e);
            i2 = i;
        }
    int support[5] = {i0, i1, i2, 0, 0};
    int m = 3;
    bool supported = true;
    LINE3 axis;
    double r2 = 0;
    if (off > 0)
        CylinderOfThreePoints(support, p, axis, r2);
    // off is 0 for collinear points. r2 can also round to 0 for nearly collinear ones, and the
    // growth test in the loop relies on a positive r2.
    if (off == 0 || r2 == 0) {
        result.line = lineAxis(p[i0], p[i1]);
        result.valid = true;
        radius = 0;
        return result;
    }

    for (;;) {
        int j = 0;
        double worst = 0;
        for (int i = 0; i < n; ++i) {
            const double d = axis.distance2(p[i]);
            if (d > worst) {
                worst = d;
                j = i;
            }
        }
        // The farthest point decides: if it is within one part in 1e12 of r2, so are the others.
        // If it already belongs to the support, adding it again would bring nothing new, so the
        // search stops there too.
        if (worst < r2 * 1.000000000001 || contains(support, m, j))
            break;

        // The new support: j and the old points outside the growing
        // candidate, nested as for enclosing spheres.
        int next[5] = {j, 0, 0, 0, 0};
        int size = 1;
        LINE3 candidate = axis;
        double s2 = 0;
        // Captures candidate and s2 by reference, so each test sees the cylinder as it has grown
        // so far.
        const auto outside = [&](int index) { return candidate.distance2(p[index]) > s2; };
        // With support {s0, s1, s2} the first pass builds {j, s1, s0}. If s2 is outside that, the
        // second starts with {j, s2, s0}, goes on to {j, s2, s1} if s1 is outside, and to {j, s2,
        // s1, s0} if s0 is outside as well. The size tests let the first three points in
        // unchecked, as there is no candidate to test against yet.
        for (int k = 1; k < m; ++k) {
            if (size >= 3 && !outside(support[k]))
                continue;
            next[1] = support[k];
            size = 2;
            for (int k2 = 0; k2 < k; ++k2) {
                if (size >= 3 && !outside(support[k2]))
                    continue;
                next[2] = support[k2];
                size = 3;
                CylinderOfThreePoints(next, p, candidate, s2);
                for (int k3 = 0; k3 < k2; ++k3) {
                    if (!outside(support[k3]))
                        continue;
                    next[3] = support[k3];
                    size = 4;
                    CylinderOfSupport(next, 4, p, n, candidate, s2);
                    for (int l = 0; l < k3; ++l) {
                        if (!outside(support[l]))
                            continue;
                        next[4] = support[l];
                        size = 5;
                        CylinderOfSupport(next, 5, p, n, candidate, s2);
                    }
                }
            }
        }
        // The radius has to rise from round to round, since the new support must also hold a point
        // the old cylinder missed; insisting on it keeps the loop from cycling. A NaN s2 ends the
        // search as well.
        if (!(size >= 3 && s2 > r2)) {
            supported = false;  // the support search broke down
            break;
        }
        for (int s = 0; s < 5; ++s)
            support[s] = next[s];
        // Entries of next beyond size may be left over from an abandoned larger support; m marks
        // how many count.
        m = size;
        axis = candidate;
        r2 = s2;
    }
    // The support search may stop early or in a local minimum: its answer,
    // made to hold every point, competes with a search over directions.
    if (supported) {
        // The loop may stop with points slightly or clearly outside, so r2 is raised to the
        // farthest one before it is compared with the direction search.
        for (int i = 0; i < n; ++i)
            r2 = std::max(r2, axis.distance2(p[i]));
        // CylinderOfSupport yields an infinite r2 when no pair gives a circle below 1e300; such an
        // answer is dropped here.
        if (!std::isfinite(r2))
            supported = false;
    }
    // Any finite cylinder from the direction search beats this value, and it tells that search not
    // to start from the axis.
    if (!supported)
        r2 = 1e300;
    // Three points already have their cylinder in closed form, so the search is left to larger
    // sets.
    if (n > 3)
        searchDirections(p, n, axis, r2);
    // Still 1e300 means neither route gave a cylinder; the result stays invalid and radius
    // unwritten.
    if (!(r2 < 1e300))
        return result;
    result.line = axis;
    result.valid = true;
    radius = std::sqrt(r2);
    return result;
}
