#pragma once
// Closed-form intersections and clippings between planes, lines, segments,
// spheres and ellipsoids. Each answers a record with a valid flag instead
// of failing; when the flag is false the geometry carries no meaning.

#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/Face.h"
#include "Geometry/base/Rotations.h"
#include "devoru/Devoru.h"

// A point.
struct POINT_RESULT {
    DEVORU point{0, 0, 0};
    bool valid = false;
};

// The line through point along direction (unit where a routine says so).
struct LINE3 {
    DEVORU direction{0, 0, 0};
    DEVORU point{0, 0, 0};

    // The foot of p on the line, the direction taken as unit.
    DEVORU project(const DEVORU& p) const { return point + direction * (direction | (p - point)); }
    // The squared distance from p to its foot.
    double distance2(const DEVORU& p) const
    {
        const DEVORU d = p - project(p);
        return d | d;
    }
};

struct LINE3_RESULT {
    LINE3 line;
    bool valid = false;
};

struct SEGMENT3_RESULT {
    SEGMENT3 segment{DEVORU(0, 0, 0), DEVORU(0, 0, 0)};
    bool valid = false;
};

struct SPHERE_RESULT : SPHERE {
    bool valid = false;

    SPHERE_RESULT() : SPHERE{0, DEVORU(0, 0, 0)} {}
    SPHERE_RESULT(const SPHERE& sphere, bool valid_) : SPHERE(sphere), valid(valid_) {}
};

// An ellipsoid or a box: half sizes along the rows of the rotation's
// matrix, and the centre. The identity has a unit rotation and zero sizes
// and centre.
struct ORIENTED_BODY : ORIENTED_BOX {
    bool valid = false;

    ORIENTED_BODY() : ORIENTED_BOX{DEVORU(0, 0, 0), SPIN().setIdentity(), DEVORU(0, 0, 0)} {}
};

double SquaredLength(const DEVORU& v);

// 0, 1 or 2: the axis of the largest |component| of n (x before y before z
// on ties).
int PlaneDominantAxis(const DEVORU& n);
// The point where the segment p0-p1 crosses the plane, u and v being the
// plane's values at p0 and p1 (u != v): the coordinates other than the
// normal's dominant axis interpolated, the dominant one solved from the
// plane so the point lies on it along its steepest axis.
DEVORU PlaneCrossingPoint(const PLANE& plane, const DEVORU& p0, const DEVORU& p1, double u, double v);

// The common point of three planes (n_i | x = -d_i, pivoting on the largest
// coefficient); invalid when the system is singular.
POINT_RESULT PlanesIntersectionPoint(const PLANE& a, const PLANE& b, const PLANE& c);

// The common line of two planes, with a unit direction a.normal x
// b.normal; invalid when that cross product's squared length is below
// 1e-16 (parallel planes).
LINE3_RESULT PlanesIntersectionLine(const PLANE& a, const PLANE& b);

// Invalid when the line runs parallel to the plane (relative threshold
// 1e-16 on the squared sine).
POINT_RESULT LinePlaneIntersection(const PLANE& plane, const LINE3& line);

// Invalid when both ends lie strictly on one side or at equal values of
// the plane (a segment lying in it included).
POINT_RESULT SegmentPlaneIntersection(const PLANE& plane, const SEGMENT3& segment);

// The part of the segment on the plane's inner side (normal | x + d < 0);
// invalid when nothing of it lies there.
SEGMENT3_RESULT ClipSegmentByPlane(const PLANE& plane, const SEGMENT3& segment);

// Entry and exit points of the line (in the order of its direction);
// invalid for a zero direction or a line that misses the ball.
SEGMENT3_RESULT LineSphereIntersection(const LINE3& line, const SPHERE& sphere);

// The part of the segment inside the ball; a zero-length segment is kept
// when its point lies inside.
SEGMENT3_RESULT ClipSegmentBySphere(const SEGMENT3& segment, const SPHERE& sphere);

// As the sphere routines, for the ellipsoid centre + R diag(halfSizes) u
// (|u| <= 1, R the rotation's matrix). An ellipsoid with a zero half size
// (no inverse map) gives no intersection.
SEGMENT3_RESULT LineEllipsoidIntersection(const LINE3& line, const ORIENTED_BODY& ellipsoid);
SEGMENT3_RESULT ClipSegmentByEllipsoid(const SEGMENT3& segment, const ORIENTED_BODY& ellipsoid);
