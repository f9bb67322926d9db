#pragma once
// cutcushion03's polyhedron: cutcushion01's crown over eight pavilion girdle
// facets on the chords between the half points, twenty-four halves and four
// culet facets; vertex builder, model check and pavilion solvers.

#include "cutplugins/cushion/common/CushionCutBuild.h"
#include "cutplugins/cushion/common/CushionFacets.h"

namespace cushion03 {

constexpr int kVertices = 173;
constexpr int kLoops = 133;
constexpr size_t kTableEntries = 741 + 1;

// The pavilion of the first quadrant in units of the width.
struct Pavilion : PavilionPoints<kVertices> {
    ChordPlanes planes;    // F, C, L
    CutPlane3 culetFacet;  // Q
};

// Pavilion from the block and the outline's flat lower ring. Dependent
// planes give the origin, as the primitives do; 0 only when a point is not
// finite.
int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& outline, Pavilion& pavilion);

int BuildVertices(double* vertices, const CuttingInstance& instance);
int CheckModel(const CuttingInstance& instance);
int TestHalfFacetFold(int mode, const CuttingInstance& instance);
int ScalePavilionHeights(double factor, const CuttingInstance& instance);

extern const FacetTableWriter<kTableEntries> kFacets;

}  // namespace cushion03
