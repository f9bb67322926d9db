#pragma once
// cutradiant01: the octagon's girdle and two-tier crown over a pavilion of
// four scarf pentagons, a twelve-facet culet fan and two six-facet fans
// round points on the long axis (61 facets over 47 vertices).

#include "cutplugins/rectangular/OctagonCrown.h"

#include <cstddef>
#include <cstdint>

namespace radiant01 {

// Slots 1-9 as the octagon's; the rest the radiant's own.
enum RadiantSlot : int {
    kReserved = 10,  // rv: only range-tested
    kGirdle = 11,
    kCornerBreakRatio = 13,
    kPavilionDepth = 14,
    kScarfFront = 15,  // sf
    kScarfFlank = 16,  // sl
    kLowerFacetsDepth = 17,
    kLowerFacetsShift = 18,
    kFrontHeight0 = 19,  // sf0
    kFrontHeight1 = 20,  // sf1
    kFlankHeight0 = 21,  // sl0
    kFlankHeight1 = 22,  // sl1
    kCornerBreakAngle = 25,
    kRadiantSlots = 26
};

constexpr OctagonOutlineSlots kRadiantOutline{kGirdle, kCornerBreakRatio, kCornerBreakAngle};

constexpr int kVertices = 47;
constexpr int kLoops = 61;
constexpr int kBlockBytes = kRadiantSlots * 8;
constexpr size_t kTableEntries = 273 + 1;

extern const double kDefaultBlock[kRadiantSlots];
extern const int32_t kParameterIds[28];
extern const FacetTableWriter<kTableEntries> kFacets;

// The crown, the front and flank centre and side points, the side fan
// point and the culet.
struct RadiantModel {
    OctagonCrown crown;
    CutPoint3 F0, F1, K0, K1, S, C;
};
void buildRadiantModel(const CuttingInstance& instance, RadiantModel& model);

int radiantGirdlePoints(const CuttingInstance& instance, CutPoint3 out[16]);
int buildRadiantVertices(double* vertices, const CuttingInstance& instance);

// 0 crown out of order; 1, 2, 3, 4, 11, 12, 14 the first pavilion test
// that failed; 100 valid.
int checkRadiantModel(const CuttingInstance& instance);
int isRadiantCorrect(const CuttingInstance& instance);

int getRadiantParameter(int32_t id, const CuttingInstance& instance, double* out);
int setRadiantParameter(int32_t id, double value, const CuttingInstance& instance);

// The slope of the line from the culet to the front centre point.
double radiantPavilionAngle(const CuttingInstance& instance);
// The depth whose culet sees the current front centre point at angle v.
double radiantDepthForPavilionAngle(const CuttingInstance& instance, double v);
// The scarf angles refitted to centre points k times as deep, and the four
// scarf heights times k.
void refitRadiantScarfAngles(const CuttingInstance& instance, double k);

}  // namespace radiant01
