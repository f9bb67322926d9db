#pragma once
// cutcushion11's polyhedron: the series crown over twelve mains (front and
// flank mains split on the axes), twelve triangles and four culet facets
// tilted by the pavilion angle in the turned corner direction; vertex
// builder, model check and pavilion solver.

#include "cutplugins/cushion/common/CushionCutBuild.h"
#include "cutplugins/cushion/common/CushionSplitMains.h"
#include "cutplugins/skeleton/CuttingPlugin.h"

namespace cushion11 {

// The split-main block.
using splitmains::kDelPavAngle;
using splitmains::kLowerFacetsDepth;
using splitmains::kPavCornerAngle;
using splitmains::kPavCutDepth;
using splitmains::kPavFlankAngle;
using splitmains::kPavFlankFacetH0;
using splitmains::kPavFrontAngle;
using splitmains::kPavFrontFacetH0;
using splitmains::kPavilionAngle;
using splitmains::kPavilionDepth;
using splitmains::kNames;
using splitmains::kSlots;

constexpr int kVertices = 161;
constexpr int kLoops = 125;

extern const double kDefaultBlock[kSlots];
extern const int32_t kParameterIds[28];

// The pavilion of the first quadrant in units of the width; the culet is
// vertex 160.
struct Pavilion : PavilionPoints<kVertices> {
    CushionMains mains;
    CutPlane3 culetFacet;  // K
};

int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& outline, Pavilion& pavilion);

int BuildVertices(double* vertices, const CuttingInstance& instance);
// 1 (sound), 0 (refused) or 2 (refused by the girdle thickness).
int CheckModel(const CuttingInstance& instance);
int ScalePavilionHeights(double factor, const CuttingInstance& instance);

int IsCorrect(const CuttingInstance& instance);
int GetParameterById(int32_t id, const CuttingInstance& instance, double* out);
int SetParameterById(int32_t id, double value, const CuttingInstance& instance);

extern const uint16_t* const kFacetTable;

}  // namespace cushion11
