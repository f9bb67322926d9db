#pragma once
// The frame arithmetic of the obstacle and bound collectors for cut
// placement: pieces placed by a BASIS are carried into the frame of
// another, layer planes are chosen by a reference point, and the primitive
// leaves of inclusion trees are told apart as points or spheres.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "optimise/PlacedDiamond.h"
#include "optimise/PolyhedronBuilders.h"

// Carrying a piece placed by inner into the frame of outer: rotations
// multiplied (normalised), shift outer.scale * outer.rotation(inner.shift)
// + outer.shift, scales multiplied, flags or-ed with 1.
KAVEM_API BASIS ComposeIntoFrame(const BASIS& outer, const BASIS& inner);
// scale * rotation(p) + shift, through the scaled rotation matrix.
KAVEM_API DEVORU CarryPoint(const CONFORM& frame, const DEVORU& p);
// (rotation(n), scale * d - shift | rotation(n)).
KAVEM_API PLANE CarryPlane(const CONFORM& frame, const PLANE& plane);
// The same map as CarryPoint for AppendPolyhedron: scale times the
// rotation matrix, and the shift.
KAVEM_API POLYHEDRON_TRANSFORM CarryTransform(const CONFORM& frame);

// Radii above this are spheres; the others points.
inline constexpr double PRIMITIVE_SPHERE_RADIUS = 1e-6;
inline bool IsSpherePrimitive(double radius)
{
    return radius > PRIMITIVE_SPHERE_RADIUS;
}

// The planes of one layer (its two planes as stored, both carried) that
// keep reference on or below them, written to out (room for two); answers
// their count. Plane 1 counts reversed: reference below it gives it alone,
// else below plane 2 gives plane 2 alone, else both negated (plane 1
// first). Without a reference: the reversed plane 1 alone.
KAVEM_API int ChooseLayerPlanes(PLANE out[2], const PLANE& first, const PLANE& second, const DEVORU* reference);
