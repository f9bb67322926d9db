/*
 * Builds, checks and rescales a cushion whose lower corner facets all pass through the culet at
 * the pavilion angle. BuildPavilion sets that one plane and derives the first quadrant from it;
 * BuildVertices adds the mirrored quadrants, CheckModel tests the unmirrored points, and
 * ScalePavilionHeights recovers the angles after a stretch. Parameter access goes through kSeries,
 * which ties the id table to the rescaling step. The facet table is independent of the parameters:
 * they move vertices but never change which vertices a facet joins.
 */
#include "cutplugins/cushion/cutcushion12/Cushion12Geometry.h"

#include <iterator>

namespace cushion12 {

namespace {

constexpr double kAngle62 = 1.08210413623628;
// The lower facets have five corners and so take six entries each, 4 * 6; the eight triangles take
// 8 * 4.
constexpr size_t kTableEntries = kCushionCrownEntries + 8 * 8 + 4 * 12 + 8 * 4 + 4 * 6 + 1;

void MirrorPavilion(Pavilion& p) { MirrorTwelvePointRing(p); }

constexpr FacetTableWriter<kTableEntries> MakeFacetTable()
{
    FacetTableWriter<kTableEntries> table;
    WriteCushionCrownLoops(table);
    WriteSplitMainLoops(table);
    // Two triangles at each axis point.
    constexpr int triangles[8][3] = {{156, 144, 145}, {157, 146, 147}, {157, 147, 148}, {158, 149, 150},
                                     {158, 150, 151}, {159, 152, 153}, {159, 153, 154}, {156, 155, 144}};
    for (const auto& t : triangles) {
        table.loop({t[0], t[1], t[2]});
    }
    for (int q = 0; q < 4; ++q) {
        // The junctions advance by three per quadrant: q = 0 gives 160, 156, 145, 146, 157 and q =
        // 3 gives 160, 159, 154, 155, 156.
        table.loop({160, 156 + q, 145 + 3 * q, 146 + 3 * q, 156 + (q + 1) % 4});
    }
    table.end();
    return table;
}

constexpr FacetTableWriter<kTableEntries> kFacets = MakeFacetTable();
static_assert(kFacets.size == kTableEntries);
static_assert(kFacets.loops == kLoops);

// Pairs of parameter id and block slot. Ids 4113 and 4119 are absent here and from kParameterIds,
// as pavCutDepth and delPavAngle have no effect on this shape; the two lists need to agree when an
// id is added.
constexpr CushionStoredId kStoredIds[] = {
    {1, kDiameter},           {10, kGirdleRatio},          {43, kCrownAngle},        {7, kTableDiameter},
    {4111, kSquareTable},     {37, kGirdleThicknessBezel}, {4147, kGirdleFacetPar2}, {4106, kGirdleFacetPar1},
    {4107, kRoundFirstDir},   {4108, kRoundSecondDir},     {4109, kCornerRoundness}, {4, kPavilionAngle},
    {48, kPavilionDepth},     {4110, kLowerFacetsDepth},   {4116, kPavFrontAngle},   {4118, kPavCornerAngle},
    {4117, kPavFlankAngle},   {4112, kPavFrontFacetH0},    {4114, kPavFlankFacetH0},
};
const CushionLayout kLayout{kStoredIds, static_cast<int>(std::size(kStoredIds))};
// A ratio write (id 10 only) moves the girdle by a quarter of the change, a
// depth write by a seventh.
const SeriesCut kSeries{&kLayout, &ScalePavilionHeights, &splitmains::StoredPavilionDepth, 0.25, false, 1.0 / 7};

}  // namespace

const uint16_t* const kFacetTable = kFacets.entries.data();

// The values stand in slot order, so an entry moved or inserted here shifts the meaning of those
// after it.
const double kDefaultBlock[kSlots] = {
    kBlockVersionOne, 6.0, 1.0, 0.6108652381979, 0.6, 0.0, 0.07, 0.08, 1.0, 0.1, 0.1, 0.1, 0.673697091269684,
    0.47,             0.8, kAngle62, 0.9773843811166399, kAngle62, 0.2, 0.2, 0.12, 0.04,
};

// The bound is repeated in the header's declaration, and both must change with the list.
const int32_t kParameterIds[26] = {1,    4136, 10,   4137, 19,   4138, 4148, 38,   43,   7,    48,   4,    37,
                                   4107, 4108, 4109, 4106, 4147, 4110, 4116, 4118, 4117, 4112, 4114, 4146, 4111};


int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& o, Pavilion& p)
{
    p.lowerCorner = ChordPlane(o.lower(4), o.lower(12), Slot(instance, kPavilionAngle), splitmains::Culet(instance));
    // The same plane is passed for both lower boundaries, where cutcushion11 passes a culet facet
    // and a separate depth plane. That is why no cut depth is read here.
    return splitmains::BuildPavilionRound(instance, o, p.lowerCorner, p.lowerCorner, p);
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
    if (!BuildOutlineAndCrown(instance, kGirdleFacetReference, o, crown) || !BuildPavilion(instance, o, p) ||
        !StarTipsInsideGirdle(o, crown)) {
        return 0;
    }
    // The heights are compared with the flat girdle bottom at minus half the thickness, before the
    // girdle is dropped. With a thickness of 0.04 the level is -0.02: an axis point at -0.02
    // passes, but the junction j0 must lie strictly below it. The negated form also refuses a
    // junction height that is not a number.
    const double z0 = -Slot(instance, kGirdleThicknessBezel) / 2;
    const CutPoint3 p0 = p.at(144), j0 = p.at(145), j1 = p.at(146), p1 = p.at(147);
    if (!(j0.z < z0) || p0.z > z0 || p1.z > z0) {
        return 0;
    }
    const CutPlane3 t116 = PlaneOfPoints(p0, MirrorInX(j0), p.at(156));
    const CutPlane3 t109 = PlaneOfPoints(p0, j0, p.at(156));
    const CutPlane3 lowerFacet = PlaneOfPoints(j0, j1, p.at(156));
    const CutPlane3 t110 = PlaneOfPoints(j1, p1, p.at(157));
    // The lower facet's slope needs no measuring, since its plane was built at the pavilion angle;
    // the slot is compared instead. The condition on t110.ny keeps that triangle facing the +y
    // side of the flank axis, so it and its mirror image still turn outwards where they meet.
    const bool turns = Slope(t116) < Slot(instance, kPavFrontAngle) && Azimuth(t116) < Azimuth(t109) &&
                       Azimuth(t109) < Azimuth(lowerFacet) &&
                       Slot(instance, kPavilionAngle) < Slot(instance, kPavCornerAngle) &&
                       Azimuth(t110) > Azimuth(lowerFacet) && t110.ny > 0 &&
                       Slope(t110) < Slot(instance, kPavFlankAngle);
    if (!turns) {
        return 0;
    }
    // GirdleFacetsTurn and GirdleHasThickness have to see the girdle as it lies on the mains, so
    // the drop comes before both.
    DropGirdleOntoMains(o, p.mains, 3);
    if (!GirdleFacetsTurn(o)) {
        return 0;
    }
    return GirdleHasThickness(o) ? 1 : 2;
}

int ScalePavilionHeights(double factor, const CuttingInstance& instance)
{
    double* block = BlockSlots(instance);
    StretchedPavilion<Pavilion> s;
    RebuildForStretch(instance, factor, kGirdleFacetReference, &BuildPavilion, s);
    splitmains::ReadMainAngles(s, block);
    CutPlane3 lowerCorner;
    // Points 145, 146 and 156 are three corners of one lower facet, enough to recover its
    // stretched slope; if they span no plane the stored angle is kept.
    if (MakePlane3ThroughPoints(s.at(145), s.at(146), s.at(156), lowerCorner)) {
        block[kPavilionAngle] = Slope(lowerCorner);
    }
    for (int slot : {kPavilionDepth, kPavFrontFacetH0, kPavCutDepth, kPavFlankFacetH0, kDelPavAngle}) {
        block[slot] *= factor;
    }
    return 1;
}

int IsCorrect(const CuttingInstance& instance)
{
    // Comparing the two angles here as well refuses such a block before the outline, crown and
    // pavilion are built.
    return splitmains::SplitMainRanges(instance) &&
           Slot(instance, kPavilionAngle) < Slot(instance, kPavCornerAngle) && CheckModel(instance) == 1;
}

int GetParameterById(int32_t id, const CuttingInstance& instance, double* out)
{
    return GetSeriesParameter(kSeries, id, instance, out);
}

int SetParameterById(int32_t id, double value, const CuttingInstance& instance)
{
    return SetSeriesParameter(kSeries, id, value, instance);
}

}  // namespace cushion12
