#pragma once
// Boolean operations on regions of a plane given by closed polygons (any
// turning sense; a point is in the region when the polygons wind round it).
// Results come as outlines with their holes bridged in, so that each is one
// loop; coordinates pass through a grid of 2^-40.

#include "devoru/Devoru.h"

#include <vector>

using PlaneLoop = std::vector<DEVORU2>;

// The part of region a inside region b.
std::vector<PlaneLoop> IntersectRegions2D(const std::vector<PlaneLoop>& a, const std::vector<PlaneLoop>& b);
// The union of the regions of all loops.
std::vector<PlaneLoop> UniteRegions2D(const std::vector<PlaneLoop>& loops);
