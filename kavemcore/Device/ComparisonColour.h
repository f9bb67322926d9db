#pragma once
// The station's comparison-outline colour: the colour in which scene
// panels outline the figures compared with the marking panel's models.

#include "KavemApi.h"

// Blue, green, red, 0; red by default.
KAVEM_API extern unsigned char ComparisonColour[4];
// The palette index of the comparison-outline colour.
KAVEM_API int ComparisonColourIndex();
