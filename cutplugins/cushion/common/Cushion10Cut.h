#pragma once
// cutcushion10's polyhedron and parameters, which the split-main cuts of the
// series build on: eight mains on the chords between the girdle's half
// points, each closed below by a low point, neighbouring mains meeting in cut
// points at one depth, sixteen triangles and eight lower facets falling to a
// culet that follows from the front low point and the pavilion angle.

#include "cutplugins/cushion/common/CushionFacets.h"
#include "cutplugins/cushion/common/CushionMains.h"
#include "cutplugins/cushion/common/CushionCutBuild.h"
#include "cutplugins/skeleton/CuttingPlugin.h"

namespace cushion10 {

constexpr int kVertices = 169;
constexpr int kLoops = 129;
constexpr size_t kTableEntries = 721 + 1;

// Slots behind the common cushion head.
enum Slot10 : int {
    kStoredPavilionDepth = kCushionHeadSlots,  // checked and rescaled, shapes nothing
    kLowerFacetsDepth,
    kPavFrontAngle,
    kPavCornerAngle,
    kPavFlankAngle,
    kPavFrontFacHt,
    kPavCornerFacHt,
    kPavFlankFacHt,
    kPavCutDepth,
    kPavilionAngle,
    kSlots
};

// The pavilion of the first quadrant in units of the width; the culet is
// vertex 168.
struct Pavilion : PavilionPoints<kVertices> {
    CushionMains mains;  // F, C, N
    CutPlane3 lowerFront, lowerCorner, lowerFlank;  // LF, LC, LN
};

// Pavilion points 144..148, 160, 161 and the culet from the block and the
// outline's flat lower ring. Dependent planes give the origin, as the
// primitives do; 0 only when a point is not finite.
int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& outline, Pavilion& pavilion);

int BuildVertices(double* vertices, const CuttingInstance& instance);
int CheckModel(const CuttingInstance& instance);
// The culet's depth below the girdle's lower plane.
double ComputePavilionDepth(const CuttingInstance& instance);
int ScalePavilionHeights(double factor, const CuttingInstance& instance);

int IsCorrect(const CuttingInstance& instance);
int GetParameterById(int32_t id, const CuttingInstance& instance, double* out);
int SetParameterById(int32_t id, double value, const CuttingInstance& instance);

extern const FacetTableWriter<kTableEntries> kFacets;
extern const double kDefaultBlock[kSlots];
extern const int32_t kParameterIds[28];
extern const CuttingParameterName kNames[21];

}  // namespace cushion10
