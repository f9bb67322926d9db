/*
 * Translates parameter ids to and from the value block and decides whether a block describes a
 * valid cut. Ids in kStoredIds name a slot; the others are derived, computed when read and turned
 * into a scaling, a new diameter or a solver run when written. Heights are held in units of the
 * width, and the diameter converts them to absolute lengths. Setters do no range checking of their
 * own; IsCorrect judges the block as a whole.
 */
#include "cutplugins/cushion/common/Cushion01Parameters.h"
#include "cutplugins/cushion/cutcushion09/Cushion09Geometry.h"

#include <cmath>

namespace cushion09 {

namespace {

// Serves reading and writing, but SetParameterById catches 48, 4112 and 4114 before it looks here,
// because changing them has to move other slots or obey a pair rule.
constexpr CushionStoredId kStoredIds[] = {
    {1, kDiameter},           {10, kGirdleRatio},          {43, kCrownAngle},
    {7, kTableDiameter},      {4111, kSquareTable},        {37, kGirdleThicknessBezel},
    {4106, kGirdleFacetPar1}, {4107, kRoundFirstDir},      {4108, kRoundSecondDir},
    {4109, kCornerRoundness}, {48, kPavilionDepth},        {4110, kLowerFacetsDepth},
    {4116, kPavFrontAngle},   {4117, kPavCornerAngle},     {4118, kPavFlankAngle},
    {4112, kPavFrontFacetH0}, {4113, kPavFrontFacetH1},    {4114, kPavFlankFacetH0},
    {4115, kPavFlankFacetH1}, {4138, kPavCornerFacetH},    {4143, kDeepCornerFacet},
};

double CrownHeight(const CuttingInstance& instance)
{
    // The crown rises over the gap between table and girdle, which is (1 - table) / 2 on each
    // side: a table of 0.6 at 35° gives 0.700 * 0.4 / 2 = 0.14.
    return std::tan(Slot(instance, kCrownAngle)) * (1 - Slot(instance, kTableDiameter)) / 2;
}

double TotalHeight(const CuttingInstance& instance)
{
    return CrownHeight(instance) + Slot(instance, kPavilionDepth) + Slot(instance, kGirdleThicknessBezel);
}

constexpr double kAngle62 = 1.08210413623628;

}  // namespace

// The last twelve values follow the order of Slot09, from the reserved slot with 0.654 to the deep
// corner fraction with 0, which leaves the junctions at girdle points 4 and 12.
const double kDefaultBlock[kSlots] = {
    kBlockVersionOne, 6.0,  1.2,   0.6108652381979, 0.6,  0.0,  0.09,           0.08,
    0.75,             0.12, 0.1,   0.15,            0.65449846949775, 0.47, 0.8, kAngle62,
    0.872664625997,   1.0471975511964, 0.06, 0.04, 0.06, 0.04, 0.06, 0.0,
};

// The 21 stored ids plus the eight derived ones handled in the switch of GetParameterById; a new
// parameter needs an entry here as well as its handling.
const int32_t kParameterIds[29] = {1,    4136, 10,   4139, 4140, 4141, 4142, 38,   43,   7,
                                   48,   4,    37,   4107, 4108, 4109, 4106, 4110, 4116, 4117,
                                   4118, 4112, 4113, 4138, 4114, 4115, 4143, 4137, 4111};

const CuttingParameterName kNames[21] = {
    {4106, "Girdle facet param.", false}, {4107, "RoundFirstDir", false},
    {4108, "RoundSecondDir", false},      {4109, "Corner roundness ", false},
    {4110, "Lower facets depth", false},  {4111, "Square table", false},
    {4112, "Pav. front facet h0", false}, {4113, "Pav. front facet h1", false},
    {4114, "Pav. flank facet h0", false}, {4115, "Pav. flank facet h1", false},
    {4116, "Pav. front angle", false},    {4117, "Pav. corner angle", false},
    {4118, "Pav. flank angle", false},    {4136, "Sec. diameter", false},
    {4137, "Star facets", true},          {4138, "Pav. corner facet h", true},
    {4139, "Total Height mm", false},     {4140, "Total Height %", true},
    {4141, "TotalHeightFix %", false},    {4142, "TotalHeightFix mm", true},
    {4143, "Deep corner facet", true},
};

int GetParameterById(int32_t id, const CuttingInstance& instance, double* out)
{
    const int slot = FindStoredSlot(kStoredIds, id);
    if (slot >= 0) {
        *out = Slot(instance, slot);
        return 1;
    }
    switch (id) {
    case 4136:
        *out = Slot(instance, kGirdleRatio) * Slot(instance, kDiameter);
        return 1;
    case 38:
        *out = CrownHeight(instance);
        return 1;
    // The angle whose tangent is the depth over half the width: a depth of 0.47 gives atan(0.94),
    // about 43.2°.
    case 4:
        *out = std::atan(2 * Slot(instance, kPavilionDepth));
        return 1;
    // 4139 and 4141 read alike, as do 4140 and 4142; the ids of a pair differ in what a write
    // holds fixed.
    case 4139:
    case 4141:
        *out = TotalHeight(instance) * Slot(instance, kDiameter);
        return 1;
    case 4140:
    case 4142:
        *out = TotalHeight(instance);
        return 1;
    case 4137:
        *out = ComputeStarFacets(instance, 2000, kReference);
        return 1;
    default:
        return 0;
    }
}

int SetParameterById(int32_t id, double value, const CuttingInstance& instance)
{
    // Gets the first chance at every id, so one it accepts never reaches the cases below.
    if (SetCrownShapeParameter(id, value, instance)) {
        return 1;
    }
    double* block = BlockSlots(instance);
    // Taken before any case touches the block, so the ratios below compare with the old height.
    const double H = TotalHeight(instance);
    switch (id) {
    case 4136:
        block[kGirdleRatio] = value / block[kDiameter];
        return 1;
    case 48:
        // The solver multiplies the depth slot itself and adjusts the main angles and facet depths
        // with it, so the value is passed as a ratio. The old depth must not be zero.
        ScalePavilionHeights(value / block[kPavilionDepth], instance);
        return 1;
    case 4:
        ScalePavilionHeights(std::tan(value) / (2 * block[kPavilionDepth]), instance);
        return 1;
    case 4112:
        // The fold is tested on the present shape, before either height changes.
        ApplyHalfFacetPairRule(TestHalfFacetFold(1, instance), block[kPavFrontFacetH0], block[kPavFrontFacetH1],
                               value);
        return 1;
    case 4114:
        ApplyHalfFacetPairRule(TestHalfFacetFold(2, instance), block[kPavFlankFacetH0], block[kPavFlankFacetH1],
                               value);
        return 1;
    case 4139:
        // Turns an absolute height into a factor: at a diameter of 6 and H = 0.7, a value of 5.04
        // becomes 0.84 of the width and a factor of 1.2.
        ScaleCushionTotalHeight(value / block[kDiameter] / H, instance, &ScalePavilionHeights);
        return 1;
    case 4140:
        ScaleCushionTotalHeight(value / H, instance, &ScalePavilionHeights);
        return 1;
    case 4141:
        // Keeps every proportion and changes the size alone: 4.2 at H = 0.7 gives a diameter of 6.
        block[kDiameter] = value / H;
        return 1;
    case 4142: {
        // Sets the relative height while the absolute one stays. From a diameter of 6 and H = 0.7,
        // a value of 0.84 gives r = 1.2 and a diameter of 5, and 5 * 0.84 is still 4.2. The girdle
        // is written last because the pavilion is rebuilt from the old thickness while it is being
        // scaled.
        const double r = value / H;
        const double g = block[kGirdleThicknessBezel];
        block[kDiameter] = block[kDiameter] * H / value;
        ScaleCrownHeight(instance, r);
        ScalePavilionHeights(r, instance);
        block[kGirdleThicknessBezel] = g * r;
        return 1;
    }
    case 4137:
        // The star facet value has no slot, so the square table that produces it is solved for,
        // with the same reference point the getter uses.
        block[kSquareTable] = SolveSquareTable(instance, value, -1, 1, kReference);
        return 1;
    default:
        break;
    }
    const int slot = FindStoredSlot(kStoredIds, id);
    if (slot < 0) {
        return 0;
    }
    block[slot] = value;
    return 1;
}

int IsCorrect(const CuttingInstance& instance)
{
    // Every word finite: the range checks below let a NaN through.
    if (!CushionSlotsFinite(instance, kSlots)) {
        return 0;
    }
    const double t = Slot(instance, kTableDiameter);
    const double crown = Slot(instance, kCrownAngle);
    // These limits come before CheckModel, which && skips when one fails, so the geometry is not
    // built from a crown angle at or past a right angle or a table as wide as the stone. The
    // effective lower limit for the table is 0.01.
    const bool inRange = Slot(instance, kPavilionDepth) > 0 && Slot(instance, kDiameter) > 0 &&
                         BlockVersion(instance) <= 1 && crown > 0 && crown < M_PI / 2 && t > 0 && t < 1 &&
                         Slot(instance, kGirdleRatio) > 1e-6 && Slot(instance, kDeepCornerFacet) >= 0 &&
                         Slot(instance, kLowerFacetsDepth) < 1 && Slot(instance, kGirdleThicknessBezel) >= 0 &&
                         t >= 0.01 && Slot(instance, kCornerRoundness) > 0 &&
                         StarFactor(t, Slot(instance, kSquareTable)) > t;
    return inRange && CheckModel(instance) == 1 ? 1 : 0;
}

}  // namespace cushion09
