#pragma once
// cutcushion08's polyhedron: cutcushion07's crown and axis pavilion girdle
// facets over four corner mains whose tips lie on the axes; vertex builder,
// model check and pavilion solver. Its parameters are cutcushion07's.

#include "cutplugins/cushion/common/Cushion07Parameters.h"
#include "cutplugins/cushion/common/CushionCutBuild.h"
#include "cutplugins/cushion/common/CushionFacets.h"

namespace cushion08 {

// cutcushion07's block, ids, names and layout.
using cushion07::kLayout;
using cushion07::kLowerFacetsDepth;
using cushion07::kNames;
using cushion07::kParameterIds;
using cushion07::kPavFlankAngle;
using cushion07::kPavFlankFacetH0;
using cushion07::kPavFrontAngle;
using cushion07::kPavFrontFacetH0;
using cushion07::kPavilionDepth;
using cushion07::kSlots;

constexpr int kVertices = 153;
constexpr int kLoops = 121;

extern const double kDefaultBlock[kSlots];

// The pavilion of the first quadrant in units of the width: axis points
// 144 (P0) and 145 (P1), main tips 148 (L0) and 149 (L1), culet 152.
struct Pavilion : PavilionPoints<kVertices> {
    CutPlane3 front, flank;  // the pavilion girdle facets on the axes
    CutPlane3 cornerMain;
};

// Pavilion from the block and the outline's flat lower ring. Dependent
// planes give the origin, as the primitives do; 0 only when a point is not
// finite.
int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& outline, Pavilion& pavilion);

int BuildVertices(double* vertices, const CuttingInstance& instance);
int CheckModel(const CuttingInstance& instance);
int ScalePavilionHeights(double factor, const CuttingInstance& instance);

extern const uint16_t* const kFacetTable;

}  // namespace cushion08
