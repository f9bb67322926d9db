#pragma once
// The parameter block, published ids, names, reads and writes of
// cutcushion01, shared by the cuts that use its parameter code: a cut hands
// its own pavilion solvers to the writes, and the number of slots of its
// block (a shorter block lacks the ids of the missing slots).

#include "cutplugins/skeleton/CuttingPlugin.h"
#include "cutplugins/skeleton/GirdleOutline.h"

// Slots behind the common cushion head.
enum Cushion01Slot : int {
    kPavilionDepth = kCushionHeadSlots,
    kLowerFacetsDepth,
    kPavFrontAngle,
    kPavCornerAngle,
    kPavFlankAngle,
    kPavFrontFacetH0,
    kPavCornFacetH0,
    kPavFlankFacetH0,
    kPavFrontFacetH1,
    kPavFlankFacetH1,
    kPavCornFacetHt,
    kCushion01Slots
};

constexpr int32_t kCushion01BlockBytes = kCushion01Slots * 8;

extern const double kCushion01DefaultBlock[kCushion01Slots];
extern const int32_t kCushion01ParameterIds[30];
extern const CuttingParameterName kCushion01Names[22];

// The pavilion solvers a cut's writes run.
struct CushionPavilionSolvers {
    // 1 when the pavilion triangle beside the front (mode 1) or flank
    // (mode 2) axis faces across its axis.
    int (*testHalfFacetFold)(int mode, const CuttingInstance& instance);
    // Scales the pavilion depth and heights by factor, re-deriving the main
    // angles.
    int (*scalePavilionHeights)(double factor, const CuttingInstance& instance);
};

// Total height over the width: crown height + pavilionDepth + girdle.
double CushionTotalHeight(const CuttingInstance& instance);
double CushionCrownHeight(const CuttingInstance& instance);

int GetCushionParameter(int32_t id, const CuttingInstance& instance, double* out, int slots);
// 1 for every id the cut takes (also when a guard ignores the value), 0
// for any other id.
int SetCushionParameter(int32_t id, double value, const CuttingInstance& instance,
                        const CushionPavilionSolvers& solvers, int slots);

// Range checks of IsCorrect, with the girdleRatio bounds (both allowed);
// every double word of the block's slots must be finite.
int CheckCushionRanges(const CuttingInstance& instance, double minRatio, double maxRatio, int slots);
// Every double word of the block's first slots is finite.
bool CushionSlotsFinite(const CuttingInstance& instance, int slots);
