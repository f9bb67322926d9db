#pragma once
// The page chains of the tuning wizards. A builder makes the steps of one
// calibration, links them, adds them to the host in its fixed order and
// answers the page the chain starts with. The host owns the steps; what
// the steps share (records, counts, sources) belongs to the chain's
// procedure or result page, or to the host's clean-ups.
//
// Main thread only.

#include "KavemApi.h"

class TUNE_TASK_ITEM;
class WIZARD_HOST;
class WIZARD_STEP;
class WIZARD_TEXT_LOOKUP;

// The calibrations of the tune-hardware wizard: back is the page the
// chain's first step goes back to, end the chain end of its last page.
KAVEM_API WIZARD_STEP* BuildBackgroundChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end);
KAVEM_API WIZARD_STEP* BuildZoomGaugeChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end);
KAVEM_API WIZARD_STEP* BuildZoomCylinderChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end);
KAVEM_API WIZARD_STEP* BuildFlipChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end);
KAVEM_API WIZARD_STEP* BuildCameraRotationChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end);
// Five cylinders lying and standing, their ratios combined.
KAVEM_API WIZARD_STEP* BuildPixelRatioChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end);
// By pyramid when the station setting "Use Pyramid for dx/dy" is set, else
// by one photo of a lying cylinder.
KAVEM_API WIZARD_STEP* BuildLegacyPixelRatioChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end);
KAVEM_API WIZARD_STEP* BuildHolderFormChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end);
KAVEM_API WIZARD_STEP* BuildFullHolderPlaneChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end);
// The temporary horizontal offset from a cylinder (scan only).
KAVEM_API WIZARD_STEP* BuildHorizontalOffsetChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end);

enum : int {
    TUNE_CHAIN_MANUAL_PLANE = 1 << 0,  // holder plane: the manual disk
    TUNE_CHAIN_FOUR_MODELS = 1 << 3,   // holder plane: four scanned models
    TUNE_CHAIN_STANDARD_BACKGROUND = 1 << 0,
    TUNE_CHAIN_BEHIND_HOLDER = 1 << 1,
    TUNE_CHAIN_CHOICE_SHIFT = 9,  // (flags >> 9) & 3: the choice checked
};

// The short chains of the station tune menu; texts null: the wizard's
// table. The holder plane starts with the holder list, the background
// with its method choice.
KAVEM_API WIZARD_STEP* BuildHolderPlaneChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end,
                                             const WIZARD_TEXT_LOOKUP* texts, int flags);
KAVEM_API WIZARD_STEP* BuildStationBackgroundChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end,
                                                   const WIZARD_TEXT_LOOKUP* texts, int flags);
