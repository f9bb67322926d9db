#pragma once
// The minimax point of a set of planes: the point whose largest distance to
// the planes is smallest, with that distance, i.e. the smallest sphere that
// every plane cuts or touches.

#include "Geometry/numeric/SpacePrimitives.h"
#include "devoru/Devoru.h"

// Simplex walk in (x, y, z, r) from the sphere inscribed in a tetrahedron of
// four planes in general position (the first found in array order), at most
// count + 1 steps. Three planes give radius 0 at their common point. The
// normals are taken as unit vectors. Invalid for fewer than three planes,
// when no four planes are in general position (normals all parallel or in
// one pencil), and when the walk stalls or runs out of steps.
SPHERE_RESULT MinimalSphereMeetingPlanes(const PLANE* planes, unsigned count);
