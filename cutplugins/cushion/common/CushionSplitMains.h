#pragma once
// The block of the split-main cuts cutcushion11 and cutcushion12: the
// series head, then the culet facets' angle, the pavilion depth and the
// split mains' words.

#include "cutplugins/cushion/common/CushionMains.h"
#include "cutplugins/cushion/common/CushionSeriesParameters.h"
#include "cutplugins/skeleton/CuttingPlugin.h"

namespace splitmains {

enum SlotSplit : int {
    kPavilionAngle = kCushionHeadSlots,
    kPavilionDepth,
    kLowerFacetsDepth,
    kPavFrontAngle,
    kPavCornerAngle,
    kPavFlankAngle,
    kPavFrontFacetH0,
    kPavFlankFacetH0,
    kPavCutDepth,
    kDelPavAngle,
    kSlots
};

// The display names of cutcushion11; cutcushion12 names the first
// kSharedNames, without the cut depth and the culet facets' turn.
extern const CuttingParameterName kNames[20];
constexpr int kSharedNames = 18;

// The stored pavilion depth.
double StoredPavilionDepth(const CuttingInstance& instance);

// Range checks of IsCorrect: cutcushion01's with girdleRatio in [0.8, 1.3]
// on this layout, and 0 < pavCutDepth < lowerFacetsDepth.
bool SplitMainRanges(const CuttingInstance& instance);

// The mains of the first quadrant: front on L0-L4, corner on L4-L12, flank
// on L12-L16.
CushionMains SplitMains(const CuttingInstance& instance, const GirdleOutline& outline);

}  // namespace splitmains
