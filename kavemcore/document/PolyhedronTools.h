#pragma once
// Polyhedron operations of the document objects: the ray test against a
// polyhedron and its cut by planes.

#include "Geometry/DIAMOND/Polyhedron.h"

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
