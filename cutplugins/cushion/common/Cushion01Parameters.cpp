/*
 * Maps the parameter ids of the cushion cuts onto a block of doubles: a read returns a stored slot
 * or a value derived from several, and a write turns a derived value back into the slots behind
 * it. Heights are kept as fractions of the width, so millimetre values are multiplied or divided
 * by the diameter. Reads look in the stored table first, while writes go through their special
 * cases first and fall back to the table. Writes check little themselves; CheckCushionRanges
 * judges the resulting block.
 */
#include "cutplugins/cushion/common/Cushion01Parameters.h"

#include <cmath>

namespace {

// 52 degrees in radians, the default of the three pavilion angles.
constexpr double kAngle52 = 0.90757121103688;

// Ids stored as one slot each.
struct StoredId {
    int32_t id;
    int slot;
};
constexpr StoredId kStoredIds[] = {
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

// A slot at or past slots counts as unknown, so a shorter block refuses the id instead of being
// read beyond its end. With slots one below kCushion01Slots, id 4115 gives -1.
int StoredSlot(int32_t id, int slots)
{
    for (const StoredId& stored : kStoredIds) {
        if (stored.id == id) {
            return stored.slot < slots ? stored.slot : -1;
        }
    }
    return -1;
}

// The H0 write of the front (mode 1) or flank (mode 2): H1 follows H0
// unless the triangle beside the axis already faces across it.
void SetHalfFacetHeight(int mode, int h0Slot, int h1Slot, double value, const CuttingInstance& instance,
                        const CushionPavilionSolvers& solvers)
{
    double* block = BlockSlots(instance);
    // The fold test reads the block, so it has to run before either height changes.
    const int folded = solvers.testHalfFacetFold(mode, instance);
    const double d = value - block[h0Slot];
    // Raising stores h0 and moves h1 by the same d unless folded: h0 0.2, h1 0.17 and value 0.25
    // give h1 0.22.
    if (d > 0) {
        block[h0Slot] = value;
        if (folded != 1) {
            block[h1Slot] += d;
        }
    } else if (folded == 0) {
        // Lowering an unfolded triangle shifts both heights by d, which keeps their difference.
        block[h0Slot] = value;
        block[h1Slot] += d;
    } else {
        // Lowering with a nonzero fold result moves h1 alone and h0 keeps its old value: h0 0.2,
        // h1 0.17 and value 0.15 leave h0 at 0.2 and bring h1 to 0.12.
        block[h1Slot] += d;
    }
}

// Scales the whole height by k: girdle, pavilion and crown.
void ScaleTotalHeight(double k, const CuttingInstance& instance, const CushionPavilionSolvers& solvers)
{
    // The girdle is scaled first, so the solver runs with the new thickness already in the block.
    BlockSlots(instance)[kGirdleThicknessBezel] *= k;
    solvers.scalePavilionHeights(k, instance);
    ScaleCrownHeight(instance, k);
}

}  // namespace

// Values stand in slot order; a slot added to the enum needs its default at the same position.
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

// The crown rises at the crown angle over the distance from girdle to table edge, (1 - table) / 2.
// A tangent of 0.7 and a table of 0.6 give 0.7 * 0.4 / 2 = 0.14.
double CushionCrownHeight(const CuttingInstance& instance)
{
    return std::tan(Slot(instance, kCrownAngle)) * (1 - Slot(instance, kTableDiameter)) / 2;
}

double CushionTotalHeight(const CuttingInstance& instance)
{
    return CushionCrownHeight(instance) + Slot(instance, kPavilionDepth) + Slot(instance, kGirdleThicknessBezel);
}

int GetCushionParameter(int32_t id, const CuttingInstance& instance, double* out, int slots)
{
    const int slot = StoredSlot(id, slots);
    if (slot >= 0) {
        *out = Slot(instance, slot);
        return 1;
    }
    const double diameter = Slot(instance, kDiameter);
    switch (id) {
    case 4136:
        *out = diameter * Slot(instance, kGirdleRatio);
        return 1;
    // 4137 and 4138 read alike, as do 19 and 4148 below; they differ in what a write holds fixed.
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
    // Slope from the girdle edge, half a width from the axis, down to the pavilion depth: 0.47
    // gives atan(0.94). The write of id 4 inverts this.
    case 4:
        *out = std::atan(2 * Slot(instance, kPavilionDepth));
        return 1;
    case 4146:
        *out = ComputeStarFacets(instance, 2000);
        return 1;
    // An unknown id leaves *out untouched.
    default:
        return 0;
    }
}

int SetCushionParameter(int32_t id, double value, const CuttingInstance& instance,
                        const CushionPavilionSolvers& solvers, int slots)
{
    double* block = BlockSlots(instance);
    // Taken before any slot changes, because the height writes below need the old total to form
    // their factor.
    const double H = CushionTotalHeight(instance);
    switch (id) {
    case 4136:
        block[kGirdleRatio] = value / block[kDiameter];
        return 1;
    case 7:
        // A table of 1 or more would leave no crown height; such a value is ignored but the id
        // still counts as taken.
        if (value < 1) {
            block[kTableDiameter] = value;
        }
        return 1;
    case 43:
        // Holds the crown height while the angle changes, so the table moves. Going from tangent
        // 0.7 to 0.8 with table 0.6 gives 1 - 0.7 / 0.8 * 0.4 = 0.65. The table must be computed
        // before the new angle overwrites the old one, and the guard keeps the divisor away from
        // zero.
        if (value > 1e-6) {
            block[kTableDiameter] =
                1 - std::tan(block[kCrownAngle]) / std::tan(value) * (1 - block[kTableDiameter]);
            block[kCrownAngle] = value;
        }
        return 1;
    case 38:
        // Holds the angle and moves the table: height 0.14 at tangent 0.7 gives 1 - 0.28 / 0.7 =
        // 0.6.
        if (std::tan(block[kCrownAngle]) > 1e-6) {
            block[kTableDiameter] = 1 - 2 * value / std::tan(block[kCrownAngle]);
        }
        return 1;
    case 48:
        // Goes through the solver rather than storing the depth, so that the facet heights and
        // main angles follow it. The old depth is the divisor and must not be zero.
        solvers.scalePavilionHeights(value / block[kPavilionDepth], instance);
        return 1;
    case 4:
        solvers.scalePavilionHeights(std::tan(value) / 2 / block[kPavilionDepth], instance);
        return 1;
    case 19:
        ScaleTotalHeight(value / H, instance, solvers);
        return 1;
    case 4137:
        ScaleTotalHeight(value / block[kDiameter] / H, instance, solvers);
        return 1;
    case 4138:
        // Reaches the millimetre height by resizing the stone with its proportions fixed; the
        // result equals value / H. With H 0.7, a value of 4.9 gives diameter 7.
        block[kDiameter] = value / block[kDiameter] / H * block[kDiameter];
        return 1;
    case 4148: {
        // Changes the relative height but keeps the millimetre height: the diameter shrinks by e
        // while crown, pavilion and girdle grow by 1 / e. H 0.6 and value 0.75 give e 0.8, so
        // diameter 6 becomes 4.8 and 6 * 0.6 = 4.8 * 0.75 = 3.6.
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
        SetHalfFacetHeight(1, kPavFrontFacetH0, kPavFrontFacetH1, value, instance, solvers);
        return 1;
    case 4113:
        SetHalfFacetHeight(2, kPavFlankFacetH0, kPavFlankFacetH1, value, instance, solvers);
        return 1;
    default:
        break;
    }
    // Ids without a special case are stored as given, with no range check here.
    const int slot = StoredSlot(id, slots);
    if (slot < 0) {
        return 0;
    }
    block[slot] = value;
    return 1;
}

bool CushionSlotsFinite(const CuttingInstance& instance, int slots)
{
    // Slot 0 holds the block version, not a measure, so the scan starts at 1.
    for (int slot = 1; slot < slots; ++slot) {
        if (!std::isfinite(Slot(instance, slot))) {
            return false;
        }
    }
    return true;
}

int CheckCushionRanges(const CuttingInstance& instance, double minRatio, double maxRatio, int slots)
{
    // Covers slots that have no range below, such as the main angles, and infinities that would
    // pass a one-sided bound like diameter > 0.
    if (!CushionSlotsFinite(instance, slots)) {
        return 0;
    }
    const double ratio = Slot(instance, kGirdleRatio);
    const double table = Slot(instance, kTableDiameter);
    const double crown = Slot(instance, kCrownAngle);
    // The last term demands that the star corners lie farther from the crown apex than the table
    // corners, since both factors scale distances from that apex in BuildCushionCrown.
    return ratio >= minRatio && ratio <= maxRatio && Slot(instance, kGirdleFacetPar1) >= 0 &&
           Slot(instance, kGirdleFacetPar2) >= 0 && Slot(instance, kPavilionDepth) > 0 && table >= 0.01 &&
           table < 1 && Slot(instance, kDiameter) > 0 && BlockVersion(instance) <= 1 && crown > 0 &&
           crown < M_PI / 2 && Slot(instance, kLowerFacetsDepth) < 1 &&
           Slot(instance, kGirdleThicknessBezel) >= 0 && Slot(instance, kCornerRoundness) > 0 &&
           Slot(instance, kRoundFirstDir) >= 0.1 && Slot(instance, kRoundSecondDir) >= 0.1 &&
           StarFactor(table, Slot(instance, kSquareTable)) > table;
}
