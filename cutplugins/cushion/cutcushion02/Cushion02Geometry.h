#pragma once
// cutcushion02's polyhedron: eight pavilion girdle facets on whole chords of
// the lower girdle, sixteen halves and four culet facets; vertex builder,
// model check and pavilion solvers on one construction of the first quadrant.

#include "cutplugins/cushion/common/CushionCutBuild.h"
#include "cutplugins/cushion/common/CushionFacets.h"

namespace cushion02 {

constexpr int kVertices = 165;
constexpr int kLoops = 125;
constexpr size_t kTableEntries = 701 + 1;
constexpr int kSlots = 22;

extern const double kDefaultBlock[kSlots];
extern const int32_t kParameterIds[29];

// The pavilion of the first quadrant in units of the width.
struct Pavilion : PavilionPoints<kVertices> {
    ChordPlanes planes;      // F, C, S
    CutPlane3 culetFacet;    // M
    CutPlane3 frontHalf;     // Hf
    CutPlane3 flankHalf;     // Hs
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

}  // namespace cushion02
