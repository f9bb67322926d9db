#pragma once
// The world body of a planned diamond: its cut model at a size, placed.

#include "KavemApi.h"

class CONFORM;
class DIAMOND_PRICE;
class POLYHEDRON;

// A new polyhedron of the cut model's geometry at size (the model's own
// size is its parameter 1), mapped by placement: with a placement the
// model is taken at size / placement->scale and then mapped, so the world
// size is size. Side planes computed; the caller owns it. Null for a null
// model, a model without vertices, or a size, model size or placement
// scale that is not positive and finite.
KAVEM_API POLYHEDRON* PlacedDiamondPolyhedron(const DIAMOND_PRICE* model, const CONFORM* placement, double size);
