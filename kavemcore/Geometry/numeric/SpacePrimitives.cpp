// Closed-form intersections and clippings of planes, lines, segments,
// spheres and ellipsoids.
#include "Geometry/numeric/SpacePrimitives.h"

#include "Geometry/base/LinearSystems.h"

#include <cmath>

namespace {

// Any axis other than 0 or 1 selects z, so callers must pass 0, 1 or 2.
double& Component(DEVORU& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
double Component(const DEVORU& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

SEGMENT3_RESULT Segment(const DEVORU& a, const DEVORU& b)
{
    SEGMENT3_RESULT r;
    r.segment = SEGMENT3{a, b};
    r.valid = true;
    return r;
}

// M = R diag(halfSizes) and its inverse; false for a zero half size or a
// map that cannot be inverted.
bool EllipsoidMaps(const ORIENTED_BODY& e, MATRIX& m, MATRIX& inverse)
{
    // The zero test comes before anything is written, so on that early return m and inverse keep
    // what the caller gave them.
    const DEVORU& s = e.halfSizes;
    if (s.x == 0 || s.y == 0 || s.z == 0)
        return false;
    const MATRIX r(e.rotation);
    // Column j of the rotation matrix is multiplied by half size j, so m carries the unit ball
    // onto the ellipsoid centred at the origin. The centre is not part of the map and has to be
    // subtracted before inverse and added after m.
    m = MATRIX(r.m[0][0] * s.x, r.m[0][1] * s.y, r.m[0][2] * s.z, r.m[1][0] * s.x, r.m[1][1] * s.y,
               r.m[1][2] * s.z, r.m[2][0] * s.x, r.m[2][1] * s.y, r.m[2][2] * s.z);
    int flag = 0;
    inverse = MatrixInverse(m, flag);
    return flag != 0;
}

// Carries a result found in unit-ball space back to world space. The map is affine, so the order
// of start and end along the line survives it.
void MapBack(SEGMENT3_RESULT& r, const MATRIX& m, const DEVORU& centre)
{
    if (!r.valid)
        return;
    r.segment.start = (m | r.segment.start) + centre;
    r.segment.end = (m | r.segment.end) + centre;
}

const SPHERE unitSphere{1, DEVORU(0, 0, 0)};

} // namespace

// x when |n.x| is largest (ties to the earlier axis), else y or z.
int PlaneDominantAxis(const DEVORU& n)
{
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ax >= ay && ax >= az)
        return 0;
    return ay >= az ? 1 : 2;
}

// The point where the segment p0-p1 crosses the plane, u and v being the
// plane's values at p0 and p1 (u != v): the two coordinates other than the
// plane's dominant axis interpolated, the dominant one solved from the
// plane so the point lies on it along its steepest axis.
DEVORU PlaneCrossingPoint(const PLANE& plane, const DEVORU& p0, const DEVORU& p1, double u, double v)
{
    // The dominant component is the divisor in the last step, so picking the largest one keeps
    // that division as well conditioned as the normal allows.
    const int k = PlaneDominantAxis(plane.normal);
    DEVORU x;
    double rest = plane.d;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == k)
            continue;
        // With u = -1 and v = 3 this gives 3/4 of p0 plus 1/4 of p1, the point a quarter of the
        // way along where the plane's value reaches zero.
        Component(x, axis) = (v * Component(p0, axis) - u * Component(p1, axis)) / (v - u);
        rest += Component(plane.normal, axis) * Component(x, axis);
    }
    Component(x, k) = -rest / Component(plane.normal, k);
    return x;
}

double SquaredLength(const DEVORU& v) { return v | v; }

// Writes each plane as a row normal | x = -d and solves the 3 x 3 system; if the solver refuses
// it, the result keeps its default invalid flag.
POINT_RESULT PlanesIntersectionPoint(const PLANE& a, const PLANE& b, const PLANE& c)
{
    LINEAR_SYSTEM3 system;
    const PLANE* planes[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        const PLANE& p = *planes[i];
        system.a[i][0] = p.normal.x;
        system.a[i][1] = p.normal.y;
        system.a[i][2] = p.normal.z;
        system.a[i][3] = -p.d;
    }
    POINT_RESULT result;
    double x = 0, y = 0, z = 0;
    if (system.solve(x, y, z)) {
        result.point = DEVORU(x, y, z);
        result.valid = true;
    }
    return result;
}

// Takes the direction from the cross product of the normals, then finds one point by reducing both
// planes to a single equation in two coordinates.
LINE3_RESULT PlanesIntersectionLine(const PLANE& a, const PLANE& b)
{
    LINE3_RESULT result;
    const DEVORU d = a.normal & b.normal;
    const double dd = SquaredLength(d);
    // The negated comparison also turns away NaN. The threshold is absolute, so it depends on the
    // lengths of the normals; for unit normals it means a sine below 1e-8.
    if (!(dd >= 1e-16))
        return result;
    // Eliminate a's dominant axis from b: u p + v q + w = 0 over the two
    // other coordinates p, q.
    const int k = PlaneDominantAxis(a.normal);
    // The pair is (y, z) for k = 0, (x, z) for k = 1 and (x, y) for k = 2.
    const int pAxis = k == 0 ? 1 : 0, qAxis = k == 2 ? 1 : 2;
    const double ratio = Component(b.normal, k) / Component(a.normal, k);
    const double u = Component(b.normal, pAxis) - ratio * Component(a.normal, pAxis);
    const double v = Component(b.normal, qAxis) - ratio * Component(a.normal, qAxis);
    const double w = b.d - ratio * a.d;
    double p, q;
    // One equation in two unknowns leaves a free choice: p = q when u and v agree in sign, p = -q
    // otherwise. Either way the divisor adds magnitudes instead of cancelling. With u = 2, v = -3,
    // w = 5: p = 5 / -5 = -1, q = 1, and 2(-1) - 3(1) + 5 = 0.
    if (u * v >= 0) {
        p = q = -w / (u + v);
    } else {
        p = w / (v - u);
        q = -p;
    }
    DEVORU point;
    Component(point, pAxis) = p;
    Component(point, qAxis) = q;
    Component(point, k) = -(a.d + Component(a.normal, pAxis) * p + Component(a.normal, qAxis) * q) /
                          Component(a.normal, k);
    result.line.direction = d / std::sqrt(dd);
    result.line.point = point;
    result.valid = true;
    return result;
}

POINT_RESULT LinePlaneIntersection(const PLANE& plane, const LINE3& line)
{
    POINT_RESULT result;
    const DEVORU& n = plane.normal;
    const double s = n | line.direction;
    // Both sides scale with the squared lengths of n and the direction, so neither has to be unit.
    // The separate test for s == 0 catches a zero normal or direction, where both sides are zero
    // and the comparison would pass.
    if (!(s * s >= SquaredLength(n) * SquaredLength(line.direction) * 1e-16) || s == 0)
        return result;
    result.point = line.point - (((n | line.point) + plane.d) / s) * line.direction;
    result.valid = true;
    return result;
}

POINT_RESULT SegmentPlaneIntersection(const PLANE& plane, const SEGMENT3& segment)
{
    POINT_RESULT result;
    const double u = (plane.normal | segment.start) + plane.d;
    const double v = (plane.normal | segment.end) + plane.d;
    // An end lying exactly on the plane counts as a crossing: u = 0, v = 2 passes and yields the
    // start point. The u == v test keeps v - u from being a zero divisor.
    if (u * v > 0 || u == v || std::isnan(u * v))
        return result;
    result.point = PlaneCrossingPoint(plane, segment.start, segment.end, u, v);
    result.valid = true;
    return result;
}

// Sorts the cases by the plane's values at both ends. A segment that merely touches the plane from
// outside, such as u = 3 and v = 0, has no part with a negative value and is invalid.
SEGMENT3_RESULT ClipSegmentByPlane(const PLANE& plane, const SEGMENT3& segment)
{
    const double u = (plane.normal | segment.start) + plane.d;
    const double v = (plane.normal | segment.end) + plane.d;
    if (u < 0) {
        if (v > 0)
            return Segment(segment.start, PlaneCrossingPoint(plane, segment.start, segment.end, u, v));
        if (v <= 0)
            return Segment(segment.start, segment.end);
    } else if (u >= 0 && v < 0) {
        // With u = 0 the crossing point falls on the start, so the whole segment is kept.
        return Segment(PlaneCrossingPoint(plane, segment.start, segment.end, u, v), segment.end);
    }
    return SEGMENT3_RESULT{};
}

SEGMENT3_RESULT LineSphereIntersection(const LINE3& line, const SPHERE& sphere)
{
    const DEVORU& d = line.direction;
    if (d.x == 0 && d.y == 0 && d.z == 0)
        return SEGMENT3_RESULT{};
    const double dd = SquaredLength(d);
    // The point of the line nearest the centre; dividing by dd allows a direction of any length.
    const DEVORU foot = line.point + (((sphere.centre - line.point) | d) / dd) * d;
    const double h = sphere.radius * sphere.radius - SquaredLength(foot - sphere.centre);
    if (!(h >= 0))
        return SEGMENT3_RESULT{};
    // h is the squared half chord, and dividing by dd turns it into a multiple of d. Radius 5,
    // distance 3 and |d| = 2 give h = 16 and s = 2, a half chord of 4. A tangent line has h = 0
    // and yields two equal points.
    const double s = std::sqrt(h / dd);
    return Segment(foot - s * d, foot + s * d);
}

SEGMENT3_RESULT ClipSegmentBySphere(const SEGMENT3& segment, const SPHERE& sphere)
{
    const DEVORU& p0 = segment.start;
    const DEVORU d = segment.end - p0;
    const double dd = SquaredLength(d);
    const double b = d | (sphere.centre - p0);
    const double k = SquaredLength(sphere.centre - p0) - sphere.radius * sphere.radius;
    // A zero-length segment must be settled before the divisions by dd below; k <= 0 means the
    // point is inside or on the sphere.
    if (dd == 0)
        return k <= 0 ? Segment(segment.start, segment.end) : SEGMENT3_RESULT{};
    // The line p0 + t d meets the sphere where dd t^2 - 2 b t + k = 0. Because b is half the usual
    // linear coefficient, no factor 4 appears.
    const double disc = b * b - dd * k;
    if (!(disc >= 0))
        return SEGMENT3_RESULT{};
    const double root = std::sqrt(disc);
    const double t1 = (b - root) / dd, t2 = (b + root) / dd;
    if (t1 > 1 || t2 < 0)
        return SEGMENT3_RESULT{};
    // Clamps [t1, t2] to [0, 1] and reuses an original end that needs no cut. From (-2, 0, 0) to
    // the centre of a unit sphere at the origin, t1 = 0.5 and t2 = 1.5, so the result runs from
    // (-1, 0, 0) to the given end.
    return Segment(t1 > 0 ? p0 + t1 * d : p0, t2 < 1 ? p0 + t2 * d : segment.end);
}

SEGMENT3_RESULT LineEllipsoidIntersection(const LINE3& line, const ORIENTED_BODY& ellipsoid)
{
    MATRIX m, inverse;
    if (!EllipsoidMaps(ellipsoid, m, inverse))
        return SEGMENT3_RESULT{};
    // The direction is mapped without the centre because it is a difference of points, and it is
    // left at whatever length the map gives it.
    const LINE3 unit{inverse | line.direction, inverse | (line.point - ellipsoid.centre)};
    SEGMENT3_RESULT r = LineSphereIntersection(unit, unitSphere);
    MapBack(r, m, ellipsoid.centre);
    return r;
}

SEGMENT3_RESULT ClipSegmentByEllipsoid(const SEGMENT3& segment, const ORIENTED_BODY& ellipsoid)
{
    MATRIX m, inverse;
    if (!EllipsoidMaps(ellipsoid, m, inverse))
        return SEGMENT3_RESULT{};
    // The affine map keeps proportions along the segment, so clipping in unit space cuts at the
    // matching world points. Ends that need no cut still pass through inverse and m and can come
    // back with rounding differences.
    const SEGMENT3 unit{inverse | (segment.start - ellipsoid.centre), inverse | (segment.end - ellipsoid.centre)};
    SEGMENT3_RESULT r = ClipSegmentBySphere(unit, unitSphere);
    MapBack(r, m, ellipsoid.centre);
    return r;
}
