#pragma once
// cutcushion01's polyhedron: vertex builder, model check and pavilion
// solvers, all on one construction of the first quadrant.

#include "cutplugins/cushion/common/CushionCutBuild.h"
#include "cutplugins/cushion/common/CushionFacets.h"

namespace cushion01 {

constexpr int kVertices = 173;
constexpr int kLoops = 149;
constexpr size_t kTableEntries = kCushionCrownEntries + 4 * 7 + 4 * 5 + 16 * 7 + 24 * 4 + 4 * 5 + 1;

// The pavilion of the first quadrant in units of the width: main planes and
// the points 144..148, 160, 161, 168, 169 and the culet.
struct Pavilion : PavilionPoints<kVertices> {
    CutPlane3 front, corner, flank;  // main planes F, C, N
    CutPlane3 culetFacet;            // K
};

// Pavilion from the block and the outline's lower ring (before the lower
// girdle is lifted). Dependent planes give the origin, as the primitives
// do; 0 only when a point is not finite.
int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& outline, Pavilion& pavilion);

int BuildVertices(double* vertices, const CuttingInstance& instance);
// 1 when the block gives a sound polyhedron.
int CheckModel(const CuttingInstance& instance);
int TestHalfFacetFold(int mode, const CuttingInstance& instance);
int ScalePavilionHeights(double factor, const CuttingInstance& instance);

extern const FacetTableWriter<kTableEntries> kFacets;

}  // namespace cushion01
