#pragma once
// The "Prince": a rectangular or square brilliant-style cut with a plain
// four-cornered girdle, a two-tier stepped crown (table on the positive z
// side), an octagonal table and a pavilion whose first tier along the
// axes can tilt per side, down to a culet point.
//
// Its record is "CUT2", entries 0-16, the size W and the value table; the
// two tilts follow in a section of their own (a header of none keeps
// them). Each build writes the total and crown heights and the length.

#include "Diamond/RectangularCut.h"

enum : int {
    PRINCE_CROWN_1 = 0,         // first (girdle-side) crown tier
    PRINCE_PAVILION_1 = 1,      // first pavilion tier
    PRINCE_CROWN_2 = 2,         // second crown tier
    PRINCE_CORNER = 4,          // corner angle of the table's diagonal points
    PRINCE_RATIO = 6,           // L/W
    PRINCE_TABLE = 7,           // fraction of the width
    PRINCE_GIRDLE = 8,          // thickness / W
    PRINCE_CROWN_SHARE = 9,     // first tier's share of the crown run
    PRINCE_PAVILION_RUN = 10,   // first pavilion run / (W/2)
    PRINCE_LOWER = 11,          // lower points at (1 - p11) W/2
    PRINCE_BLEND = 12,          // middle pavilion points
    PRINCE_TOTAL_HEIGHT = 13,   // written by each build
    PRINCE_CROWN_HEIGHT = 14,   // written by each build
    PRINCE_DEPTH = 15,          // pavilion depth / W
    PRINCE_LENGTH = 16,         // written by each build, mm
    PRINCE_TILT_X = 17,
    PRINCE_TILT_Y = 18,
    PRINCE_BLOCK_COUNT = 19,
    PRINCE_STORED_COUNT = 17,
    PRINCE_KIND = -263,
    PRINCE_VERTEX_COUNT = 37,
    PRINCE_SIDE_COUNT = 49,
};

DECLARE_RECTANGULAR_CUT(PRINCE_CUT, PrinceClass, PrinceForm);

KAVEM_API extern const GUID PrinceCuttingGuid;
// The identifier of the Prince's alias of kind 263.
KAVEM_API extern const GUID PrinceAliasGuid;
