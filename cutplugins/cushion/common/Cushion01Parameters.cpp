#include "cutplugins/cushion/common/Cushion01Parameters.h"

#include <cmath>

namespace {

constexpr double kAngle52 = 0.90757121103688;

constexpr CushionStoredId kStoredIds[] = {
    {1, kDiameter},
    {10, kGirdleRatio},
    {43, kCrownAngle},
    {7, kTableDiameter},
    {4111, kSquareTable},
    {37, kGirdleThicknessBezel},
    {4147, kGirdleFacetPar2},
    {4106, kGirdleFacetPar1},
    {4107, kRoundFirstDir},
    {4108, kRoundSecondDir},
    {4109, kCornerRoundness},
    {48, kPavilionDepth},
    {4110, kLowerFacetsDepth},
    {4116, kPavFrontAngle},
    {4118, kPavCornerAngle},
    {4117, kPavFlankAngle},
    {4112, kPavFrontFacetH0},
    {4114, kPavCornFacetH0},
    {4113, kPavFlankFacetH0},
    {4149, kPavFrontFacetH1},
    {4150, kPavFlankFacetH1},
    {4115, kPavCornFacetHt},
};

// Ids stored as one slot each: the cut's own layout, else cutcushion01's
// within the cut's block.
int StoredSlot(int32_t id, int slots, const CushionLayout* layout)
{
    if (layout) {
        for (int i = 0; i < layout->count; ++i) {
            if (layout->ids[i].id == id) {
                return layout->ids[i].slot;
            }
        }
        return -1;
    }
    const int slot = FindStoredSlot(kStoredIds, id);
    return slot < slots ? slot : -1;
}

// The H0 write of the front (mode 1) or flank (mode 2); a plain store when
// the cut has no side height h1 or no fold test.
void SetHalfFacetHeight(int mode, int h0Slot, int h1Slot, double value, const CuttingInstance& instance,
                        const CushionPavilionSolvers& solvers)
{
    double* block = BlockSlots(instance);
    if (h1Slot < 0 || !solvers.testHalfFacetFold) {
        block[h0Slot] = value;
        return;
    }
    ApplyHalfFacetPairRule(solvers.testHalfFacetFold(mode, instance), block[h0Slot], block[h1Slot], value);
}

}  // namespace

void ScaleCushionTotalHeight(double k, const CuttingInstance& instance,
                             int (*scalePavilionHeights)(double factor, const CuttingInstance& instance))
{
    BlockSlots(instance)[kGirdleThicknessBezel] *= k;
    scalePavilionHeights(k, instance);
    ScaleCrownHeight(instance, k);
}

void ApplyHalfFacetPairRule(int folded, double& h0, double& h1, double value)
{
    const double d = value - h0;
    if (d > 0) {
        h0 = value;
        if (folded != 1) {
            h1 += d;
        }
    } else if (folded == 0) {
        h0 = value;
        h1 += d;
    } else {
        h1 += d;
    }
}

int SetCrownShapeParameter(int32_t id, double value, const CuttingInstance& instance)
{
    double* block = BlockSlots(instance);
    switch (id) {
    case 7:
        if (value < 1) {
            block[kTableDiameter] = value;
        }
        return 1;
    case 43:
        if (value > 1e-6) {
            block[kTableDiameter] =
                1 - std::tan(block[kCrownAngle]) / std::tan(value) * (1 - block[kTableDiameter]);
            block[kCrownAngle] = value;
        }
        return 1;
    case 38:
        if (std::tan(block[kCrownAngle]) > 1e-6) {
            block[kTableDiameter] = 1 - 2 * value / std::tan(block[kCrownAngle]);
        }
        return 1;
    default:
        return 0;
    }
}

const double kCushion01DefaultBlock[kCushion01Slots] = {
    kBlockVersionOne, 6.0,  1.0,      0.6108652381979, 0.6,      0.0,      0.07,     0.1,
    1.0,         0.1,  0.1,      0.18,            0.47,     0.88,     kAngle52, kAngle52,
    kAngle52,    0.2,  0.2,      0.2,             0.17,     0.17,     0.1,
};

const int32_t kCushion01ParameterIds[30] = {1,    4136, 10,   4137, 19,   4138, 4148, 38,   43,   7,
                                            48,   4,    37,   4107, 4108, 4109, 4106, 4147, 4110, 4116,
                                            4117, 4118, 4112, 4149, 4113, 4150, 4114, 4115, 4146, 4111};

const CuttingParameterName kCushion01Names[22] = {
    {4136, "Sec. diameter", false},
    {4137, "Total Height mm", false},
    {19, "Total Height %", true},
    {4138, "TotalHeightFix %", false},
    {4148, "TotalHeightFix mm", true},
    {4146, "Star facets", true},
    {4111, "Square table", false},
    {4147, "Girdle facet par. 2", true},
    {4106, "Girdle facet par. 1", false},
    {4107, "RoundFirstDir", false},
    {4108, "RoundSecondDir", false},
    {4109, "Corner roundness ", false},
    {4110, "Lower facets depth", false},
    {4116, "Pav. front angle", false},
    {4118, "Pav. corner angle", false},
    {4117, "Pav. flank angle", false},
    {4112, "Pav. front facet h0", false},
    {4114, "Pav. corn. facet h0", false},
    {4113, "Pav. flank facet h0", false},
    {4149, "Pav. front facet h1", true},
    {4150, "Pav. flank facet h1", true},
    {4115, "Pav. corn. facet ht", false},
};

double CushionCrownHeight(const CuttingInstance& instance)
{
    return std::tan(Slot(instance, kCrownAngle)) * (1 - Slot(instance, kTableDiameter)) / 2;
}

double CushionTotalHeight(const CuttingInstance& instance)
{
    return CushionCrownHeight(instance) + Slot(instance, kPavilionDepth) + Slot(instance, kGirdleThicknessBezel);
}

int GetCushionParameter(int32_t id, const CuttingInstance& instance, double* out, int slots,
                        const CushionLayout* layout)
{
    const int slot = StoredSlot(id, slots, layout);
    if (slot >= 0) {
        *out = Slot(instance, slot);
        return 1;
    }
    const double diameter = Slot(instance, kDiameter);
    switch (id) {
    case 4136:
        *out = diameter * Slot(instance, kGirdleRatio);
        return 1;
    case 4137:
    case 4138:
        *out = diameter * CushionTotalHeight(instance);
        return 1;
    case 19:
    case 4148:
        *out = CushionTotalHeight(instance);
        return 1;
    case 38:
        *out = CushionCrownHeight(instance);
        return 1;
    case 4:
        *out = std::atan(2 * Slot(instance, kPavilionDepth));
        return 1;
    case 4146:
        *out = ComputeStarFacets(instance, 2000);
        return 1;
    default:
        return 0;
    }
}

int SetCushionParameter(int32_t id, double value, const CuttingInstance& instance,
                        const CushionPavilionSolvers& solvers, int slots, const CushionLayout* layout)
{
    double* block = BlockSlots(instance);
    const double H = CushionTotalHeight(instance);
    if (SetCrownShapeParameter(id, value, instance)) {
        return 1;
    }
    switch (id) {
    case 4136:
        block[kGirdleRatio] = value / block[kDiameter];
        return 1;
    case 48:
        solvers.scalePavilionHeights(value / block[kPavilionDepth], instance);
        return 1;
    case 4:
        solvers.scalePavilionHeights(std::tan(value) / 2 / block[kPavilionDepth], instance);
        return 1;
    case 19:
        ScaleCushionTotalHeight(value / H, instance, solvers.scalePavilionHeights);
        return 1;
    case 4137:
        ScaleCushionTotalHeight(value / block[kDiameter] / H, instance, solvers.scalePavilionHeights);
        return 1;
    case 4138:
        block[kDiameter] = value / block[kDiameter] / H * block[kDiameter];
        return 1;
    case 4148: {
        const double e = H / value;
        block[kDiameter] *= e;
        ScaleCrownHeight(instance, 1 / e);
        solvers.scalePavilionHeights(1 / e, instance);
        block[kGirdleThicknessBezel] *= 1 / e;
        return 1;
    }
    case 4146:
        block[kSquareTable] = SolveSquareTable(instance, value, -1, 1);
        return 1;
    case 4112:
        SetHalfFacetHeight(1, StoredSlot(4112, slots, layout), StoredSlot(4149, slots, layout), value, instance,
                           solvers);
        return 1;
    case 4113:
        SetHalfFacetHeight(2, StoredSlot(4113, slots, layout), StoredSlot(4150, slots, layout), value, instance,
                           solvers);
        return 1;
    default:
        break;
    }
    const int slot = StoredSlot(id, slots, layout);
    if (slot < 0) {
        return 0;
    }
    block[slot] = value;
    return 1;
}

bool CushionSlotsFinite(const CuttingInstance& instance, int slots)
{
    for (int slot = 1; slot < slots; ++slot) {
        if (!std::isfinite(Slot(instance, slot))) {
            return false;
        }
    }
    return true;
}

int CheckCushionRanges(const CuttingInstance& instance, double minRatio, double maxRatio, int slots, int depthSlot,
                       int lowerFacetsSlot)
{
    if (!CushionSlotsFinite(instance, slots)) {
        return 0;
    }
    const double ratio = Slot(instance, kGirdleRatio);
    const double table = Slot(instance, kTableDiameter);
    const double crown = Slot(instance, kCrownAngle);
    return ratio >= minRatio && ratio <= maxRatio && Slot(instance, kGirdleFacetPar1) >= 0 &&
           Slot(instance, kGirdleFacetPar2) >= 0 && Slot(instance, depthSlot) > 0 && table >= 0.01 &&
           table < 1 && Slot(instance, kDiameter) > 0 && BlockVersion(instance) <= 1 && crown > 0 &&
           crown < M_PI / 2 && Slot(instance, lowerFacetsSlot) < 1 &&
           Slot(instance, kGirdleThicknessBezel) >= 0 && Slot(instance, kCornerRoundness) > 0 &&
           Slot(instance, kRoundFirstDir) >= 0.1 && Slot(instance, kRoundSecondDir) >= 0.1 &&
           StarFactor(table, Slot(instance, kSquareTable)) > table;
}
