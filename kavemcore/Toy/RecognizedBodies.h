#pragma once
// A recognised body placed in the project as a coloured fragment figure.

#include "KavemApi.h"

class BODY;
class PLACED_POLYHEDRON;
class POLYHEDRON_ENTRY;

// The polyhedron in baseColour, and in sideColour every side whose loop
// starts with a descending pair (the sides the recognition turned).
KAVEM_API void ColourRecognizedSides(PLACED_POLYHEDRON& placed, int sideColour, int baseColour);

// The body as a new "Fragment %i" figure at the identity placement, in
// colour 219 with the recognition's turned sides in 254; null (nothing
// added) when the body gives no sides.
KAVEM_API POLYHEDRON_ENTRY* ShowRecognizedBody(BODY& body);
