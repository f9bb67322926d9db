#pragma once
// The rough report's value vocabulary: the ids under which a solution's
// values are kept in its PARAMETER_BAG (doubles), the names templates use
// for them, and the cut grade names. An indexed name has its instances at
// base .. base + instances - 1; instance k is named with "%i" replaced by
// k + 1. Shared by the computation, the output, the pictures and the
// preview.

#include "KavemApi.h"

// Instances of the per-diamond and per-saw-plane values, and of the
// per-piece values.
enum : int { REPORT_DIAMOND_SLOTS = 8, REPORT_PIECE_SLOTS = 64 };

// Report value ids (bases of the indexed ones).
enum : int {
    RP_ROUGH_WEIGHT2_TOTAL = 1,
    RP_ROUGH_WEIGHT4_TOTAL = 2,
    RP_DIAMOND_WEIGHT2_TOTAL = 3,
    RP_DIAMOND_WEIGHT4_TOTAL = 4,
    RP_DIAMOND_PRICE_TOTAL = 5,
    RP_YIELD_TOTAL_PC = 6,
    RP_SAW_WEIGHT2_TOTAL = 7,
    RP_SAW_WEIGHT4_TOTAL = 8,
    RP_SAW_WEIGHT_TOTAL_PC = 9,
    RP_DIAMOND_QUANTITY = 10,
    RP_SAW_PLANE_QUANTITY = 11,
    RP_PIECE_QUANTITY = 12,
    RP_DIAMOND_PRICE = 13,
    RP_DIAMOND_WEIGHT2 = 21,
    RP_DIAMOND_WEIGHT4 = 29,
    RP_DIAMETER_MM = 37,
    RP_DIAMETER_MIN_MM = 45,
    RP_DIAMETER_PERPENDICULAR_MIN_MM = 53,
    RP_DIAMETER_MAX_MM = 61,
    RP_DIAMETER_RATIO = 69,
    RP_DIAMETER_WIDTH_MM = 77,
    RP_DIAMETER_LENGTH_MM = 85,
    RP_DIAMETER_1_MM = 93,
    RP_DIAMETER_2_MM = 101,
    RP_DIAMETER_3_MM = 109,
    RP_DIAMETER_4_MM = 117,
    RP_TOTAL_DEPTH_PC = 125,
    RP_TOTAL_DEPTH_MM = 133,
    RP_PAVILION_DEPTH_VALLEY_PC = 141,
    RP_PAVILION_DEPTH_VALLEY_MM = 149,
    RP_PAVILION_DEPTH_BEZEL_PC = 157,
    RP_PAVILION_DEPTH_BEZEL_MM = 165,
    RP_CROWN_HEIGHT_VALLEY_PC = 173,
    RP_CROWN_HEIGHT_VALLEY_MM = 181,
    RP_CROWN_HEIGHT_BEZEL_PC = 189,
    RP_CROWN_HEIGHT_BEZEL_MM = 197,
    RP_PAVILION_ANGLE_DEG = 205,
    RP_CROWN_ANGLE_DEG = 213,
    RP_TABLE_PC = 221,
    RP_TABLE_MM = 229,
    RP_TABLE_OFFSET_X_PC = 237,
    RP_TABLE_OFFSET_Y_PC = 245,
    RP_DIAMOND_TABLE_TILT = 253,
    RP_DIAMOND_NEXT_PART_WEIGHT4 = 261,
    RP_DIAMOND_TABLE_DIST_TO_HOLDER = 269,
    RP_CULET_PC = 277,
    RP_CULET_MM = 285,
    RP_CULET_OFFSET_X_PC = 293,
    RP_CULET_OFFSET_Y_PC = 301,
    RP_CULET_OFFSET_AZIMUTH = 309,
    RP_CULET_OFFSET_RADIUS_PC = 317,
    RP_CULET_OFFSET_RADIUS_MM = 325,
    RP_GIRDLE_BEZEL_PC = 333,
    RP_GIRDLE_BEZEL_MM = 341,
    RP_GIRDLE_VALLEY_PC = 349,
    RP_GIRDLE_VALLEY_MM = 357,
    RP_LOWER_FACETS_PC = 365,
    RP_KOZIBE_DEG = 373,
    RP_FISH_EYE_DEG = 381,
    RP_USER_PARAMETER = 597,  // the cut plug-ins' values, 597 .. 1076
    RP_SAW_PLANE_WIDTH_MM = 1077,
    RP_PIECE_ROUGH_WEIGHT2 = 1085,
    RP_PIECE_ROUGH_WEIGHT4 = 1149,
    RP_PIECE_DIAMOND_WEIGHT2 = 1213,
    RP_PIECE_DIAMOND_WEIGHT4 = 1277,
    RP_PIECE_YIELD_PC = 1341,
    RP_DIAMOND_ROUGH_PIECE_WEIGHT2 = 1405,
    RP_DIAMOND_ROUGH_PIECE_WEIGHT4 = 1413,
    RP_DIAMOND_ROUGH_PIECE_YIELD_PC = 1421,
    // Unnamed: the smallest sphere round the rough's vertices (centre x, y,
    // z and radius, model units) and the front-view rotation (x, y, z, w).
    RP_ENCLOSING_SPHERE = 1429,
    RP_FRONT_VIEW_SPIN = 1433,
};

// One named value: a null name ends the table.
struct REPORT_VALUE_ENTRY {
    const char* name;
    int instances;
    int baseId;
    int decimals;
};

// The report values in output order (several names may share an id).
KAVEM_API extern const REPORT_VALUE_ENTRY RoughReportValueTable[];

// A cut grade name ("%i": the diamond number from 1) and the parameter
// code the parameter appraiser grades; a null name ends the table.
struct REPORT_CUT_GRADE_ENTRY {
    const char* name;
    int code;
};

KAVEM_API extern const REPORT_CUT_GRADE_ENTRY RoughReportCutGradeTable[];
