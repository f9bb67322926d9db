#pragma once
// Copies of a figure's geometry: the placed polyhedron with its own copy of
// the polyhedron, and a fragment figure holding one.

#include "KavemApi.h"

class FIGURE_ENTRY;
class PLACED_POLYHEDRON;
class POLYHEDRON_ENTRY;

// A copy of the polyhedron (side planes recomputed), the placement, mass,
// default colour, side colours and bone marks. The copy's polyhedron is
// the caller's, to delete with it.
KAVEM_API PLACED_POLYHEDRON* CopyPlacedPolyhedron(const PLACED_POLYHEDRON& placed);
// The fragment's model and placed polyhedron deleted and the given ones
// (owned from then on) installed.
KAVEM_API void ReplaceFragmentModel(POLYHEDRON_ENTRY& fragment, PLACED_POLYHEDRON* placed);
// A new fragment figure ("Fragment %i") with a copy of the figure's
// geometry; null for a figure without one. The figure is left as it was.
KAVEM_API POLYHEDRON_ENTRY* MakePolyhedronEntryCopy(const FIGURE_ENTRY* figure);
