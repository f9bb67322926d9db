#pragma once
// The engine's small helpers over the vector types: norms, segment
// projection, plane frames and placements. The member helpers of DEVORU,
// DEVORU2, PLANE and LINE2 are declared with those types and defined here
// too. Every rescaling leaves a zero vector unchanged instead of producing
// NaN.

#include "devoru/Devoru.h"

#include <cstdint>

// Segments from start to end (a and b below).
struct SEGMENT3 {
    DEVORU start, end;
};

struct SEGMENT2 {
    DEVORU2 start, end;
};

// A projection onto a segment; onSegment is 1 when it falls on it (point
// is the foot of the perpendicular either way).
struct SEGMENT_PROJECTION {
    DEVORU point;
    uint8_t onSegment;
};

struct SEGMENT_PROJECTION2 {
    DEVORU2 point;
    uint8_t onSegment;
};

// A placement p -> (s0 | p, s1 | p, s2 | p) + t, where s0..s2 are the
// rotation rows r0..r2 times scale.
struct PLACEMENT_MATRIX {
    double scale;
    DEVORU r0, r1, r2;
    DEVORU s0, s1, s2;
    DEVORU t;
};

double L1Norm(const DEVORU& v);
double MaxNorm(const DEVORU& v);
double L1Norm2(const DEVORU2& v);
double MaxNorm2(const DEVORU2& v);

// With d = b - a and t = d | (p - a): a + (t / |d|^2) d (a itself for
// a = b), on the segment when 0 <= t <= |d|^2.
SEGMENT_PROJECTION SegmentProjection(const SEGMENT3& segment, const DEVORU& p);
SEGMENT_PROJECTION2 SegmentProjection2D(const SEGMENT2& segment, const DEVORU2& p);
// The point of the segment closest to p.
DEVORU SegmentClosestPoint(const SEGMENT3& segment, const DEVORU& p);
DEVORU2 SegmentClosestPoint2D(const SEGMENT2& segment, const DEVORU2& p);

// The largest (smallest) of three values; the first of equal ones.
const double* MaxOf3(const double& p, const double& q, const double& r);
const double* MinOf3(const double& p, const double& q, const double& r);

// u = normal.orthogonal(), w = normal & u.
void PlaneFrame(const PLANE& plane, DEVORU& u, DEVORU& w);

// p := (s0 | p, s1 | p, s2 | p) + t.
void TransformPoint(DEVORU& p, const PLACEMENT_MATRIX& placement);
// p := rows p.
void RotatePoint(DEVORU& p, const MATRIX& rows);
// The image of the plane under the placement.
void TransformPlane(PLANE& plane, const PLACEMENT_MATRIX& placement);
// The normal turned by rows; the offset kept.
void RotatePlane(PLANE& plane, const MATRIX& rows);

// The product of two plane rotations (cos a, -sin a) as complex numbers,
// brought back to length 1 when it drifted by more than 1e-14 (squared).
DEVORU2 ComposeRotation2D(const DEVORU2& a, const DEVORU2& b);
