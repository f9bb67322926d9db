#pragma once
// cutcushion06's polyhedron: cutcushion01's crown over eight steep pavilion
// girdle facets on chords of eight girdle segments, which the lower girdle
// edge lies on, sixteen triangles and four culet facets; vertex builder,
// model check and pavilion solver. Its parameters are cutcushion05's.

#include "cutplugins/cushion/common/Cushion05Parameters.h"
#include "cutplugins/cushion/common/CushionCutBuild.h"
#include "cutplugins/cushion/common/CushionFacets.h"
#include "cutplugins/cushion/common/CushionMains.h"

namespace cushion06 {

// cutcushion05's block, ids, names and layout.
using cushion05::kLayout;
using cushion05::kLowerFacetsDepth;
using cushion05::kNames;
using cushion05::kParameterIds;
using cushion05::kPavCornerAngle;
using cushion05::kPavCornFacetH0;
using cushion05::kPavCornFacetH2;
using cushion05::kPavFlankAngle;
using cushion05::kPavFlankFacetH0;
using cushion05::kPavFrontAngle;
using cushion05::kPavFrontFacetH0;
using cushion05::kPavilionDepth;
using cushion05::kSlots;

constexpr int kVertices = 165;
constexpr int kLoops = 125;

extern const double kDefaultBlock[kSlots];

// The pavilion of the first quadrant in units of the width.
struct Pavilion : PavilionPoints<kVertices> {
    CushionMains mains;  // F, C, N
};

// Pavilion from the block and the outline's flat lower ring. Dependent
// planes give the origin, as the primitives do; 0 only when a point is not
// finite.
int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& outline, Pavilion& pavilion);

int BuildVertices(double* vertices, const CuttingInstance& instance);
int CheckModel(const CuttingInstance& instance);
int ScalePavilionHeights(double factor, const CuttingInstance& instance);

extern const uint16_t* const kFacetTable;

}  // namespace cushion06
