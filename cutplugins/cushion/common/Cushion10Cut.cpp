/*
 * Builds, checks and rescales a cushion whose culet is computed from the front low point and the
 * pavilion angle. BuildPavilion works out one quadrant from the block and the flat lower girdle
 * ring, MirrorPavilion completes the ring, and a facet table made at compile time joins the
 * vertices by index. CheckModel rebuilds the quadrant to test how its facets turn, and
 * ScalePavilionHeights rebuilds it to derive new angles. Parameter reads and writes go through the
 * shared series code, which gets this cut's solvers in kSeries.
 */
#include "cutplugins/cushion/common/Cushion10Cut.h"

#include "cutplugins/cushion/common/CushionSeriesParameters.h"

#include <cmath>
#include <iterator>

namespace cushion10 {

namespace {

constexpr double kAngle62 = 1.08210413623628;

// Expects 144..148, 160 and 161 to be filled; the culet on the axis needs no copy.
void MirrorPavilion(Pavilion& p)
{
    // 162 and 163 come first because the loop below mirrors 163..160 into 164..167.
    p.at(162) = MirrorInY(p.at(161));
    p.at(163) = MirrorInY(p.at(160));
    for (int i = 0; i < 4; ++i) {
        p.at(159 - i) = MirrorInX(p.at(145 + i));
        p.at(149 + i) = MirrorInY(p.at(147 - i));
        p.at(164 + i) = MirrorInX(p.at(163 - i));
    }
    // Reads 149..151, which the previous loop has just written, to fill the last quadrant
    // 153..155.
    for (int i = 0; i < 3; ++i) {
        p.at(153 + i) = MirrorInX(p.at(151 - i));
    }
}

constexpr FacetTableWriter<kTableEntries> MakeFacetTable()
{
    FacetTableWriter<kTableEntries> table;
    WriteCushionCrownLoops(table);
    // Each main runs from its low point over a cut point, nine lower girdle points and the other
    // cut point. For k = 0 that is 144, 159, girdle 60 round to 4, then 145, the same chord
    // BuildPavilion gives the front main.
    for (int k = 0; k < 8; ++k) {
        const auto g = [&](int j) { return LowerGirdleVertex(8 * k + 60 + j); };
        table.loop({144 + 2 * k, 144 + (2 * k + 15) % 16, g(0), g(1), g(2), g(3), g(4), g(5), g(6), g(7), g(8),
                    145 + 2 * k});
    }
    // Two triangles share each tip: j = 0 and 1 give 160 with 144, 145 and 160 with 145, 146. The
    // modulo closes the ring at j = 15.
    for (int j = 0; j < 16; ++j) {
        table.loop({160 + j / 2, 144 + j, 144 + (j + 1) % 16});
    }
    // Each lower facet spans the culet, a low point and the tips on both sides of it; k = 0 takes
    // tips 167 and 160.
    for (int k = 0; k < 8; ++k) {
        table.loop({168, 160 + (k + 7) % 8, 144 + 2 * k, 160 + k});
    }
    table.end();
    return table;
}

// Plane through the culet and the low point that also contains the direction along, which is
// horizontal in the calls here, so the facet is level in that direction.
CutPlane3 LowerPlane(CutPoint3 culet, CutPoint3 low, CutPoint3 along)
{
    CutPlane3 plane;
    MakePlane3NormalPoint(Cross3(culet - low, along), culet, plane);
    return plane;
}

// Ids 4 and 4119 share the pavilion angle slot, and depth id 48 has no row because the depth is
// computed. Here 4113 is the corner height and 4114 the flank height, the reverse of the
// cutcushion01 table.
constexpr CushionStoredId kStoredIds[] = {
    {1, kDiameter},           {10, kGirdleRatio},          {43, kCrownAngle},       {7, kTableDiameter},
    {4111, kSquareTable},     {37, kGirdleThicknessBezel}, {4147, kGirdleFacetPar2}, {4106, kGirdleFacetPar1},
    {4107, kRoundFirstDir},   {4108, kRoundSecondDir},     {4109, kCornerRoundness}, {4110, kLowerFacetsDepth},
    {4116, kPavFrontAngle},   {4118, kPavCornerAngle},     {4117, kPavFlankAngle},   {4112, kPavFrontFacHt},
    {4113, kPavCornerFacHt},  {4114, kPavFlankFacHt},      {4115, kPavCutDepth},     {4, kPavilionAngle},
    {4119, kPavilionAngle},
};
const CushionLayout kLayout{kStoredIds, static_cast<int>(std::size(kStoredIds))};
// A girdle-ratio write moves the girdle by a third of the change, a depth
// write by a quarter.
const SeriesCut kSeries{&kLayout, &ScalePavilionHeights, &ComputePavilionDepth, 1.0 / 3, true, 0.25};

}  // namespace

constexpr FacetTableWriter<kTableEntries> kFacets = MakeFacetTable();
// The build stops here if the loops written above and the declared sizes drift apart.
static_assert(kFacets.size == kTableEntries);
static_assert(kFacets.loops == kLoops);

// The default cut depth, 0.02, lies above the low points at 0.06, 0.04 and 0.06, all measured down
// from the girdle's lower plane.
const double kDefaultBlock[kSlots] = {
    kBlockVersionOne, 6.0,      1.0,  0.6108652381979, 0.6,  0.0,  0.12, 0.16, 1.0,  0.12, 0.12,
    0.15,             0.47,     0.8,  kAngle62,        1.01229096615652, kAngle62, 0.06, 0.04, 0.06, 0.02,
    0.76794487087736,
};

const int32_t kParameterIds[28] = {1,    4136, 10,   4137, 19,   4138, 4148, 38,   43,   7,
                                   48,   4,    37,   4107, 4108, 4109, 4106, 4147, 4116, 4118,
                                   4117, 4112, 4113, 4114, 4110, 4115, 4146, 4111};

const CuttingParameterName kNames[21] = {
    {19, "Total Height %", true},         {4106, "Girdle facet par. 1", false},
    {4107, "RoundFirstDir", false},       {4108, "RoundSecondDir", false},
    {4109, "Corner roundness ", false},   {4110, "Lower facets depth", false},
    {4111, "Square table", false},        {4112, "Pav. front fac. ht.", false},
    {4113, "Pav. corner fac. ht.", false}, {4114, "Pav. flank fac. ht.", false},
    {4115, "Pav. cut depth", false},      {4116, "Pav. front angle", false},
    {4117, "Pav. flank angle", false},    {4118, "Pav. corner angle", false},
    {4119, "Pav. angle A", false},        {4136, "Sec. diameter", false},
    {4137, "Total Height mm", false},     {4138, "TotalHeightFix %", false},
    {4146, "Star facets", true},          {4147, "Girdle facet par. 2", false},
    {4148, "TotalHeightFix mm", true},
};

int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& o, Pavilion& p)
{
    const double g = Slot(instance, kGirdleThicknessBezel);
    const auto depth = [&](int slot) { return DepthPlane(g, Slot(instance, slot)); };
    const CutPlane3 x0 = MakePlane3({1, 0, 0}, 0);
    const CutPlane3 y0 = MakePlane3({0, 1, 0}, 0);

    // Each main passes through the chord between two half points, 60 to 4, 4 to 12 and 12 to 20,
    // at its stored angle.
    p.mains = BuildMains(o.lower(60), o.lower(4), o.lower(12), o.lower(20),
                         {Slot(instance, kPavFrontAngle), Slot(instance, kPavCornerAngle),
                          Slot(instance, kPavFlankAngle)});
    const CushionMains& m = p.mains;
    // The front low point has to come first: the culet is derived from it, and the other lower
    // planes need the culet.
    IntersectPlanes3(depth(kPavFrontFacHt), m.front, x0, p.at(144));
    const CutPoint3 front = p.at(144);
    // Descends from the front low point to the axis at the pavilion angle. With z -0.135, y 0.45
    // and a tangent of 0.966 the culet lies at about -0.57.
    const CutPoint3 culet{0, 0, front.z - std::tan(Slot(instance, kPavilionAngle)) * front.y};
    p.at(168) = culet;
    p.lowerFront = LowerPlane(culet, front, {1, 0, 0});
    IntersectPlanes3(depth(kPavFlankFacHt), m.flank, y0, p.at(148));
    p.lowerFlank = LowerPlane(culet, p.at(148), {0, 1, 0});
    IntersectPlanes3(depth(kPavCornerFacHt), m.corner, PlaneOfPoints(culet, o.upper(8), o.lower(8)), p.at(146));
    p.lowerCorner = LowerPlane(culet, p.at(146), {Slot(instance, kGirdleRatio), -1, 0});
    // The tip depth is a fraction of the culet's z, counted from the girdle's middle plane at z =
    // 0: 0.8 of -0.57 is -0.456.
    const CutPlane3 tips = MakePlane3({0, 0, 1}, Slot(instance, kLowerFacetsDepth) * culet.z);
    IntersectPlanes3(tips, p.lowerCorner, p.lowerFront, p.at(160));
    IntersectPlanes3(tips, p.lowerCorner, p.lowerFlank, p.at(161));
    // A cut point lies on the edge between two neighbouring mains, where that edge reaches the cut
    // depth.
    IntersectPlanes3(depth(kPavCutDepth), m.front, m.corner, p.at(145));
    IntersectPlanes3(depth(kPavCutDepth), m.flank, m.corner, p.at(147));
    return PavilionFinite(p, {144, 145, 146, 147, 148, 160, 161, 168}) ? 1 : 0;
}

int BuildVertices(double* vertices, const CuttingInstance& instance)
{
    return BuildSeriesVertices<Pavilion>(vertices, instance, kGirdleFacetReference, &BuildPavilion, &MirrorPavilion, 4);
}

int CheckModel(const CuttingInstance& instance)
{
    GirdleOutline o;
    CushionCrown crown;
    Pavilion p;
    if (!BuildOutlineAndCrown(instance, kGirdleFacetReference, o, crown) || !BuildPavilion(instance, o, p) ||
        !StarTipsInsideGirdle(o, crown)) {
        return 0;
    }
    // These planes follow the loops of the facet table, so a change of the vertex order there has
    // to be repeated here.
    const auto plane = [&](int a, int b, int c) { return PlaneOfPoints(p.at(a), p.at(b), p.at(c)); };
    const CutPlane3 t105 = plane(144, 145, 160), t106 = plane(145, 146, 160), lc = plane(146, 168, 160);
    const CutPlane3 t107 = plane(146, 147, 161), t108 = plane(147, 148, 161);
    // Going from front to flank, the facets must turn in azimuth without stepping back, and each
    // lower facet must be flatter than the main above it. The corner facet must pass t106 by at
    // least 0.00001 but may share the azimuth of t107.
    const bool turns =
        Slope(p.lowerFront) < Slope(p.mains.front) && AzimuthBefore(p.lowerFront, t105) &&
        AzimuthBefore(t105, t106) && Azimuth(lc) - 0.00001 >= Azimuth(t106) &&
        Slope(p.lowerCorner) < Slope(p.mains.corner) && Azimuth(lc) <= Azimuth(t107) &&
        AzimuthBefore(t107, t108) && AzimuthBefore(t108, p.lowerFlank) && Slope(p.lowerFlank) < Slope(p.mains.flank);
    if (!turns) {
        return 0;
    }
    // Done last, because the pavilion is built from the flat lower ring and this step moves the
    // girdle onto the mains.
    DropGirdleOntoMains(o, p.mains, 4);
    return GirdleFacetsTurn(o) && GirdleHasThickness(o) ? 1 : 0;
}

double ComputePavilionDepth(const CuttingInstance& instance)
{
    GirdleOutline outline;
    BuildGirdleOutline(instance, outline);
    // Repeats the front part of BuildPavilion and must stay in step with it. The corner and flank
    // angles are passed as 0 because just the front main is used.
    const CushionMains mains = BuildMains(outline.lower(60), outline.lower(4), outline.lower(12), outline.lower(20),
                                          {Slot(instance, kPavFrontAngle), 0, 0});
    CutPoint3 front;
    IntersectPlanes3(DepthPlane(Slot(instance, kGirdleThicknessBezel), Slot(instance, kPavFrontFacHt)), mains.front,
                     MakePlane3({1, 0, 0}, 0), front);
    const double culetZ = front.z - std::tan(Slot(instance, kPavilionAngle)) * front.y;
    // Turns a z counted from the middle of the girdle into a depth below its lower plane: culet
    // -0.57 and girdle 0.15 give 0.57 - 0.075 = 0.495.
    return -culetZ - Slot(instance, kGirdleThicknessBezel) / 2;
}

int ScalePavilionHeights(double factor, const CuttingInstance& instance)
{
    double* block = BlockSlots(instance);
    StretchedPavilion<Pavilion> s;
    // The rebuild reads the angles and heights from the block, so it must precede the writes
    // below.
    RebuildForStretch(instance, factor, kGirdleFacetReference, &BuildPavilion, s);
    const GirdleOutline& o = s.outline;
    const double z0 = s.z0;
    const auto stretched = [&](int v) { return s.at(v); };
    const CutPoint3 front = stretched(144);
    // Angles do not scale with the height, so each main is taken again through its stretched low
    // point and its unchanged girdle chord.
    block[kPavFrontAngle] = InclinationOr(block[kPavFrontAngle], front, o.lower(60), o.lower(4), z0);
    block[kPavCornerAngle] = InclinationOr(block[kPavCornerAngle], stretched(146), o.lower(4), o.lower(12), z0);
    block[kPavFlankAngle] = InclinationOr(block[kPavFlankAngle], stretched(148), o.lower(12), o.lower(20), z0);
    CutPlane3 lowerFront;
    // If the three points define no plane, the old pavilion angle stays.
    if (MakePlane3ThroughPoints(front, stretched(160), stretched(168), lowerFront)) {
        block[kPavilionAngle] = Slope(lowerFront);
    }
    // kLowerFacetsDepth is left out because it is a fraction of the culet depth, not a height.
    for (int slot : {kStoredPavilionDepth, kPavFrontFacHt, kPavCornerFacHt, kPavFlankFacHt, kPavCutDepth}) {
        block[slot] *= factor;
    }
    return 1;
}

int IsCorrect(const CuttingInstance& instance)
{
    // The shared check fits this layout because its two pavilion slots, depth and lower facets
    // depth, sit at the same positions in both enums. The stored depth must thus be positive
    // although it shapes nothing. The model is built once the ranges hold.
    return CheckCushionRanges(instance, 0.8, 1.3, kSlots) && Slot(instance, kPavCutDepth) >= 0 &&
                   CheckModel(instance) == 1
               ? 1
               : 0;
}

int GetParameterById(int32_t id, const CuttingInstance& instance, double* out)
{
    return GetSeriesParameter(kSeries, id, instance, out);
}

int SetParameterById(int32_t id, double value, const CuttingInstance& instance)
{
    return SetSeriesParameter(kSeries, id, value, instance);
}

}  // namespace cushion10
