#pragma once
// The block layout, published ids and names of cutcushion05, which
// cutcushion06 shares with its own defaults and pavilion solver: cutcushion01's
// block without the side heights h1, its corner junction depth in the last
// word. The reads and writes are cutcushion01's on this layout (the h0
// writes store alone).

#include "cutplugins/cushion/common/Cushion01Parameters.h"

namespace cushion05 {

// Slots behind the common cushion head.
enum Slot05 : int {
    kPavilionDepth = kCushionHeadSlots,
    kLowerFacetsDepth,
    kPavFrontAngle,
    kPavCornerAngle,
    kPavFlankAngle,
    kPavFrontFacetH0,
    kPavCornFacetH0,
    kPavFlankFacetH0,
    kPavCornFacetH2,
    kSlots
};

extern const int32_t kParameterIds[28];
extern const CuttingParameterName kNames[20];
extern const CushionLayout kLayout;

}  // namespace cushion05
