#pragma once
// Moving points between space and plane coordinates.
//
// Dominant-axis projections drop the coordinate in which a direction is
// largest and keep the other two, ordered so that a polygon keeps its
// turning sense seen from the tip of the direction; they are plain copies,
// hence exact. Plane-basis coordinates express a point in the orthonormal
// frame (u, v) of a plane: u = normal.orthogonal(), v = normal & u.
//
// The dominant axis of (x, y, z) is x when |x| >= |y| and |x| >= |z|, else y
// when |y| >= |z|, else z. The kept pair follows the cyclic order x, y, z
// when that component is > 0, and is swapped otherwise (zero, negative or
// NaN).

#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

#include <cstdint>

typedef DEVORU2 (*PLANE_PROJECTION)(const DEVORU& p);

DEVORU2 ProjectYZ(const DEVORU& p);  // (y, z): x dominant, x > 0
DEVORU2 ProjectZY(const DEVORU& p);  // (z, y): x dominant, otherwise
DEVORU2 ProjectZX(const DEVORU& p);  // (z, x): y dominant, y > 0
DEVORU2 ProjectXZ(const DEVORU& p);  // (x, z): y dominant, otherwise
DEVORU2 ProjectXY(const DEVORU& p);  // (x, y): z dominant, z > 0
DEVORU2 ProjectYX(const DEVORU& p);  // (y, x): z dominant, otherwise

// The projection for a direction; (0, 0, 0) gives ProjectZY.
PLANE_PROJECTION SelectPlaneProjection(const DEVORU& direction);

// Projects count points by the projection of direction into out; returns
// (out, storedCount).
DEVORU2_ARRAY_REF ProjectPointsToPlane(const DEVORU* points, uint32_t count, const DEVORU& direction,
                                       DEVORU2* out, uint32_t storedCount);

// Lifting plane points back onto a plane n | p + d = 0: the dropped
// coordinate is a * s + b * t + c of the kept ones (s, t). For a dominant
// normal component n_k the coefficients are the other two components and d,
// each times -1 / n_k.
struct PLANE_LIFT;
typedef DEVORU (*PLANE_LIFT_FUNCTION)(const PLANE_LIFT& coefficients, const DEVORU2& st);

DEVORU LiftYZ(const PLANE_LIFT& k, const DEVORU2& st);    // (a s + b t + c, s, t)
DEVORU LiftZY(const PLANE_LIFT& k, const DEVORU2& st);    // (b s + a t + c, t, s)
DEVORU LiftZX(const PLANE_LIFT& k, const DEVORU2& st);    // (t, b t + a s + c, s)
DEVORU LiftXZ(const PLANE_LIFT& k, const DEVORU2& st);    // (s, b s + a t + c, t)
DEVORU LiftXY(const PLANE_LIFT& k, const DEVORU2& st);    // (s, t, a s + b t + c)
DEVORU LiftYX(const PLANE_LIFT& k, const DEVORU2& st);    // (t, s, b s + a t + c)
DEVORU LiftZero(const PLANE_LIFT& k, const DEVORU2& st);  // (0, 0, 0)

struct PLANE_LIFT {
    double a = 0, b = 0, c = 0;
    PLANE_LIFT_FUNCTION lift = LiftZero;

    // Chooses the lift of the plane's dominant normal axis; a zero normal
    // takes LiftZero and leaves the coefficients as they were.
    PLANE_LIFT& set(const PLANE& plane);
    DEVORU operator()(const DEVORU2& st) const { return lift(*this, st); }
};

// The point of the plane whose dominant-axis projection is st. The normal
// must not be zero (that gives non-finite coordinates).
void LiftToPlane(const DEVORU2& st, const PLANE& plane, DEVORU& out);
DEVORU LiftedToPlane(const DEVORU2& st, const PLANE& plane);

// (u | p, v | p) of count points, for any pair of axes u, v.
void ProjectRingToPlane(uint32_t count, const DEVORU* points, const DEVORU& u, const DEVORU& v, DEVORU2* out);
// Plane-basis coordinates (u | p, v | p) of count points.
void PlaneBasisCoordinates(uint32_t count, const DEVORU* points, const DEVORU& normal, DEVORU2* out);
// The same for the plane's normal; returns (out, storedCount).
DEVORU2_ARRAY_REF PlaneBasisCoordinatesRef(const DEVORU* points, uint32_t count, const PLANE& plane,
                                           DEVORU2* out, uint32_t storedCount);

// The inverse map: (s, t) becomes s u + t v - d n, a point of the plane when
// its normal has unit length.
void PlaneBasisPoints(uint32_t count, const DEVORU2* coordinates, const PLANE& plane, DEVORU* out);
// The same; returns (out, storedCount).
BUFFER_VIEW<DEVORU> PlaneBasisPointsRef(const DEVORU2* coordinates, uint32_t count, const PLANE& plane,
                                        DEVORU* out, uint32_t storedCount);
