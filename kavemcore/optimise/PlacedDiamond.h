#pragma once
// The world body of a planned diamond: its cut model at a size, placed;
// and the identity test of placements.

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

// True when the placement is the identity within 1e-8: scale, shift and
// each rotated unit axis. Flags are not looked at.
KAVEM_API bool IsIdentityConform(const CONFORM& placement);
