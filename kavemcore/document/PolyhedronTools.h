#pragma once
// Polyhedron operations of the document objects: the ray test against a
// polyhedron and its cut by planes.

#include "Geometry/polyhedron/Polyhedron.h"
#include "KavemApi.h"

class FIGURE_ENTRY;

// The first side that the ray from start along direction enters: the side
// facing the ray whose polygon holds the crossing point nearest to start
// (at distance 0 or more along the direction). Recomputes the side planes
// first. Answers the side's index and its distance (in units of
// |direction|), or -1 with distance untouched.
int RayHitPolyhedron(double& distance, POLYHEDRON& polyhedron, const DEVORU& start, const DEVORU& direction);

// A new polyhedron: the polyhedron cut by count planes, keeping
// n | p + d <= 0 of each; null when no vertex remains.
POLYHEDRON* IntersectPolyhedronWithPlanes(const POLYHEDRON& polyhedron, const PLANE* planes, int count);

// The same cut by one plane, the result repaired (holes closed, sides
// cleaned); null when no vertex remains.
POLYHEDRON* IntersectPolyhedronWithPlanesRepaired(const POLYHEDRON& polyhedron, const PLANE& plane);

// A new polyhedron: the common part of two closed polyhedra (empty when
// they do not overlap).
POLYHEDRON* IntersectPolyhedra(const POLYHEDRON& a, const POLYHEDRON& b);
// IntersectPolyhedra, null when nothing is common to both.
KAVEM_API POLYHEDRON* IntersectSolids(const POLYHEDRON& a, const POLYHEDRON& b);
// The model building's name of the same routine.
inline POLYHEDRON* IntersectPolyhedraByMesh(const POLYHEDRON& a, const POLYHEDRON& b)
{
    return IntersectPolyhedra(a, b);
}

// The side of the figure's polyhedron, in its placement, met by the ray
// from point along -direction farthest from point (of equal distances the
// lower index); the distance goes out in world units. -1, distance
// untouched, when no side is met or the figure has no geometry. An engine
// error while testing a side is reported and the best side so far answered.
KAVEM_API int ShootToFigure(double& distance, FIGURE_ENTRY& figure, const DEVORU& point, const DEVORU& direction);
// ShootToFigure without the distance.
KAVEM_API int FigureSideHit(FIGURE_ENTRY& figure, const DEVORU& point, const DEVORU& direction);
// The first side (in index order) that the ray from origin along direction
// meets, its ray parameter in parameter (of any sign; untouched without a
// hit); -1 when none or for a null polyhedron. An engine error while
// testing a side is reported and answers -1.
KAVEM_API int ShootToPolyhedron(double& parameter, POLYHEDRON* polyhedron, const DEVORU& origin,
                                const DEVORU& direction);
