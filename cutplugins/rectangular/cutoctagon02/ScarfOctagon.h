#pragma once
// cutoctagon02: the step-crown octagon with a scarf pavilion: eight steep
// scarf facets under the girdle, sixteen lower facets and eight culet
// facets meeting in a point (65 facets over 73 vertices).

#include "cutplugins/rectangular/StepCrown.h"
#include "cutplugins/skeleton/FacetTableWriter.h"

#include <cstddef>
#include <cstdint>

namespace octagon02 {

enum ScarfSlot : int {
    kPavilionDepth = 13,  // p, girdle bottom to culet
    kScarfFrontAngle = 14,
    kScarfCornerAngle = 15,
    kScarfFlankAngle = 16,
    kLowerFacetsDepth = 17,
    kScarfFrontDepth = 18,
    kScarfFlankDepth = 19,
    kScarfCornerDepth = 20,
    kFrontAzimuth = 21,
    kFlankAzimuth = 22,
    kCuletEdgeAngle = 23,
    kScarfSlots = 24
};

constexpr int kVertices = 73;
constexpr int kLoops = 65;
constexpr int kBlockBytes = kScarfSlots * 8;
constexpr size_t kTableEntries = 337 + 1;

extern const double kDefaultBlock[kScarfSlots];
extern const int32_t kParameterIds[30];
extern const FacetTableWriter<kTableEntries> kFacets;

// The step crown, then the 33 pavilion points (vertex 40 + k), the last
// the culet.
struct ScarfOctagonModel {
    StepCrown crown;
    CutPoint3 pavilion[33];
};
void buildScarfOctagonModel(const CuttingInstance& instance, ScarfOctagonModel& model);

int buildScarfOctagonVertices(double* vertices, const CuttingInstance& instance);
int checkScarfOctagonModel(const CuttingInstance& instance);
int isScarfOctagonCorrect(const CuttingInstance& instance);
int getScarfOctagonParameter(int32_t id, const CuttingInstance& instance, double* out);
int setScarfOctagonParameter(int32_t id, double value, const CuttingInstance& instance);

// The pavilion deepened to x with the girdle edges kept: scarf depths and
// p scaled, the scarf and culet edge slopes steepened alike; 1.
int scaleScarfPavilion(const CuttingInstance& instance, double x);

}  // namespace octagon02
