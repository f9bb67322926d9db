#pragma once
// The "Baguette": a rectangular step cut with two crown steps up to the
// table (on the positive z side) and three pavilion steps down to a keel
// along the length; and the "Square Baget", the same cut with ratio 1.0.
//
// Its record is "CUT2", the block, the size W and (after tags above
// "CUT1") the value table. Commands 4 and 3 write and read the
// section-framed form. Each build writes the total height into the block.

#include "Diamond/RectangularCut.h"

// Positions in the block; widths are fractions of W, angles radians.
enum : int {
    BAGUETTE_CROWN_0 = 0,     // girdle-side crown step
    BAGUETTE_CROWN_1 = 1,     // table-side crown step
    BAGUETTE_PAVILION_0 = 2,  // girdle-side pavilion step
    BAGUETTE_PAVILION_1 = 3,
    BAGUETTE_PAVILION_2 = 4,  // down to the keel
    BAGUETTE_RATIO = 5,       // length to width
    BAGUETTE_GIRDLE = 6,
    BAGUETTE_CROWN_WIDTH_0 = 7,
    BAGUETTE_CROWN_WIDTH_1 = 8,
    BAGUETTE_PAVILION_WIDTH_0 = 9,
    BAGUETTE_PAVILION_WIDTH_2 = 10,  // the second takes 0.5 - p9 - p10
    BAGUETTE_TOTAL_HEIGHT = 11,      // written by each build
    BAGUETTE_UNUSED = 12,
    BAGUETTE_BLOCK_COUNT = 13,
};

DECLARE_RECTANGULAR_CUT(BAGUETTE_CUT, BaguetteClass, BaguetteForm);
DECLARE_SQUARE_RECTANGULAR_CUT(SQUARE_BAGET_CUT, BAGUETTE_CUT, SquareBagetClass);

KAVEM_API extern const GUID BaguetteCuttingGuid;
KAVEM_API extern const GUID SquareBagetCuttingGuid;
