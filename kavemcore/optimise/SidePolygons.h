#pragma once
// Tests of points and rays against the side polygons of a polyhedron.

#include "Geometry/DIAMOND/Polyhedron.h"

// True when the point, taken in the side's plane (its dominant-axis
// projection), lies inside the side's polygon or on its border.
bool SidePolygonContains(const POLYHEDRON& polyhedron, int side, const DEVORU& point);
// True when the ray from origin along direction meets the side's plane at
// a distance of 0 or more inside its polygon (never for a ray along the
// plane); the meeting point goes to hit.
bool IntersectRayWithSide(const POLYHEDRON& polyhedron, int side, const DEVORU& origin, const DEVORU& direction,
                          DEVORU* hit = nullptr);
