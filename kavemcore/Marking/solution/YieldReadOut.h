#pragma once
// Read-out lines of a marking's yield and prices for a scene's hover sink.

#include "KavemApi.h"

class FIGURE_ENTRY;
class LINE_LABEL_SINK;
class MARKING;

// "Stone: %.2f ct (%.1f%%)": the figure's mass and the marking's total
// mass over it (0 without a marking or a stone above 1e-6 ct), in the
// figure's colour (nearest (85, 255, 255) without a figure).
KAVEM_API void AddStoneYieldLine(LINE_LABEL_SINK& sink, const FIGURE_ENTRY* figure, const MARKING* marking);
// "%i diamond%s: %s": the marking's diamonds ("s" only above 1) and their
// total price, "***" while prices are differences or beyond 1e30, in the
// figure's colour (nearest (128, 128, 128) without a figure).
KAVEM_API void AddDiamondsPriceLine(LINE_LABEL_SINK& sink, const FIGURE_ENTRY* figure, const MARKING* marking);
// Diamond index of the marking, two lines in its colour: "%s: %.2f ct
// (%.1f%%)" with its cut name ("" without one), mass and yield mass over
// the figure's stone (0 without a stone above 1e-6 ct), then "Price %s (%s,
// %s)" with its price ("***" as above) and the current appraiser's texts of
// grade kinds 2 and 1 ("n/a" without an appraiser or a text). 0 (nothing
// added) without a marking or a diamond at the index, else 1.
KAVEM_API int AddDiamondLines(LINE_LABEL_SINK& sink, const FIGURE_ENTRY* figure, const MARKING* marking, int index);
