#pragma once
// Boolean operations on regions of a plane given by closed polygons (any
// turning sense; a point is in the region when the polygons wind round it).
// Results come as outlines with their holes bridged in, so that each is one
// loop; coordinates pass through a grid of 2^-40.

#include "Geometry/base/EdgeLists.h"
#include "devoru/Devoru.h"

#include <vector>

struct PLANE;

using PlaneLoop = std::vector<DEVORU2>;

// The part of region a inside region b.
std::vector<PlaneLoop> IntersectRegions2D(const std::vector<PlaneLoop>& a, const std::vector<PlaneLoop>& b);
// The union of the regions of all loops.
std::vector<PlaneLoop> UniteRegions2D(const std::vector<PlaneLoop>& loops);

// The same on edge lists: the closed loops of a (chained with takeLoop)
// inside those of b, as the edges of closed loops in out (emptied first);
// chain them again with EDGE2_LIST::takeLoop.
void IntersectRegions2D(const EDGE2_LIST& a, const EDGE2_LIST& b, EDGE2_LIST& out);

// One edge per edge of the closed space polygon, in order, in the plane's
// projection frame (SelectPlaneProjection of its normal); segments is
// refilled.
void PolygonSegments2D(EDGE2_LIST& segments, const std::vector<DEVORU>& polygon, const PLANE& plane);
// The starts of the loop's edges lifted onto the plane (the dropped
// coordinate solved from the plane equation); polygon is refilled.
void Loop2DToPolygon(std::vector<DEVORU>& polygon, const EDGE2_LIST& loop, const PLANE& plane);
