#pragma once
// cutcushion05's polyhedron: cutcushion01's crown over a brilliant-style
// pavilion of eight four-sided pavilion girdle facets, sixteen lower girdle
// facets, sixteen halves and four main facets; vertex builder, model check
// and pavilion solver.

#include "cutplugins/cushion/common/Cushion05Parameters.h"
#include "cutplugins/cushion/common/CushionCutBuild.h"
#include "cutplugins/cushion/common/CushionFacets.h"

namespace cushion05 {

constexpr int kVertices = 165;
constexpr int kLoops = 141;

extern const double kDefaultBlock[kSlots];

// The pavilion of the first quadrant in units of the width.
struct Pavilion : PavilionPoints<kVertices> {
    CutPlane3 front, corner, flank;  // F, K, L
    CutPlane3 main;                  // M
};

// Pavilion from the block and the outline's flat lower ring. Dependent
// planes give the origin, as the primitives do; 0 only when a point is not
// finite.
int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& outline, Pavilion& pavilion);

int BuildVertices(double* vertices, const CuttingInstance& instance);
int CheckModel(const CuttingInstance& instance);
int ScalePavilionHeights(double factor, const CuttingInstance& instance);

extern const uint16_t* const kFacetTable;

}  // namespace cushion05
