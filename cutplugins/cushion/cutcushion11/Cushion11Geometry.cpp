/*
 * Turns a parameter block into the 161-vertex polyhedron, judges whether the block gives a usable
 * shape, and reads or writes single parameters by id. BuildPavilion places the points of the first
 * quadrant, and BuildVertices, CheckModel and ScalePavilionHeights all hand it on or call it, so a
 * change there reaches the vertices, the check and the rescaling together. The facet table is
 * fixed at compile time and names vertices by number, so its numbering must stay in step with the
 * points and their mirroring. ScalePavilionHeights writes its results back into the instance's own
 * block.
 */
#include "cutplugins/cushion/cutcushion11/Cushion11Geometry.h"

#include <cmath>
#include <iterator>

namespace cushion11 {

namespace {

constexpr double kAngle62 = 1.08210413623628;
// A loop takes one entry more than it has corners: 12 * 4 for the triangles, 4 * 5 for the culet
// facets, and a last one for the end. Adding or reshaping a loop means changing this sum, or the
// size assertion stops the build.
constexpr size_t kTableEntries = kCushionCrownEntries + 8 * 8 + 4 * 12 + 12 * 4 + 4 * 5 + 1;

void MirrorPavilion(Pavilion& p) { MirrorTwelvePointRing(p); }

constexpr FacetTableWriter<kTableEntries> MakeFacetTable()
{
    FacetTableWriter<kTableEntries> table;
    WriteCushionCrownLoops(table);
    WriteSplitMainLoops(table);
    // The front axis points carry two triangles, the flank axis points four.
    constexpr int triangles[12][3] = {{156, 144, 145}, {157, 145, 146}, {157, 146, 147}, {157, 147, 148},
                                      {157, 148, 149}, {158, 149, 150}, {158, 150, 151}, {159, 151, 152},
                                      {159, 152, 153}, {159, 153, 154}, {159, 154, 155}, {156, 155, 144}};
    for (const auto& t : triangles) {
        table.loop({t[0], t[1], t[2]});
    }
    constexpr int junctions[4] = {145, 149, 151, 155};
    for (int q = 0; q < 4; ++q) {
        // For q = 0 this is 160, 156, 145, 157. For q = 3 the remainder leads back to the first
        // axis point: 160, 159, 155, 156.
        table.loop({160, 156 + q, junctions[q], 156 + (q + 1) % 4});
    }
    table.end();
    return table;
}

constexpr FacetTableWriter<kTableEntries> kFacets = MakeFacetTable();
static_assert(kFacets.size == kTableEntries);
static_assert(kFacets.loops == kLoops);

constexpr CushionStoredId kStoredIds[] = {
    {1, kDiameter},           {10, kGirdleRatio},          {43, kCrownAngle},        {7, kTableDiameter},
    {4111, kSquareTable},     {37, kGirdleThicknessBezel}, {4147, kGirdleFacetPar2}, {4106, kGirdleFacetPar1},
    {4107, kRoundFirstDir},   {4108, kRoundSecondDir},     {4109, kCornerRoundness}, {4, kPavilionAngle},
    {48, kPavilionDepth},     {4110, kLowerFacetsDepth},   {4116, kPavFrontAngle},   {4118, kPavCornerAngle},
    {4117, kPavFlankAngle},   {4112, kPavFrontFacetH0},    {4114, kPavFlankFacetH0}, {4113, kPavCutDepth},
    {4119, kDelPavAngle},
};
const CushionLayout kLayout{kStoredIds, static_cast<int>(std::size(kStoredIds))};
// A girdle-ratio write moves the girdle by a quarter of the change, a depth
// write by a seventh.
const SeriesCut kSeries{&kLayout, &ScalePavilionHeights, &splitmains::StoredPavilionDepth, 0.25, true, 1.0 / 7};

}  // namespace

const uint16_t* const kFacetTable = kFacets.entries.data();

const double kDefaultBlock[kSlots] = {
    kBlockVersionOne, 6.0,  1.0, 0.6108652381979, 0.6, 0.0, 0.07, 0.08, 1.0, 0.1, 0.1, 0.1, 0.6661921754861098,
    0.47,             0.8,  kAngle62, 0.9773843811166399, kAngle62, 0.2, 0.2, 0.12, 0.0,
};

const int32_t kParameterIds[28] = {1,    4136, 10,   4137, 19,   4138, 4148, 38,   43,   7,
                                   48,   4,    37,   4107, 4108, 4109, 4106, 4147, 4110, 4116,
                                   4118, 4117, 4112, 4114, 4113, 4146, 4111, 4119};


int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& o, Pavilion& p)
{
    const double g = Slot(instance, kGirdleThicknessBezel);
    const double D = Slot(instance, kPavilionDepth);
    const CutPoint3 culet = splitmains::Culet(instance);
    // The culet facets face the corner chord's direction turned by delPavAngle.
    const CutPoint3 l4 = o.lower(4), l12 = o.lower(12);
    // Azimuths run from +y towards +x, hence sine for x and cosine for y in the normal. With l12 -
    // l4 = (0.3, -0.3) the arctangent gives 45 degrees, at right angles to the chord and outward;
    // a positive delPavAngle then turns the facet towards +y.
    const double v = std::atan2(l4.y - l12.y, l12.x - l4.x) - Slot(instance, kDelPavAngle);
    const double beta = Slot(instance, kPavilionAngle);
    MakePlane3NormalPoint({std::sin(beta) * std::sin(v), std::sin(beta) * std::cos(v), -std::cos(beta)}, culet,
                          p.culetFacet);
    // pavCutDepth is a share of the pavilion depth, so it is multiplied by D before it becomes a
    // plane.
    return splitmains::BuildPavilionRound(instance, o, p.culetFacet, DepthPlane(g, Slot(instance, kPavCutDepth) * D),
                                          p);
}

int BuildVertices(double* vertices, const CuttingInstance& instance)
{
    return BuildSeriesVertices<Pavilion>(vertices, instance, kGirdleFacetReference, &BuildPavilion, &MirrorPavilion,
                                         3);
}

int CheckModel(const CuttingInstance& instance)
{
    GirdleOutline o;
    CushionCrown crown;
    Pavilion p;
    // The order matters: the pavilion is built on the outline that the first call fills, and the
    // star tips are tested against that outline and crown.
    if (!BuildOutlineAndCrown(instance, kGirdleFacetReference, o, crown) || !BuildPavilion(instance, o, p) ||
        !StarTipsInsideGirdle(o, crown)) {
        return 0;
    }
    // The girdle's lower points are settled on the mains first, because the comparison below and
    // the girdle tests at the end read them.
    DropGirdleOntoMains(o, p.mains, 3);
    if (p.at(144).z > o.lower(0).z || p.at(147).z > o.lower(16).z) {
        return 0;
    }
    const auto plane = [&](CutPoint3 a, CutPoint3 b, CutPoint3 c) { return PlaneOfPoints(a, b, c); };
    // Only the first quadrant exists here, as MirrorPavilion is not run, so vertex 155 of the
    // triangle across the front axis is made by mirroring 145.
    const CutPlane3 t120 = plane(p.at(144), MirrorInX(p.at(145)), p.at(156));
    const CutPlane3 t109 = plane(p.at(144), p.at(145), p.at(156));
    const CutPlane3 culetFacet = plane(p.at(145), p.at(156), p.at(160));
    const CutPlane3 t110 = plane(p.at(145), p.at(146), p.at(157));
    const CutPlane3 t111 = plane(p.at(146), p.at(147), p.at(157));
    const double corner = Slot(instance, kPavCornerAngle);
    // Going round from the front axis to the flank axis, each facet must face further round than
    // the one before; a facet out of turn would mean a folded surface. The slope limits are
    // strict, so a facet exactly at its limit is refused.
    const bool turns = Slope(t120) < Slot(instance, kPavFrontAngle) && AzimuthBefore(t120, t109) &&
                       AzimuthBefore(t109, culetFacet) && Slope(culetFacet) < corner &&
                       AzimuthBefore(culetFacet, t110) && Slope(t110) < corner && AzimuthBefore(t110, t111) &&
                       Slope(t111) < Slot(instance, kPavFlankAngle);
    if (!turns || !GirdleFacetsTurn(o)) {
        return 0;
    }
    // Thickness is judged last, so an answer of 2 says that every other test has passed.
    return GirdleHasThickness(o) ? 1 : 2;
}

int ScalePavilionHeights(double factor, const CuttingInstance& instance)
{
    double* block = BlockSlots(instance);
    StretchedPavilion<Pavilion> s;
    // The rebuild comes before any write, since BuildPavilion reads its depths from the same block
    // that is changed below.
    RebuildForStretch(instance, factor, kGirdleFacetReference, &BuildPavilion, s);
    splitmains::ReadMainAngles(s, block);
    CutPlane3 culetFacet;
    // Stretching heights multiplies the tangent of a slope, not the angle: 40 degrees stretched by
    // 1.1 becomes about 42.7. The angle is therefore read back from three corners of the stretched
    // culet facet, and stays as it was if they span no plane.
    if (MakePlane3ThroughPoints(s.at(145), s.at(156), s.at(157), culetFacet)) {
        block[kPavilionAngle] = Slope(culetFacet);
    }
    for (int slot : {kPavilionDepth, kPavFrontFacetH0, kPavFlankFacetH0, kPavCutDepth}) {
        block[slot] *= factor;
    }
    return 1;
}

// The ranges are tested first, so no model is built from a block that fails them. The comparison
// with 1 matters because CheckModel's 2 is a refusal too, yet would count as true.
int IsCorrect(const CuttingInstance& instance) { return splitmains::SplitMainRanges(instance) && CheckModel(instance) == 1; }

int GetParameterById(int32_t id, const CuttingInstance& instance, double* out)
{
    return GetSeriesParameter(kSeries, id, instance, out);
}

int SetParameterById(int32_t id, double value, const CuttingInstance& instance)
{
    return SetSeriesParameter(kSeries, id, value, instance);
}

}  // namespace cushion11
