#pragma once
// Clipping in the plane: a segment against a circle or an ellipse, a line
// against an ellipse, the chords a line cuts out of a polygon, a segment
// against a polygon, a polygon against a half-plane and a polygon against
// a convex polygon. Results go into caller-owned arrays, so that callers
// can keep and reuse them.
//
// Points compare equal only when both coordinates are exactly equal. None
// of these routines reports an error: degenerate input (a zero normal, too
// few points, a degenerate clip polygon) gives an empty result.
//
// The key of a point p along a line of normal (nx, ny) is nx p.y - ny p.x:
// its position along the line, growing in the direction of the normal
// turned a quarter to the left.

#include "Geometry/base/Arrays.h"
#include "Geometry/base/Circles.h"
#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/PlanePrimitives.h"
#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

// A clipped segment; the segment carries no meaning when hit is false.
struct SEGMENT2_CLIP {
    SEGMENT2 segment;
    bool hit;
};

struct MATRIX2_RESULT;

// A 2 x 2 matrix stored by rows.
struct MATRIX2 {
    double m00, m01, m10, m11;

    // (m00 v.x + m01 v.y, m10 v.x + m11 v.y).
    DEVORU2 apply(const DEVORU2& v) const;
    // The inverse; all zero and invalid for a zero determinant.
    MATRIX2_RESULT inverse() const;
};

struct MATRIX2_RESULT {
    MATRIX2 matrix;
    int valid;
};

// The image of the unit circle under x = centre + M u with
// M = [[c a, s b], [-s a, c b]], axis = (c, s): semi-axis a points at the
// angle of the axis in the setAngle convention (cos t, -sin t).
struct ELLIPSE2 {
    double a, b;
    DEVORU2 axis;
    DEVORU2 centre;
};

// A crossing of a polygon's border with a line: its key along the line.
struct LINE_CROSSING {
    double key;
    DEVORU2 point;
};

// A crossing of a polygon's border with a line: the vertex ending the
// edge crossed (or the vertex on the line).
struct EDGE_CROSSING {
    int index;
    DEVORU2 point;
};

typedef FIXED_ARRAY<SEGMENT2> SEGMENT2_ARRAY;
typedef FIXED_ARRAY<EDGE_CROSSING> EDGE_CROSSING_ARRAY;
typedef FIXED_ARRAY<LINE_CROSSING> LINE_CROSSING_ARRAY;

// The part of the segment inside the closed disc. A zero-length segment is
// kept whole when it lies in the disc; a tangent segment gives a
// zero-length hit at the touching point.
SEGMENT2_CLIP ClipSegmentByCircle2D(const SEGMENT2& segment, const CIRCLE2& circle);

// The points where the line meets the ellipse, as start and end, with
// valid 1 when they meet (a tangent gives two equal points), else 0.
SEGMENT2_RESULT IntersectLineEllipse2D(const LINE2& line, const ELLIPSE2& ellipse);

// The part of the segment inside the ellipse. A degenerate ellipse (a zero
// semi-axis, or any with a non-invertible map) gives no hit.
SEGMENT2_CLIP ClipSegmentByEllipse2D(const SEGMENT2& segment, const ELLIPSE2& ellipse);

// The rows of the rotation matrix of (c, s): row0 = (c, s), row1 = (-s, c).
void RotationRows2D(const DEVORU2& rotation, DEVORU2& row0, DEVORU2& row1);

// The chords that the line cuts out of the polygon, ordered by key along
// the line, each from the point where the border passes from the
// negative side onto or beyond the line to where it comes back. out is
// resized to their number.
SEGMENT2_ARRAY& PolygonChords2D(const LINE2& line, const DEVORU2* points, int n, SEGMENT2_ARRAY& out);

// The parts of the segment inside the polygon, in the order of the
// segment; out is resized to hold them (its count is their number).
SEGMENT2_ARRAY& ClipSegmentByPolygon2D(const SEGMENT2& segment, const DEVORU2* points, int n, SEGMENT2_ARRAY& out);

// Appends to out the parts of the polygon where normal | p + c < 0 (to
// the left of a line made by LINE2::setThrough(p, q) when walking from p
// to q). A polygon lying wholly on that side, touching the line or not, is
// appended unchanged; parts of fewer than three points are dropped. work
// and values are scratch arrays, grown as needed. The polygon must not
// lie in out.
POLYGON2_LIST& AppendPolygonPartsByLine2D(const DEVORU2* points, int n, const LINE2& line, EDGE_CROSSING_ARRAY& work,
                                          DOUBLE_ARRAY& values, POLYGON2_LIST& out);
// The same into a cleared list.
POLYGON2_LIST& SplitPolygonByLine2D(const DEVORU2* points, int n, const LINE2& line, POLYGON2_LIST& out);
// The convex polygon cut to its part where a x + b y + c < 0 (points on the
// line bound it); empty when nothing of it lies there. Answers the count.
int ClipPolygonByLine(DEVORU2_BUFFER& polygon, double a, double b, double c);

// The parts of the subject polygon inside the convex clip polygon, which
// must run counter-clockwise (a clockwise one keeps only what lies
// outside all its edge lines, usually nothing). scratch is working room;
// out and scratch exchange their blocks, so both must be plain
// POLYGON2_LISTs.
POLYGON2_LIST& ClipPolygonByConvexWork2D(const DEVORU2* clip, int m, const DEVORU2* subject, int n,
                                         POLYGON2_LIST& scratch, POLYGON2_LIST& out);
POLYGON2_LIST& ClipPolygonByConvex2D(const DEVORU2* clip, int m, const DEVORU2* subject, int n, POLYGON2_LIST& out);
