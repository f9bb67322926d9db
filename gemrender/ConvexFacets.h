// Facets cut into convex pieces and put in the order of their centres along
// a view direction.
#pragma once

#include "gemrender/Polyhedron.h"

#include <utility>
#include <vector>

namespace gemrender {

// The two coordinates kept when a facet with this normal is flattened
// (0 x, 1 y, 2 z), in an order that keeps the outline's orientation.
std::pair<int, int> ChooseAxisPair(const DEVORU& normal);
// No vertex turns against the normal by more than 1e-6.
bool IsFacetConvex(int facet, const POLYHEDRON& p);
// Appends the convex pieces of a facet, each with the facet's plane.
void SplitFacetConvex(int facet, const POLYHEDRON& p, std::vector<PolySide>& out);
// Rebuilds the facets (convex, sorted by their centre along direction; equal
// keys keep their order) and the bones in place. A polyhedron without
// facets is left as it is.
void ConvexFacetsByDepth(POLYHEDRON& p, const DEVORU& direction);

}  // namespace gemrender
