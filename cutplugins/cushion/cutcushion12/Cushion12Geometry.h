#pragma once
// cutcushion12's polyhedron: the series crown over twelve split mains, eight
// triangles at the axis points and four five-cornered lower facets in lower
// corner planes through the culet; vertex builder, model check and pavilion
// solver. pavCutDepth and delPavAngle shape nothing here.

#include "cutplugins/cushion/common/CushionCutBuild.h"
#include "cutplugins/cushion/common/CushionSplitMains.h"
#include "cutplugins/skeleton/CuttingPlugin.h"

namespace cushion12 {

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
constexpr int kLoops = 121;

extern const double kDefaultBlock[kSlots];
extern const int32_t kParameterIds[26];

// The pavilion of the first quadrant in units of the width: axis points
// 144 and 147, junctions 145 and 146, lower axis points 156 and 157, culet
// 160.
struct Pavilion : PavilionPoints<kVertices> {
    CushionMains mains;
    CutPlane3 lowerCorner;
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

}  // namespace cushion12
