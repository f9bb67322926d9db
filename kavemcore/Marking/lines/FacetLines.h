#pragma once
// Burn lines of a segment projected onto the facets of a stone.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class POLYHEDRON;
class PtrArray;

// For every side of the polyhedron: the horizontal rays from the vertical
// axis through a and b (each at its point's height) meet the side's plane
// at a' and b'; the parts of the segment a'b' inside the side become new
// BURN_LINEs (the side's normal as beam direction and surface normal)
// appended to out, which owns them from then on. A side that a ray meets
// behind the axis, or nearly parallel to it, gives nothing. Answers the
// number of lines appended.
KAVEM_API int ProjectSegmentOnFacets(PtrArray& out, const DEVORU& a, const DEVORU& b, const POLYHEDRON& polyhedron);
