#pragma once
// The "Emerald": an octagonal step cut with three crown steps up to the
// table (on the positive z side), two pavilion steps and a keel along the
// length; and the "Square Emerald", the same cut with ratio 1.0.
//
// Its record is "CUT2" (reads "CUT1", which carries entries 0-15), the
// block and D; the value table follows in a section of its own. Commands 4
// and 3 write and read the section-framed form. The crown height and
// pavilion depth are -1 where a step angle has no tangent above 1e-6.

#include "Diamond/RectangularCut.h"

// Positions in the block; lengths are fractions of D.
enum : int {
    EMERALD_RATIO = 0,          // Rt, length to width
    EMERALD_TABLE = 1,          // t
    EMERALD_CHAMFER = 2,        // cb, corner leg along the width
    EMERALD_GIRDLE = 3,         // gh
    EMERALD_CHAMFER_ANGLE = 4,  // fc
    EMERALD_CROWN_0 = 5,        // B0, lowest crown step
    EMERALD_CROWN_1 = 6,        // B1
    EMERALD_CROWN_2 = 7,        // B2
    EMERALD_PAVILION_0 = 8,     // A0, upper pavilion step
    EMERALD_PAVILION_1 = 9,     // A1
    EMERALD_PAVILION_2 = 10,    // A2
    EMERALD_CROWN_STEP = 11,    // c1, height of the first crown step
    EMERALD_CROWN_SHARE = 12,   // k12, second crown step over c1
    EMERALD_PAVILION_STEP = 13,   // p1, depth of the first pavilion step
    EMERALD_PAVILION_SHARE = 14,  // k14, second pavilion step over p1
    EMERALD_RESERVED = 15,
    EMERALD_LAST_DEPTH = 16,      // the last pavilion depth set
    EMERALD_BLOCK_COUNT = 17,
};

DECLARE_RECTANGULAR_CUT(EMERALD_CUT, EmeraldClass, EmeraldForm);
DECLARE_SQUARE_RECTANGULAR_CUT(SQUARE_EMERALD_CUT, EMERALD_CUT, SquareEmeraldClass);

KAVEM_API extern const GUID EmeraldCuttingGuid;
KAVEM_API extern const GUID SquareEmeraldCuttingGuid;
