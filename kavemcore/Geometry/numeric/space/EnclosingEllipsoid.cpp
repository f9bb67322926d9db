// Small-volume enclosing ellipsoid by a growing support of up to nine
// points.
#include "Geometry/numeric/space/EnclosingEllipsoid.h"

#include "Geometry/numeric/DenseSolvers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

constexpr double rootHalf = 0.7071067811865475;
constexpr int maxSupport = 9;

MATRIX FromColumns(const DEVORU& a, const DEVORU& b, const DEVORU& c)
{
    return MATRIX(a.x, b.x, c.x, a.y, b.y, c.y, a.z, b.z, c.z);
}

double Value(const NORMALISING_MAP& map, const DEVORU& p) { return SquaredLength((map.m | p) + map.shift); }

// An invalid map holds no point, so a failed or not yet built candidate makes the next support
// entry count as outside, and ExtendChain goes on to place it.
bool Inside(const NORMALISING_MAP& map, const DEVORU& p) { return map.valid && Value(map, p) < ellipsoidInsideBound; }

// Four points spanning a volume among count positions (at(i) the point at
// position i): the one farthest from position 0, the one farthest from it,
// the one farthest from their line, the one farthest from the plane of the
// three. The last two must reach 1e-18 |Q1 - Q0|^2 (squared cross product,
// squared distance). Maxima start at 0 and take only greater values.
template <class AT>
bool ChooseFour(int count, const AT& at, int chosen[4])
{
    auto farthest = [&](auto measure) {
        int best = -1;
        double most = 0;
        for (int i = 0; i < count; ++i) {
            if (std::find(chosen, chosen + 4, i) != chosen + 4)
                continue;
            const double v = measure(at(i));
            if (v > most) {
                most = v;
                best = i;
            }
        }
        return std::make_pair(best, most);
    };
    std::fill(chosen, chosen + 4, -1);
    const DEVORU first = at(0);
    const int q0 = farthest([&](const DEVORU& p) { return SquaredLength(p - first); }).first;
    chosen[0] = q0 < 0 ? 0 : q0;
    const DEVORU p0 = at(chosen[0]);
    const auto q1 = farthest([&](const DEVORU& p) { return SquaredLength(p - p0); });
    if (q1.first < 0)
        return false;
    chosen[1] = q1.first;
    const DEVORU edge = at(chosen[1]) - p0;
    // q1.second is the squared length of the edge. With an edge of length 10 the threshold is
    // 1e-16, so the fourth point must lie at least 1e-8 from the plane.
    const double threshold = 1e-18 * q1.second;
    const auto q2 = farthest([&](const DEVORU& p) { return SquaredLength((p - p0) & edge); });
    if (q2.first < 0 || !(q2.second >= threshold))
        return false;
    chosen[2] = q2.first;
    DEVORU normal = edge & (at(chosen[2]) - p0);
    normal = normal / abs(normal);
    const auto q3 = farthest([&](const DEVORU& p) {
        const double d = normal | (p - p0);
        return d * d;
    });
    if (q3.first < 0 || !(q3.second >= threshold))
        return false;
    chosen[3] = q3.first;
    return true;
}

// ChooseFour over an index list, the chosen entries swapped to its front
// in the order of choice.
bool ChooseFourOfList(int* indices, int k, const DEVORU* points)
{
    int chosen[4];
    if (!ChooseFour(k, [&](int i) { return points[indices[i]]; }, chosen))
        return false;
    for (int i = 0; i < 4; ++i) {
        std::swap(indices[i], indices[chosen[i]]);
        // The entry that stood at position i has just moved to chosen[i], so a later choice naming
        // i must follow it. With chosen = {2, 0, 1, 3} on the list a b c d, the first swap gives c
        // b a d and turns the second choice from 0 into 2; the result is c a b d.
        for (int j = i + 1; j < 4; ++j)
            if (chosen[j] == i)
                chosen[j] = chosen[i];
    }
    return true;
}

// The map x -> m x + shift inverted: the ellipsoid as the image of the ball
// of radius sqrt 1.5.
ORIENTED_BODY BodyOfMap(const NORMALISING_MAP& map)
{
    ORIENTED_BODY body;
    int flag = 0;
    const MATRIX inverse = MatrixInverse(map.m, flag);
    if (!flag)
        return body;
    const AFFINE_MAP image{inverse, -(inverse | map.shift)};
    const ELLIPSOID e = image.sphereImage(SPHERE{1.2247448713915889, DEVORU(0, 0, 0)});
    body.halfSizes = e.semiAxes;
    body.rotation = e.orientation;
    body.centre = e.centre;
    body.valid = true;
    return body;
}

// S = R^T R with R upper triangular; false when S is not positive definite.
bool UpperCholesky(const double s[3][3], MATRIX& r)
{
    // Only the diagonal and the entries above it are read, so s must be symmetric. For a leading
    // block 4, 2, 2, 5 the first row becomes 2, 1 and the next pivot sqrt(5 - 1 * 1) = 2. On
    // false, r is left partly filled.
    r = MATRIX(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        double d = s[i][i];
        for (int k = 0; k < i; ++k)
            d -= r.m[k][i] * r.m[k][i];
        if (!(d > 0))
            return false;
        r.m[i][i] = std::sqrt(d);
        for (int j = i + 1; j < 3; ++j) {
            double v = s[i][j];
            for (int k = 0; k < i; ++k)
                v -= r.m[k][i] * r.m[k][j];
            r.m[i][j] = v / r.m[i][i];
        }
    }
    return true;
}

// The candidate of a chain of four to nine support points, its list in the
// order the solver left it.
struct CANDIDATE {
    NORMALISING_MAP map;
    int list[maxSupport];
    int count = 0;
};

CANDIDATE BuildCandidate(const int* chain, int count, const DEVORU* points)
{
    CANDIDATE c;
    // The solvers for five and more points reorder the list they are given. The chain must keep
    // its order, since ExtendChain overwrites it by position as the recursion unwinds, so they
    // work on a copy.
    std::copy(chain, chain + count, c.list);
    c.count = count;
    if (count == 4)
        c.map = EllipsoidOfFourPoints(c.list, points);
    else if (count < maxSupport)
        c.map = MinimalEllipsoidThroughPoints(c.list, count, points);
    else
        c.map = EllipsoidOfNinePoints(c.list, points);
    return c;
}

// Extends the chain depth first by the support entries at positions lo ..
// below, each deeper level over the positions below the one placed above
// it. An entry inside the current candidate is skipped; a placed entry's
// subtree yields the candidate that the rest of its level is tested
// against.
void ExtendChain(int* chain, int length, const int* support, int lo, int below, const DEVORU* points,
                 CANDIDATE& current)
{
    // With f in chain[0], lo = 2 and a support of four, p = 2 leads through f s2 s1 to f s2 s1 s0,
    // the first four-point ellipsoid. If s3 lies outside it, f s3 s1 s0 is built; if s2 lies
    // outside that one, f s3 s2 s0 follows, then f s3 s2 s1 and at last the five-point chain with
    // s0.
    for (int p = lo; p < below; ++p) {
        if (Inside(current.map, points[support[p]]))
            continue;
        chain[length] = support[p];
        // Chains of two or three points keep the invalid default map, so the recursion places
        // lower entries untested until four points carry an ellipsoid.
        CANDIDATE next;
        if (length + 1 >= 4)
            next = BuildCandidate(chain, length + 1, points);
        if (length + 1 < maxSupport)
            ExtendChain(chain, length + 1, support, 0, p, points, next);
        current = next;
    }
}

} // namespace

NORMALISING_MAP EllipsoidOfFourPoints(const int* indices, const DEVORU* points)
{
    const DEVORU& p0 = points[indices[0]];
    const DEVORU& p1 = points[indices[1]];
    const DEVORU& p2 = points[indices[2]];
    const DEVORU& p3 = points[indices[3]];
    // In the frame with these columns and the mean as origin the points become (-1, 0, -r), (1, 0,
    // -r), (0, -1, r) and (0, 1, r) with r = sqrt(1/2), a regular tetrahedron. Each has squared
    // length 1 + 1/2, which matches the bound 1.5 of a NORMALISING_MAP.
    const MATRIX a = FromColumns((p1 - p0) * 0.5, (p3 - p2) * 0.5, (p2 + p3 - p0 - p1) * 0.3535533905932738);
    const DEVORU centre = (p0 + p1 + p2 + p3) * 0.25;
    NORMALISING_MAP map;
    int flag = 0;
    const MATRIX m = MatrixInverse(a, flag);
    if (!flag)
        return map;
    map.m = m;
    map.shift = -(m | centre);
    map.valid = true;
    return map;
}

NORMALISING_MAP MinimalEllipsoidThroughPoints(int* indices, int k, const DEVORU* points)
{
    NORMALISING_MAP result;
    // The bounds on k also fit the fixed arrays below: k = 8 gives 7 constraints, 15 unknowns and
    // a 15 by 16 block.
    if (k < 5 || k > 8 || !ChooseFourOfList(indices, k, points))
        return result;
    NORMALISING_MAP frame = EllipsoidOfFourPoints(indices, points);
    if (!frame.valid)
        return result;
    // Moves the origin to the middle of the first two points, which now sit at (-1, 0, 0) and (1,
    // 0, 0). As the first component of u has no constant, the squared length of u is the same at
    // both, so the constraint of point 1 covers point 0 as well and x[0] needs no equation.
    frame.shift.z += rootHalf;
    DEVORU x[8];
    for (int i = 0; i < k; ++i)
        x[i] = (frame.m | points[indices[i]]) + frame.shift;

    // Unknowns: p0..p7 of u = (p0 x + p1 y + p2 z, p3 y + p4 z + p5, p6 z +
    // p7), then one multiplier per point after the first.
    const int constraints = k - 1, n = 8 + constraints;
    // The start is the four-point ellipsoid itself: identity scaling, with -rootHalf taking back
    // the shift made above. The multipliers from z[8] on are solved for below.
    double z[15] = {1, 0, 0, 1, 0, 0, 1, -rootHalf};
    double grad[7][8], c[7];
    auto evaluate = [&]() {
        for (int i = 0; i < constraints; ++i) {
            const DEVORU& q = x[i + 1];
            const double u0 = z[0] * q.x + z[1] * q.y + z[2] * q.z;
            const double u1 = z[3] * q.y + z[4] * q.z + z[5];
            const double u2 = z[6] * q.z + z[7];
            // These are the derivatives of c[i]: u0, u1 and u2 are linear in their own unknowns,
            // and halving |u|^2 - 1.5 cancels the factor 2 of the squares.
            const double g[8] = {u0 * q.x, u0 * q.y, u0 * q.z, u1 * q.y, u1 * q.z, u1, u2 * q.z, u2};
            std::copy(g, g + 8, grad[i]);
            c[i] = (u0 * u0 + u1 * u1 + u2 * u2 - 1.5) / 2;
        }
    };
    auto objectiveGradient = [&](double g[8]) {
        std::fill(g, g + 8, 0.0);
        // The objective is z[0] z[3] z[6], the determinant of the triangular map. A larger
        // determinant means a smaller volume, so its stationary point under the constraints is
        // sought.
        g[0] = z[3] * z[6];
        g[3] = z[0] * z[6];
        g[6] = z[0] * z[3];
    };

    evaluate();
    {
        double rows[8][7], g[8];
        double* rowPointers[8];
        objectiveGradient(g);
        for (int a = 0; a < 8; ++a) {
            for (int i = 0; i < constraints; ++i)
                rows[a][i] = grad[i][a];
            rowPointers[a] = rows[a];
        }
        MATRIX_N matrix(rowPointers, 8, constraints);
        if (!SolveLinearSystem(matrix, g, 8, z + 8, constraints))
            return result;
    }

    for (int step = 0; step <= 9; ++step) {
        double f[15], g[8];
        objectiveGradient(g);
        double cc = 0, gg = 0;
        for (int a = 0; a < 8; ++a) {
            f[a] = g[a];
            for (int i = 0; i < constraints; ++i)
                f[a] -= z[8 + i] * grad[i][a];
            gg += f[a] * f[a];
        }
        for (int i = 0; i < constraints; ++i) {
            f[8 + i] = c[i];
            cc += c[i] * c[i];
        }
        // Both residuals are squared norms. The pass with step 9 only evaluates, so at most nine
        // updates are made and the point reached by then is taken.
        if ((cc < 1e-24 && gg < 1e-18) || step == 9)
            break;
        // The Lagrange system's Jacobian, augmented by -F.
        double block[15 * 16] = {};
        const int columns = n + 1;
        auto at = [&](int r, int col) -> double& { return block[r * columns + col]; };
        at(0, 3) = at(3, 0) = z[6];
        at(0, 6) = at(6, 0) = z[3];
        at(3, 6) = at(6, 3) = z[0];
        for (int i = 0; i < constraints; ++i) {
            const DEVORU& q = x[i + 1];
            const double g0[3] = {q.x, q.y, q.z}, g1[3] = {q.y, q.z, 1}, g2[2] = {q.z, 1};
            const double lambda = z[8 + i];
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) {
                    // The second derivatives of a constraint split into blocks of 3, 3 and 2,
                    // since each component of u has unknowns of its own; each block is the outer
                    // product of that component's coefficients.
                    at(a, b) -= lambda * g0[a] * g0[b];
                    at(3 + a, 3 + b) -= lambda * g1[a] * g1[b];
                }
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b)
                    at(6 + a, 6 + b) -= lambda * g2[a] * g2[b];
            for (int a = 0; a < 8; ++a) {
                at(a, 8 + i) = -grad[i][a];
                at(8 + i, a) = grad[i][a];
            }
        }
        for (int r = 0; r < n; ++r)
            at(r, n) = -f[r];
        if (!GaussSolveAugmented(block, n, columns))
            return result;
        for (int r = 0; r < n; ++r)
            z[r] += at(r, n);
        evaluate();
    }

    const MATRIX t(z[0], z[1], z[2], 0, z[3], z[4], 0, 0, z[6]);
    result.m = t | frame.m;
    result.shift = (t | frame.shift) + DEVORU(0, z[5], z[7]);
    result.valid = true;
    for (const double v : {result.m.m[0][0], result.m.m[1][1], result.m.m[2][2], result.shift.x, result.shift.y,
                           result.shift.z})
        if (!std::isfinite(v))
            result.valid = false;
    return result;
}

NORMALISING_MAP EllipsoidOfNinePoints(int* indices, const DEVORU* points)
{
    NORMALISING_MAP result;
    if (!ChooseFourOfList(indices, maxSupport, points))
        return result;
    const DEVORU& p0 = points[indices[0]];
    const DEVORU& p1 = points[indices[1]];
    const DEVORU& p2 = points[indices[2]];
    const DEVORU& p3 = points[indices[3]];
    // The frame puts the four at (1, 1, 1), (-1, -1, 1), (1, -1, -1),
    // (-1, 1, -1).
    const MATRIX frame = FromColumns((p0 - p1 + p2 - p3) * 0.25, (p0 - p1 - p2 + p3) * 0.25, (p0 + p1 - p2 - p3) * 0.25);
    const DEVORU mean = (p0 + p1 + p2 + p3) * 0.25;
    int flag = 0;
    const MATRIX inverse = MatrixInverse(frame, flag);
    if (!flag)
        return result;

    // A x^2 + B y^2 + C z^2 + 2D(xy - z) + 2E(yz - x) + 2F(zx - y) = 1
    // holds at the four exactly when A + B + C = 1.
    double block[6 * 7] = {1, 1, 1, 0, 0, 0, 1};
    // Points 4 to 8 fill rows 1 to 5. Row 0 alone covers the four frame points, because each mixed
    // term, such as xy - z, is 0 at all of them.
    for (int i = 4; i < maxSupport; ++i) {
        const DEVORU q = inverse | (points[indices[i]] - mean);
        double* row = block + (i - 3) * 7;
        row[0] = q.x * q.x;
        row[1] = q.y * q.y;
        row[2] = q.z * q.z;
        row[3] = 2 * (q.x * q.y - q.z);
        row[4] = 2 * (q.y * q.z - q.x);
        row[5] = 2 * (q.z * q.x - q.y);
        row[6] = 1;
    }
    if (!GaussSolveAugmented(block, 6, 7))
        return result;
    double q[6];
    for (int i = 0; i < 6; ++i)
        q[i] = block[i * 7 + 6];
    const MATRIX s(q[0], q[3], q[5], q[3], q[1], q[4], q[5], q[4], q[2]);
    const DEVORU b(-q[4], -q[5], -q[3]);
    const MATRIX sInverse = MatrixInverse(s, flag);
    if (!flag)
        return result;
    const DEVORU centre = -(sInverse | b);
    const double level = 1 + (centre | (s | centre));
    if (!(level > 0))
        return result;
    // Scales the form to equal 3 on the surface; the factor rootHalf below turns that into 1.5.
    // For a sphere through the four frame corners S is 1/3 of the identity and level is 1, so
    // scaled and r are the identity and the corner (1, 1, 1) gets 3 / 2.
    double scaled[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            scaled[i][j] = s.m[i][j] * 3 / level;
    MATRIX r;
    if (!UpperCholesky(scaled, r))
        return result;
    const MATRIX k = rootHalf * r;
    result.m = k | inverse;
    result.shift = -(k | ((inverse | mean) + centre));
    result.valid = true;
    return result;
}

ORIENTED_BOX TetrahedronEllipsoid(const DEVORU& p0, const DEVORU& p1, const DEVORU& p2, const DEVORU& p3)
{
    const DEVORU c = (p0 + p1 + p2 + p3) * 0.25;
    const AFFINE_MAP map{FromColumns(p1 + p2 - 2 * c, p0 + p2 - 2 * c, p0 + p1 - 2 * c), c};
    // In the map's coordinates the corners lie sqrt(3) / 2 from the centre and the centroids of
    // the faces a third of that, which is this radius. The ellipsoid therefore lies inside the
    // tetrahedron and touches each face at its centroid.
    const ELLIPSOID e = map.sphereImage(SPHERE{0.28867513459481287, DEVORU(0, 0, 0)});
    return ORIENTED_BOX{e.semiAxes, e.orientation, e.centre};
}

ORIENTED_BODY MinimalEnclosingEllipsoid(const DEVORU* points, unsigned count, std::vector<double>* rounds)
{
    if (count < 4 || count > static_cast<unsigned>(INT32_MAX))
        return ORIENTED_BODY{};
    int support[maxSupport];
    if (!ChooseFour(static_cast<int>(count), [&](int i) { return points[i]; }, support))
        return ORIENTED_BODY{};
    const DEVORU& a = points[support[0]];
    if ((((points[support[1]] - a) & (points[support[2]] - a)) | (points[support[3]] - a)) > 0)
        std::swap(support[2], support[3]);
    int size = 4;
    NORMALISING_MAP current = EllipsoidOfFourPoints(support, points);
    if (!current.valid)
        return ORIENTED_BODY{};
    // The volume is inversely proportional to |det m|, so a falling measure means a growing
    // ellipsoid; half the measure is twice the volume.
    double measure = std::fabs(det(current.m));
    if (rounds)
        rounds->push_back(measure);

    for (;;) {
        int f = 0;
        double worst = 0;
        for (unsigned i = 0; i < count; ++i) {
            const double v = Value(current, points[i]);
            if (v > worst) {
                worst = v;
                f = static_cast<int>(i);
            }
        }
        if (!(worst >= ellipsoidInsideBound) || std::find(support, support + size, f) != support + size)
            break;
        int chain[maxSupport] = {f};
        CANDIDATE candidate;
        // Starts at position 2 because f with the entries 0 and 1 makes three points at most, too
        // few for an ellipsoid.
        ExtendChain(chain, 1, support, 2, size, points, candidate);
        const double next = std::fabs(det(candidate.map.m));
        // Each accepted round must lower the measure strictly, so no earlier ellipsoid can return
        // and the loop ends. Otherwise the last accepted one is kept.
        if (!candidate.map.valid || !(next < measure))
            break;
        current = candidate.map;
        measure = next;
        size = candidate.count;
        std::copy(candidate.list, candidate.list + size, support);
        if (rounds)
            rounds->push_back(measure);
    }
    return BodyOfMap(current);
}
