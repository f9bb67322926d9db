#pragma once
// cutoctagon01: an octagonal cut on a rectangle with chamfered corners, a
// two-tier crown and a three-tier pavilion ending in a point culet (65
// facets over 49 vertices).

#include "cutplugins/rectangular/OctagonCrown.h"
#include "cutplugins/skeleton/FacetTableWriter.h"

#include <cstdint>

namespace octagon01 {

constexpr int kVertices = 49;
constexpr int kLoops = 65;
constexpr int kBlockBytes = kOctagonSlots * 8;

extern const double kDefaultBlock[kOctagonSlots];
extern const int32_t kParameterIds[25];
constexpr size_t kTableEntries = 289 + 1;
extern const FacetTableWriter<kTableEntries> kFacets;

// The crown, then the scarf planes S1-S3, the middle ring P, the main planes
// M1-M3, the lower ring Q and the culet.
struct OctagonModel {
    OctagonCrown crown;
    CutPlane3 scarf[3];
    CutPoint3 middle[8];
    CutPlane3 main[3];
    CutPoint3 lowerRing[8];
    CutPoint3 culet;
};
int buildOctagonModel(const CuttingInstance& instance, OctagonModel& model);

// Writes the 49 vertices in millimetres; 1.
int buildOctagonVertices(double* vertices, const CuttingInstance& instance);
// 100 when the model passes every geometric test, else 0.
int checkOctagonModel(const CuttingInstance& instance);
int isOctagonCorrect(const CuttingInstance& instance);

int getOctagonParameter(int32_t id, const CuttingInstance& instance, double* out);
int setOctagonParameter(int32_t id, double value, const CuttingInstance& instance);

double octagonPavilionAngle(const CuttingInstance& instance);
double octagonDepthForPavilionAngle(const CuttingInstance& instance, double angle);
void refitScarfAngles(const CuttingInstance& instance, double k);

}  // namespace octagon01
