#pragma once
// The 18-slot block, published ids and names of cutcushion07, which
// cutcushion08 shares with its own defaults, range bound and pavilion
// solver. The reads and writes are cutcushion01's on this layout (the h0
// writes store alone).

#include "cutplugins/cushion/common/Cushion01Parameters.h"
#include "cutplugins/cushion/common/CushionPavilion.h"

namespace cushion07 {

// Slots behind the common cushion head.
enum Slot07 : int {
    kPavilionDepth = kCushionHeadSlots,
    kLowerFacetsDepth,
    kPavFrontAngle,
    kPavFlankAngle,
    kPavFrontFacetH0,
    kPavFlankFacetH0,
    kSlots
};

// The pavilion pieces that cutcushion07 and cutcushion08 share, in units of
// the width: the culet, the pavilion girdle facets on the axes through the
// chords between the half points with their axis points at their h0
// depths, and the corner main through the culet, the lower corner point 8
// and the direction (girdleRatio, -1, 0).
struct AxisFacets {
    CutPoint3 culet, frontPoint, flankPoint;
    CutPlane3 front, flank, cornerMain;
};
// From the block and the outline's flat lower ring; dependent planes give
// the origin, as the primitives do.
AxisFacets BuildAxisFacets(const CuttingInstance& instance, const GirdleOutline& outline);

extern const int32_t kParameterIds[25];
extern const CuttingParameterName kNames[17];
extern const CushionLayout kLayout;

}  // namespace cushion07
