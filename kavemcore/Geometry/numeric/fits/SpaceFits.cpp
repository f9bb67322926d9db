/*
 * Fits lines, planes, spheres and ellipsoids to points, segments or face sets in space. The
 * principal fits take their axes from the PrincipalAxes functions and only turn them into a line
 * or plane. The minimal-width plane picks its method by the number of points and by whether the
 * hull yields a width. The geometric sphere fit starts from the algebraic one and refines it, both
 * filling a SYSTEM for the least-squares solver.
 */
#include "Geometry/numeric/fits/SpaceFits.h"

#include "Geometry/numeric/DenseSolvers.h"
#include "Geometry/numeric/hull/ConvexMeasures.h"
#include "Geometry/numeric/hull/HullFaces.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The direction is the last axis, whereas PlaneOf takes the first as its normal, so both depend on
// the order in which the axes are stored.
LINE3_RESULT LineOf(const PRINCIPAL_AXES& axes)
{
    LINE3_RESULT result;
    if (!axes.valid)
        return result;
    result.line.direction = axes.axes[2];
    result.line.point = axes.centre;
    result.valid = true;
    return result;
}

// The offset is minus the dot product of normal and centre, which puts the centre on the plane.
PLANE_RESULT PlaneOf(const PRINCIPAL_AXES& axes)
{
    PLANE_RESULT result;
    if (!axes.valid)
        return result;
    result.plane = PLANE(axes.axes[0], -(axes.axes[0] | axes.centre));
    result.valid = true;
    return result;
}

bool Differ(const DEVORU& a, const DEVORU& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

// The mid-plane across normal of the four points, and its largest distance.
double SlabCost(const DEVORU* p, const DEVORU& normal, PLANE& plane)
{
    double lo = normal | p[0], hi = lo;
    for (int i = 1; i < 4; ++i) {
        const double v = normal | p[i];
        lo = std::fmin(lo, v);
        hi = std::fmax(hi, v);
    }
    // Halfway between the extreme projections both sides are equally far: projections 0, 0, 0 and
    // 2 put the plane at 1 with cost 1. The cost is a distance only for a unit normal.
    plane = PLANE(normal, -(lo + hi) / 2);
    double cost = 0;
    for (int i = 0; i < 4; ++i)
        cost = std::fmax(cost, std::fabs((normal | p[i]) + plane.d));
    return cost;
}

// The thinnest slab around a tetrahedron touches either a face and the fourth point or two
// opposite edges, so four face normals and three edge-pair normals are enough candidates. On equal
// cost the earlier candidate stays.
PLANE_RESULT ThinnestOfFour(const DEVORU* p)
{
    PLANE_RESULT result;
    double best = 1e300;
    auto tryNormal = [&](const DEVORU& normal) {
        PLANE plane;
        const double cost = SlabCost(p, normal, plane);
        if (cost < best) {
            best = cost;
            result.plane = plane;
        }
    };
    for (int left = 0; left < 4; ++left) {
        const DEVORU* q[3];
        for (int i = 0, k = 0; i < 4; ++i)
            if (i != left)
                q[k++] = &p[i];
        if (Differ(*q[0], *q[1]) && Differ(*q[1], *q[2]) && Differ(*q[0], *q[2]))
            tryNormal(PLANE().setThrough(*q[0], *q[1], *q[2]).normal);
    }
    // No triple of distinct points gave a plane, as when the four points have at most two
    // different positions.
    if (best == 1e300)
        return result;
    // Entry v joins the two points other than p[3] and p[v], so it is the edge opposite to p[3] -
    // p[v].
    const DEVORU opposite[3] = {p[2] - p[1], p[2] - p[0], p[0] - p[1]};
    for (int v = 0; v < 3; ++v) {
        const DEVORU edge = p[3] - p[v];
        if (!Differ(edge, DEVORU(0, 0, 0)))
            continue;
        DEVORU normal = edge & opposite[v];
        // Parallel edges have a zero cross product, which gives no direction to scale to length 1.
        if (!Differ(normal, DEVORU(0, 0, 0)))
            continue;
        normal.setLength(1);
        tryNormal(normal);
    }
    result.valid = true;
    return result;
}

// The plane through the point farthest from the origin, the point farthest
// from it and the point farthest from their line; invalid when they span no
// plane. Every point takes part in both searches, the first one too.
PLANE_RESULT PlaneOfSpread(const DEVORU* p, int n)
{
    PLANE_RESULT result;
    int i0 = 0;
    for (int i = 1; i < n; ++i)
        if (SquaredLength(p[i]) > SquaredLength(p[i0]))
            i0 = i;
    // Squared distances are compared, so 1e-24 stands for a ratio of 1e-12 between the spread and
    // the largest distance from the origin.
    const double tol = SquaredLength(p[i0]) * 1e-24;
    int i1 = 0;
    double far = -1;
    for (int i = 0; i < n; ++i) {
        const double s = SquaredLength(p[i] - p[i0]);
        if (s > far) {
            far = s;
            i1 = i;
        }
    }
    if (far < tol)
        return result;
    const DEVORU e = p[i1] - p[i0];
    const double ee = SquaredLength(e);
    int i2 = 0;
    far = -1;
    for (int i = 0; i < n; ++i) {
        const DEVORU d = p[i] - p[i0];
        const double ed = e | d;
        // This is the squared length of e x d, that is ee times the squared distance from the
        // line; ee is the same for all points, so the order is unchanged. For e = (2, 0, 0) and d
        // = (1, 3, 0) it is 4 * 10 - 4 = 36 = 4 * 9.
        const double s = ee * SquaredLength(d) - ed * ed;
        if (s > far) {
            far = s;
            i2 = i;
        }
    }
    if (far < tol)
        return result;
    result.plane.setThrough(p[i0], p[i1], p[i2]);
    result.valid = true;
    return result;
}

// Rows of an n x columns system kept on the stack for up to 80 points.
class SYSTEM {
public:
    SYSTEM(int n, int columns) : matrix(nullptr, static_cast<unsigned>(n), columns)
    {
        values.resize(n * columns);
        rows.resize(n);
        rhs.resize(n);
        for (int i = 0; i < n; ++i)
            rows.data[i] = values.data + i * columns;
        // The matrix is built without rows and uses the arrays of this object, so its row pointers
        // must not be used after the SYSTEM is gone.
        matrix.rows = rows.data;
    }

    MATRIX_N matrix;
    SMALL_ARRAY<double, 80> rhs;

private:
    // 320 values are 80 rows of 4 columns, the widest system built here.
    SMALL_ARRAY<double, 320> values;
    SMALL_ARRAY<double*, 80> rows;
};

}  // namespace

LINE3_RESULT PrincipalLineOfPoints(const DEVORU* points, int n) { return LineOf(PrincipalAxesOfPoints(points, n)); }

LINE3_RESULT PrincipalLineOfWeightedPoints(const DEVORU* points, int n, const double* weights)
{
    return LineOf(PrincipalAxesOfWeightedPoints(points, n, weights));
}

LINE3_RESULT PrincipalLineOfSegments(const SEGMENT3* segments, int n)
{
    return LineOf(PrincipalAxesOfSegments(segments, n));
}

PLANE_RESULT PrincipalPlaneOfPoints(const DEVORU* points, int n) { return PlaneOf(PrincipalAxesOfPoints(points, n)); }

PLANE_RESULT PrincipalPlaneOfWeightedPoints(const DEVORU* points, int n, const double* weights)
{
    return PlaneOf(PrincipalAxesOfWeightedPoints(points, n, weights));
}

PLANE_RESULT PrincipalPlaneOfSegments(const SEGMENT3* segments, int n)
{
    return PlaneOf(PrincipalAxesOfSegments(segments, n));
}

// Four points are handled directly, without building a hull. Otherwise the result lies midway
// between the two supporting planes of the hull's least width: low = 1 and high = 3 give d = -2.
PLANE_RESULT MinimalWidthPlane(const DEVORU* points, int n)
{
    if (n < 3)
        return PLANE_RESULT();
    if (n == 4)
        return ThinnestOfFour(points);
    FACE_SET hull;
    DEVORU normal;
    double low, high;
    if (FaceSetMinWidth(ConvexHullFaces(points, n, hull), normal, low, high)) {
        PLANE_RESULT result;
        result.plane = PLANE(normal, -(low + high) / 2);
        result.valid = true;
        return result;
    }
    // Without a width from the hull, a plane through three widely spread input points is used
    // instead.
    return PlaneOfSpread(points, n);
}

// A sphere satisfies |p|^2 = 2 c.p + k with k = r^2 - |c|^2. Subtracting the mean of these
// equations removes k and leaves 2c as the only unknown, which makes the problem linear.
SPHERE_RESULT FitSphereAlgebraic(const DEVORU* points, int n)
{
    SPHERE_RESULT result;
    if (n <= 3)
        return result;
    DEVORU m(0, 0, 0);
    double s = 0;
    for (int i = 0; i < n; ++i) {
        m = m + points[i];
        s += SquaredLength(points[i]);
    }
    m = m / n;
    s /= n;
    SYSTEM system(n, 3);
    for (int i = 0; i < n; ++i) {
        const DEVORU d = points[i] - m;
        double* row = system.matrix.rows[i];
        row[0] = d.x;
        row[1] = d.y;
        row[2] = d.z;
        system.rhs.data[i] = SquaredLength(points[i]) - s;
    }
    double x[3];
    if (!SolveLeastSquares(system.matrix, system.rhs.data, n, x, 3))
        return result;
    result.centre = DEVORU(x[0], x[1], x[2]) / 2;
    // From the mean equation k = s - 2 c.m, so r^2 = |c|^2 + s - 2 c.m. For the six axis points of
    // the unit sphere about (1, 0, 0), m = (1, 0, 0) and s = 2, so x = (2, 0, 0) and r = sqrt(1 +
    // 2 - 2) = 1.
    result.radius = std::sqrt(SquaredLength(result.centre) + s - 2 * (result.centre | m));
    result.valid = true;
    return result;
}

// Gauss-Newton on the distances to the surface, at most 15 rounds; the last estimate is returned
// as valid even if the rounds run out. solves may be null and otherwise receives the number of
// solver calls, 0 when the starting fit fails.
SPHERE_RESULT FitSphereGeometric(const DEVORU* points, int n, int* solves)
{
    if (solves)
        *solves = 0;
    SPHERE_RESULT sphere = FitSphereAlgebraic(points, n);
    if (!sphere.valid || sphere.radius == 0)
        return sphere;
    SYSTEM system(n, 4);
    DOUBLE_BUFFER workspace;
    for (int round = 0; round < 15; ++round) {
        for (int i = 0; i < n; ++i) {
            // With u held fixed, the distance from p to a nearby centre c is about u.(c - p).
            // Setting it equal to r gives the row u.c - r = u.p, which must be rebuilt after each
            // move of the centre.
            DEVORU u = sphere.centre - points[i];
            u.setLength(1);
            double* row = system.matrix.rows[i];
            row[0] = u.x;
            row[1] = u.y;
            row[2] = u.z;
            row[3] = -1;
            system.rhs.data[i] = u | points[i];
        }
        double x[4];
        if (solves)
            ++*solves;
        // A failed solve discards the estimate reached so far, including the algebraic start.
        if (!SolveLeastSquaresInto(system.matrix, system.rhs.data, n, x, 4, workspace))
            return SPHERE_RESULT();
        const DEVORU centre(x[0], x[1], x[2]);
        const double moved = SquaredLength(centre - sphere.centre);
        sphere.centre = centre;
        sphere.radius = x[3];
        // Both sides are squares, so the loop ends once the centre moves by less than 1e-8 of the
        // radius.
        if (moved < 1e-16 * x[3] * x[3])
            break;
    }
    return sphere;
}

// The sphere has the volume of the face set and its centroid as centre: volume 36 pi gives
// cbrt(27) = 3. Validity comes from the centroid alone, and centre and radius are filled in either
// way.
SPHERE_RESULT EquivalentSphereOfFaceSet(const FACE_SET& faceSet)
{
    const FACE_CENTROID c = FaceSetCentroid(faceSet);
    SPHERE_RESULT result;
    result.centre = c.point;
    result.radius = std::cbrt(3 * FaceSetVolume(faceSet) / (4 * kPi));
    result.valid = c.valid != 0;
    return result;
}

AXES_ELLIPSOID EquivalentEllipsoidOfFaceSet(const FACE_SET& faceSet)
{
    return EquivalentEllipsoid(PrincipalAxesOfFaceSet(faceSet));
}

// Uses the same principal axes as EquivalentEllipsoidOfFaceSet and differs only in how they are
// converted to an ellipsoid.
AXES_ELLIPSOID EquivalentEllipsoidOfFaceSetAlt(const FACE_SET& faceSet)
{
    return EquivalentAxesAlt(PrincipalAxesOfFaceSet(faceSet));
}
