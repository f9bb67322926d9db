#pragma once
// cutcushion04's polyhedron: cutcushion01's crown over sixteen pavilion
// girdle facets on the chords between the girdle's half and main points,
// twenty-four halves and four main facets; vertex builder, model check and
// pavilion solvers on one construction of the first quadrant. Its block
// lacks cutcushion01's corner h0, so it keeps a layout of its own.

#include "cutplugins/cushion/common/Cushion01Parameters.h"
#include "cutplugins/cushion/common/CushionCutBuild.h"
#include "cutplugins/cushion/common/CushionFacets.h"

namespace cushion04 {

constexpr int kVertices = 169;
constexpr int kLoops = 141;
constexpr size_t kTableEntries = 757 + 1;

// Slots behind the common cushion head.
enum Slot04 : int {
    kPavilionDepth = kCushionHeadSlots,
    kLowerFacetsDepth,
    kPavFrontAngle,
    kPavCornerAngle,
    kPavFlankAngle,
    kPavFrontFacetH0,
    kPavFlankFacetH0,
    kPavFrontFacetH1,
    kPavFlankFacetH1,
    kPavCornFacetHt,
    kSlots
};

extern const double kDefaultBlock[kSlots];
extern const int32_t kParameterIds[29];
extern const CuttingParameterName kNames[21];
extern const CushionLayout kLayout;

// The pavilion of the first quadrant in units of the width.
struct Pavilion : PavilionPoints<kVertices> {
    CutPlane3 front, corner1, corner2, flank;  // F, K1, K2, L
    CutPlane3 main;                            // M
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

}  // namespace cushion04
