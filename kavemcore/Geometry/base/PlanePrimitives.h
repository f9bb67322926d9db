#pragma once
// Plane primitives: the point-in-polygon test and the intersections of
// lines, segments and circles. Each intersection returns its answer with a
// validity flag instead of failing. All tests are exact comparisons.
//
// A LINE2 (normal (a, b), offset c) is {p : a x + b y + c = 0}; its normal
// need not be of unit length here.

#include "Geometry/base/DevoruHelpers.h"
#include "devoru/Devoru.h"

struct CIRCLE2;

// A point; valid is 1 when it exists, else 0 and the point is (0, 0).
struct POINT2_RESULT {
    DEVORU2 point;
    int valid;
};

struct SEGMENT2_RESULT {
    DEVORU2 start, end;
    int valid;
};

// True when p lies inside the closed polygon of n points or on its
// border. No points: false; one point: true when p equals it.
bool PointInPolygon2D(const DEVORU2& p, const DEVORU2* points, int n);

// The common point of two lines; invalid when they are parallel.
POINT2_RESULT IntersectLines2D(const LINE2& l1, const LINE2& l2);

// The point where the segment meets the line; invalid when it neither
// crosses nor touches it, and when it lies in the line.
POINT2_RESULT IntersectLineSegment2D(const LINE2& line, const SEGMENT2& segment);

// The crossing point of two segments, ends included; invalid when they are
// parallel (collinear overlapping ones too) or do not meet.
POINT2_RESULT IntersectSegments2D(const SEGMENT2& s1, const SEGMENT2& s2);

// The part of the segment on the negative side of the line (values <= 0);
// invalid, with the segment unchanged, when no part of it is strictly
// negative.
SEGMENT2_RESULT ClipSegmentByLine2D(const LINE2& line, const SEGMENT2& segment);

// The two points where the line meets the circle, as start and end (equal
// for a tangent); invalid when they do not meet or the normal is zero.
SEGMENT2_RESULT IntersectLineCircle2D(const LINE2& line, const CIRCLE2& circle);
