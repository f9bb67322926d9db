#pragma once
// The settings of the find-diamond placement: the flag bits and the words
// of the block the find-diamond method stores (Marking/programs/
// FindDiamond.h) and its placement runs read.

#include "appraise/VornMethod.h"

// findFlags bits.
enum : int {
    FIND_USE_LAYER_PLANES = 0x1,
    FIND_FROM_FIRST = 0x2,
    FIND_GRADE_MODE = 0xC,  // bits 2-3, the grading kind
    FIND_INCREASE = 0x10,
    FIND_FIRST_ONLY = 0x20,
    FIND_N_DIAMOND = 0x40,
    FIND_DETAILS = 0x80,
    FIND_MEDIUM_LAYER = 0x100,
};

// One model's settings (56 little-endian bytes) and the method's block:
// three model settings, then ten words. The vorn placement reads the same
// block.
using PlacementSettings = VornPassRecord;
using FindDiamondSettings = VornSettings;

// Words of the block's tail.
enum : int {
    FIND_WORD_OLD_MODEL = 4,    // model number of records before "MFP3"
    FIND_WORD_BAG_FILTER = 5,   // which bag objects the engine's own run respects
    FIND_WORD_FLAGS = 6,        // findFlags
    FIND_WORD_MODEL = 7,        // 7, 8, 9: "Model%i" numbers of models 1-3
};
