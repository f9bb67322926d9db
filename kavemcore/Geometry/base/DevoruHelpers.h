#pragma once
// The engine's small helpers over the vector types: segment projection,
// plane frames and placements. The norms and the member helpers of the
// vector types live with those types in the vector library. Every
// rescaling leaves a zero vector unchanged instead of producing NaN.

#include "KavemApi.h"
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

    // The pure rotation of the spin: scale 1, the rows of getAxes twice,
    // no translation.
    void setRotation(const SPIN& spin);
};


// With d = b - a and t = d | (p - a): a + (t / |d|^2) d (a itself for
// a = b), on the segment when 0 <= t <= |d|^2.
SEGMENT_PROJECTION SegmentProjection(const SEGMENT3& segment, const DEVORU& p);
SEGMENT_PROJECTION2 SegmentProjection2D(const SEGMENT2& segment, const DEVORU2& p);
// The point of the segment closest to p.
DEVORU SegmentClosestPoint(const SEGMENT3& segment, const DEVORU& p);
DEVORU2 SegmentClosestPoint2D(const SEGMENT2& segment, const DEVORU2& p);


// u = normal.orthogonal(), w = normal & u.
void PlaneFrame(const PLANE& plane, DEVORU& u, DEVORU& w);

// p := (s0 | p, s1 | p, s2 | p) + t.
void TransformPoint(DEVORU& p, const PLACEMENT_MATRIX& placement);
// p := rows p.
void RotatePoint(DEVORU& p, const MATRIX& rows);
// The image of the plane under the placement.
void TransformPlane(PLANE& plane, const PLACEMENT_MATRIX& placement);
// out = (row 0 | v, row 1 | v, row 2 | v); out may be v. Answers out.
KAVEM_API DEVORU& MulMatrixDevoru(DEVORU& out, const MATRIX& matrix, const DEVORU& v);

// out = a - b; out may be a or b. Answers out.
KAVEM_API DEVORU& SubtractDevorus(const DEVORU& a, const DEVORU& b, DEVORU& out);

// The normal turned by rows; the offset kept.
void RotatePlane(PLANE& plane, const MATRIX& rows);

// The placement of a spin with a scale and a shift: r0..r2 the rows of
// spin.getAxes, s_i = scale r_i, t = shift.
PLACEMENT_MATRIX PlacementOfSpin(const SPIN& spin, double scale, const DEVORU& shift);
PLACEMENT_MATRIX PlacementOfConform(const CONFORM& conform);
// The image of p in the view plane of the placement, (s1 | p + t.y,
// s2 | p + t.z); the view direction is r0.
DEVORU2 ViewImage(const PLACEMENT_MATRIX& placement, const DEVORU& p);

// p with the coordinate of the dominant axis of n dropped (x, then y, win
// ties), ordered so that a boundary running counter-clockwise about n stays
// counter-clockwise: x: (y, z) or (z, y), y: (z, x) or (x, z), z: (x, y) or
// (y, x), the first for a positive component.
DEVORU2 DominantAxisProjection(const DEVORU& n, const DEVORU& p);

// Facet angles of a plane n | p + d = 0: offset -d (as stored),
// inclination acos(n.z / |n|) in [0, pi] and azimuth atan2(n.y, n.x) in
// [0, 2 pi), 0 within 0.001 degree of the z axis. A zero normal gives
// inclination pi.
void FacetAngles(double& offset, double& inclination, double& azimuth, const PLANE& plane);
// The plane of unit normal (sin i cos a, sin i sin a, cos i) and offset
// -offset.
void PlaneFromFacetAngles(PLANE& plane, double offset, double inclination, double azimuth);
// A copy of the placement with its spin made the unit spin of its rotation
// (SPIN::normalized, SPIN::normalizedCopy); shift and scale as they are.
void NormalizePlacement(CONFORM& out, const CONFORM& placement);
void NormalizePlacementCopy(CONFORM& out, const CONFORM& placement);

// The product of two plane rotations (cos a, -sin a) as complex numbers,
// brought back to length 1 when it drifted by more than 1e-14 (squared).
DEVORU2 ComposeRotation2D(const DEVORU2& a, const DEVORU2& b);
