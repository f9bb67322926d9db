#pragma once
// Cut models grown or shrunk by a distance, to keep diamonds apart: the
// model's bounding planes (its sides when convex, else its hull) moved
// out by x, cutting a box of the model's extent.

#include "KavemApi.h"

class BASIS;
class DIAMOND_ENTRY;
class DIAMOND_PRICE;
class POLYHEDRON;

// A new polyhedron (the caller owns it): the model's bounding planes each
// moved out by x (in for x < 0), plus for its own sides the plane
// opposite side 0 at min(0, least n0 | v) - x below, cutting the box of
// half size r (size, times parameter 10 when above 1, else parameter 32
// when larger). A model without vertices is built first in a temporary
// clone. Null without a hull, or when the cut fails.
KAVEM_API POLYHEDRON* ModelAtOffset(DIAMOND_PRICE& model, double x);
// ModelAtOffset of the figure's model; null without one.
KAVEM_API POLYHEDRON* FigureModelAtSize(DIAMOND_ENTRY& figure, double x);
// ModelAtOffset with x in the basis's units (x / scale), then mapped by
// the basis (turn, scale, shift) unless it is null or the identity.
KAVEM_API POLYHEDRON* PlacedModelAtOffset(DIAMOND_PRICE& model, const BASIS* basis, double x);
