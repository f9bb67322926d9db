#pragma once
// The "Radiant": a cut-cornered rectangular brilliant with a two-tier
// crown with corner facets, an octagonal table and a pavilion of main
// corner facets, two side tiers and corner facets down to a culet point;
// the crown lies on the negative z side. The pavilion is built for the
// square case and stretched along the length. The "Square Radiant" is the
// same cut under its own cutting.
//
// Its record is "CUT1", the block, the size W and the value table; any
// other tag resets the block to the defaults. Commands 4 and 3 write and
// read the section-framed form. Query 1 names the culet, query 15 the
// editable parameters.

#include "Diamond/RectangularCut.h"

enum : int {
    RADIANT_RATIO = 0,             // L/W
    RADIANT_TABLE = 1,             // table width / W
    RADIANT_CROWN_1 = 2,           // crown angle, girdle-side tier
    RADIANT_CROWN_2 = 3,           // crown angle, table-side tier
    RADIANT_CROWN_SHARE = 4,       // share of the crown run in the second tier
    RADIANT_CORNER = 5,            // corner cut along the width side / (W/2)
    RADIANT_CORNER_ANGLE = 6,
    RADIANT_CROWN_CORNER_1 = 7,
    RADIANT_CROWN_CORNER_2 = 8,
    RADIANT_GIRDLE = 9,            // thickness / W
    RADIANT_PAVILION = 10,         // main angle along the corner diagonal
    RADIANT_LOWER = 11,            // lower points at (1 - p11) W/2
    RADIANT_PAVILION_CORNER = 12,
    RADIANT_SIDE_1 = 13,           // first side tier angle
    RADIANT_SIDE_1_RUN = 14,       // its run / (W/2)
    RADIANT_SIDE_2 = 15,
    RADIANT_SIDE_2_SHARE = 16,
    RADIANT_SPARE = 17,            // checked, not used
    RADIANT_BLOCK_COUNT = 18,
};

DECLARE_RECTANGULAR_CUT(RADIANT_CUT, RadiantClass, RadiantForm);
DECLARE_SQUARE_RECTANGULAR_CUT(SQUARE_RADIANT_CUT, RADIANT_CUT, SquareRadiantClass);

KAVEM_API extern const GUID RadiantCuttingGuid;
KAVEM_API extern const GUID SquareRadiantCuttingGuid;
