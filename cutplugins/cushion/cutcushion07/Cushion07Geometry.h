#pragma once
// cutcushion07's polyhedron: cutcushion01's crown over four pavilion girdle
// facets on the axes, eight mains meeting at the culet and sixteen halves;
// vertex builder, model check and pavilion solver.

#include "cutplugins/cushion/common/Cushion07Parameters.h"
#include "cutplugins/cushion/common/CushionCutBuild.h"
#include "cutplugins/cushion/common/CushionFacets.h"

namespace cushion07 {

constexpr int kVertices = 157;
constexpr int kLoops = 125;

extern const double kDefaultBlock[kSlots];

// The pavilion of the first quadrant in units of the width.
struct Pavilion : PavilionPoints<kVertices> {
    CutPlane3 front, flank;      // F, L
    CutPlane3 cornerMain;        // Q
    CutPlane3 frontHalf, flankHalf;  // S, U
};

// Pavilion from the block and the outline's flat lower ring. Dependent
// planes give the origin, as the primitives do; 0 only when a point is not
// finite.
int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& outline, Pavilion& pavilion);

int BuildVertices(double* vertices, const CuttingInstance& instance);
int CheckModel(const CuttingInstance& instance);
int ScalePavilionHeights(double factor, const CuttingInstance& instance);

extern const uint16_t* const kFacetTable;

}  // namespace cushion07
