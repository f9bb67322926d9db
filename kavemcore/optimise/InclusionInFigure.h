#pragma once
// Whether a 3D inclusion reaches into a figure's body.

#include "KavemApi.h"

class FIGURE_ENTRY;
class OBJECT;

// 1 when some point of the inclusion's geometry (a point inclusion's
// position, a body's vertices) lies inside the figure's polyhedron, both
// in their placements; 0 otherwise, for an object that is no 3D inclusion
// and for a figure without geometry.
KAVEM_API int IsInclusionInFigure(const FIGURE_ENTRY* figure, const OBJECT* object);
