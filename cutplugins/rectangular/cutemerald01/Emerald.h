#pragma once
// cutemerald01: the step-cut octagon with a step pavilion of three tiers
// closing in a keel along the length (65 facets over 66 vertices).

#include "cutplugins/rectangular/StepCrown.h"
#include "cutplugins/skeleton/FacetTableWriter.h"

#include <cstddef>
#include <cstdint>

namespace emerald01 {

enum EmeraldSlot : int {
    kTier1Height = 13,  // H1
    kTier2Share = 14,   // H2 / H1
    kTier3Share = 15,   // H3 / H2
    kPavilionAngle1 = 16,
    kPavilionAngle2 = 17,
    kPavilionAngle3 = 18,
    kPavilionAngle4 = 19,  // the keel tier
    kEmeraldSlots = 20
};

constexpr int kVertices = 66;
constexpr int kLoops = 65;
constexpr int kBlockBytes = kEmeraldSlots * 8;
constexpr size_t kTableEntries = 323 + 1;

extern const double kDefaultBlock[kEmeraldSlots];
extern const int32_t kParameterIds[27];
extern const FacetTableWriter<kTableEntries> kFacets;

// The step crown, the pavilion rings (40-63) and the keel ends (64, 65).
struct EmeraldModel {
    StepCrown crown;
    CutPoint3 rings[24];
    CutPoint3 keel[2];
    double ring3Level;
};
void buildEmeraldModel(const CuttingInstance& instance, EmeraldModel& model);

int buildEmeraldVertices(double* vertices, const CuttingInstance& instance);
int checkEmeraldModel(const CuttingInstance& instance);
int isEmeraldCorrect(const CuttingInstance& instance);
int getEmeraldCutParameter(int32_t id, const CuttingInstance& instance, double* out);
int setEmeraldCutParameter(int32_t id, double value, const CuttingInstance& instance);

// p: the three tiers and the keel tier.
double emeraldCutPavilionDepth(const CuttingInstance& instance);
// Pavilion angle 1 becomes v; every tier keeps its run, its height scaled
// alike; 1.
int setEmeraldCutPavilionAngle(const CuttingInstance& instance, double v);
// The pavilion depth becomes x with every tier's run kept; 1.
int setEmeraldCutPavilionDepth(const CuttingInstance& instance, double x);
// Each crown angle's tangent times k, the tier heights kept; 1.
int scaleEmeraldCrownSlopes(const CuttingInstance& instance, double k);

}  // namespace emerald01
