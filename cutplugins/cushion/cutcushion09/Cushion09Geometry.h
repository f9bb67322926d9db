#pragma once
// cutcushion09's polyhedron: the series crown over eight pavilion mains
// that cut through the girdle between junctions moved along it by
// deepCornerFacet, twenty-four triangles and four lower facets; vertex
// builder, model check and pavilion solvers on one construction of the
// first quadrant.

#include "cutplugins/cushion/common/CushionCutBuild.h"
#include "cutplugins/cushion/common/CushionFacets.h"
#include "cutplugins/cushion/common/CushionMains.h"
#include "cutplugins/skeleton/CuttingPlugin.h"

namespace cushion09 {

constexpr int kVertices = 173;
constexpr int kLoops = 133;
constexpr size_t kTableEntries = 741 + 1;

// Slots behind the common cushion head.
enum Slot09 : int {
    kReserved = kCushionHeadSlots,  // stored and kept, never read
    kPavilionDepth,
    kLowerFacetsDepth,
    kPavFrontAngle,
    kPavCornerAngle,
    kPavFlankAngle,
    kPavFrontFacetH0,
    kPavFrontFacetH1,
    kPavFlankFacetH0,
    kPavFlankFacetH1,
    kPavCornerFacetH,
    kDeepCornerFacet,
    kSlots
};

// The reference point of this cut's girdle-facet construction.
constexpr CutPoint2 kReference{0.4, 0.3};

// The pavilion of the first quadrant in units of the width.
struct Pavilion : PavilionPoints<kVertices> {
    CushionMains mains;  // F, C, N
};

// Pavilion points 144..148, 160, 161, 164..166 from the block and the
// outline (only the x and y of its upper points 4, 5, 11, 12 and its flat
// lower points 4, 8, 11 are read). Dependent planes give the origin, as the
// primitives do; 0 only when a point is not finite.
int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& outline, Pavilion& pavilion);

int BuildVertices(double* vertices, const CuttingInstance& instance);
int CheckModel(const CuttingInstance& instance);
int TestHalfFacetFold(int mode, const CuttingInstance& instance);
int ScalePavilionHeights(double factor, const CuttingInstance& instance);

int IsCorrect(const CuttingInstance& instance);
int GetParameterById(int32_t id, const CuttingInstance& instance, double* out);
int SetParameterById(int32_t id, double value, const CuttingInstance& instance);

extern const FacetTableWriter<kTableEntries> kFacets;
extern const double kDefaultBlock[kSlots];
extern const int32_t kParameterIds[29];
extern const CuttingParameterName kNames[21];

}  // namespace cushion09
