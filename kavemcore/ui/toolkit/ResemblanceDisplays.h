#pragma once
// The resemblance measures in a panel's number displays, coloured by how
// far each lies from zero.

#include "KavemApi.h"

class NUMBER_DISPLAY;
struct RESEMBLANCE;

// Palette indexes of a measure: below low, from low below high, from high.
enum : int {
    DEVIATION_GOOD_COLOUR = 210,
    DEVIATION_FAIR_COLOUR = 254,
    DEVIATION_POOR_COLOUR = 228,
};

// Colour c = 210 when |value| < low, 254 when low <= |value| < high, else
// 228: the display's colours become (c, 180, 180, c) and its value
// value rounded to 1e-4. Null display: nothing.
KAVEM_API void ShowDeviation(NUMBER_DISPLAY* display, double value, double low, double high);
// Each measure with its valid bit through ShowDeviation (model 0.04 and
// 0.06, convex 0.02 and 0.04, mass 0.01 and 0.03); each other display
// empty. Null displays are passed over.
KAVEM_API void ShowResemblance(NUMBER_DISPLAY* model, NUMBER_DISPLAY* convex, NUMBER_DISPLAY* mass,
                               const RESEMBLANCE& measures);
