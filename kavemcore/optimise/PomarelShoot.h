#pragma once
// Ray tests of the pomarel search: restriction points and spheres shot
// from the diamond's centre, segments against the diamond's edges, and the
// placed copies behind the bone clearances. Points here are in the
// diamond's own frame (the placement undone), so an answer is a factor of
// the placement's scale.

#include "KavemApi.h"
#include "Geometry/polyhedron/Polyhedron.h"

#include <cstdint>
#include <vector>

class NAMED_TIMER;

// The first of the diamond's sides, in sideOrder, that the ray from the
// origin along p leaves through: *out = 1/t (1e6 for t at or below 1e-6)
// and the side moves to the front; 1 on a hit. p at the origin: *out = 0
// (no scale holds the point outside), 1. No hit: *out = 1e6, 0.
KAVEM_API int ShootPointFromCentre(double* out, POLYHEDRON* diamond, const DEVORU& p, int sideOrder[]);
// The same for a sphere of the given radius (in diamond units): -1 when
// the sphere holds the origin; else the factor at which the hit side's
// plane touches the sphere.
KAVEM_API int ShootSphereFromCentre(double* out, POLYHEDRON* diamond, const DEVORU& p, double radius,
                                    int sideOrder[]);
// The factor at which the scaled edge reaches the point x of the plane
// through the origin and the edge: 1 when x lies in the edge's wedge.
KAVEM_API int RayEdgeDistance(double* out, const DEVORU& x, const BONE_GEOMETRY* edge, POLYHEDRON* diamond);
// The segment p q crossing the edge's plane (written to crossing), then
// RayEdgeDistance there; 0 when the segment does not cross the plane.
KAVEM_API int SegmentEdgeDistance(double* out, const DEVORU& p, const DEVORU& q, DEVORU* crossing,
                                  const BONE_GEOMETRY* edge, POLYHEDRON* diamond);
// The largest, over the placed diamond's sides not flagged, of the smaller
// plane value of p and q; -1 when no side has both beyond it.
KAVEM_API double SegmentSeparation(const DEVORU& p, const DEVORU& q, POLYHEDRON* placedDiamond,
                                   const uint8_t nonHullSides[]);
// The largest distance between matching vertices; -1 when the vertex
// counts differ.
KAVEM_API double MaxVertexShift(const POLYHEDRON& a, const POLYHEDRON& b);
// 1 for every side some vertex lies 1e-6 or more beyond; left empty when
// no side is exceeded.
KAVEM_API void MarkNonHullSides(std::vector<uint8_t>& nonHullSides, const POLYHEDRON& diamond);

// The statistics timer of a search method (0-5, 6 the global vertex pass);
// null for method 4 and unknown ids.
KAVEM_API NAMED_TIMER* PomarelMethodTimer(int method);
