/*
 * Derives the cut's vertices from its parameter block, tests the turning of its facets and
 * stretches its pavilion. The three main planes of a quadrant come first; ring points, culet and
 * tips are cut from them, the lower girdle is then set on the same planes, and mirroring completes
 * the solid. kSteps carries this sequence to the shared routines, and the compile-time table
 * assumes its vertex numbers.
 */
#include "cutplugins/cushion/cutcushion06/Cushion06Geometry.h"

#include "cutplugins/cushion/common/JunctionStretch.h"

#include <cmath>

namespace cushion06 {

namespace {

constexpr double kAngle60 = 1.0471975511964;
// The corner rule's margin: 4°.
constexpr double kCornerMargin = 0.06981317007976;
constexpr size_t kTableEntries = kCushionCrownEntries + 8 * 13 + kSixteenPointRingLowerEntries + 1;

int LiftLowerGirdle(GirdleOutline& o, const Pavilion& p)
{
    // The 4 is the ring point where the front main gives way to the corner main, matching the
    // table, in which main m spans ring points 8m - 4 to 8m + 4.
    DropGirdleOntoMains(o, p.mains, 4);
    return 1;
}

void MirrorPavilion(Pavilion& p) { MirrorSixteenPointRing(p); }

constexpr FacetTableWriter<kTableEntries> MakeFacetTable()
{
    FacetTableWriter<kTableEntries> table;
    WriteCushionCrownLoops(table);
    for (int m = 0; m < 8; ++m) {
        // Starts four points before the facet's middle, so m = 0 asks for ring points -4 to 4 and
        // gets vertices 140 to 143 and then 80 to 84. With three pavilion points that makes 12
        // vertices, or 13 entries.
        const auto g = [&](int j) { return LowerGirdleVertex(8 * m - 4 + j); };
        table.loop({144 + 2 * m, SixteenPointRingVertex(2 * m - 1), g(0), g(1), g(2), g(3), g(4), g(5), g(6), g(7),
                    g(8), SixteenPointRingVertex(2 * m + 1)});
    }
    WriteSixteenPointRingLowerLoops(table);
    table.end();
    return table;
}

constexpr FacetTableWriter<kTableEntries> kFacets = MakeFacetTable();
static_assert(kFacets.size == kTableEntries);
static_assert(kFacets.loops == kLoops);

}  // namespace

const uint16_t* const kFacetTable = kFacets.entries.data();

constexpr CushionCutSteps<Pavilion> kSteps{&BuildPavilion, &LiftLowerGirdle, &MirrorPavilion};

// The three pavilion angles are 60°, 56° and 60° in radians.
const double kDefaultBlock[kSlots] = {
    kBlockVersionOne, 6.0,  1.1,  0.6108652381979, 0.6,  0.0,  0.09, 0.1,  1.0, 0.1, 0.1,
    0.18,             0.47, 0.88, kAngle60,        0.9773843811166399, kAngle60, 0.2, 0.2, 0.2, 0.1,
};

int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& o, Pavilion& p)
{
    const double g = Slot(instance, kGirdleThicknessBezel);
    const double D = Slot(instance, kPavilionDepth);
    const auto depth = [&](int slot) { return DepthPlane(g, Slot(instance, slot)); };
    const CutPlane3 x0 = MakePlane3({1, 0, 0}, 0);
    const CutPlane3 y0 = MakePlane3({0, 1, 0}, 0);

    // Front and flank chords reach across the axes, from point 60 to 4 and from 12 to 20, so each
    // of these facets is its own mirror image. The corner main takes the arc between 4 and 12.
    p.mains = BuildMains(o.lower(60), o.lower(4), o.lower(12), o.lower(20),
                         {Slot(instance, kPavFrontAngle), Slot(instance, kPavCornerAngle),
                          Slot(instance, kPavFlankAngle)});
    const CushionMains& m = p.mains;
    IntersectPlanes3(depth(kPavCornFacetH0), m.corner, DiagonalPlane(o.lower(8)), p.at(146));
    const CutPoint3 culet{0, 0, -g / 2 - D};
    p.at(164) = culet;
    CutPlane3 culetFacet;
    // Point 146 must exist by now, as the culet facet passes through it. The plane is only needed
    // to find the two tips and is not kept in the Pavilion.
    MakePlane3NormalPoint(Cross3(culet - p.at(146), {Slot(instance, kGirdleRatio), -1, 0}), culet, culetFacet);
    IntersectPlanes3(depth(kPavCornFacetH2), m.front, m.corner, p.at(145));
    IntersectPlanes3(depth(kPavCornFacetH2), m.corner, m.flank, p.at(147));
    IntersectPlanes3(depth(kPavFrontFacetH0), m.front, x0, p.at(144));
    IntersectPlanes3(depth(kPavFlankFacetH0), m.flank, y0, p.at(148));
    const CutPlane3 tips = DepthPlane(g, Slot(instance, kLowerFacetsDepth) * D);
    IntersectPlanes3(tips, x0, culetFacet, p.at(160));
    IntersectPlanes3(tips, y0, culetFacet, p.at(161));
    return PavilionFinite(p, {144, 145, 146, 147, 148, 160, 161, 164}) ? 1 : 0;
}

int BuildVertices(double* vertices, const CuttingInstance& instance)
{
    return BuildCushionVertices(vertices, instance, kSteps);
}

int CheckModel(const CuttingInstance& instance)
{
    CushionBuild<Pavilion> build;
    GirdleOutline& o = build.outline;
    const Pavilion& p = build.pavilion;
    // 145 and 147 are the junctions where the corner main meets the front and flank mains, the
    // lower ends of the edges that start at ring points 4 and 12.
    if (!BuildLiftedCushionBelowJunctions(instance, build, kSteps, 145, 147)) {
        return 0;
    }
    const auto plane = [&](int a, int b, int c) { return PlaneOfPoints(p.at(a), p.at(b), p.at(c)); };
    const CutPlane3 t105 = plane(144, 145, 160), t108 = plane(147, 148, 161);
    const double order[5] = {Azimuth(t105), Azimuth(plane(145, 146, 160)), Azimuth(p.mains.corner),
                             Azimuth(plane(146, 147, 161)), Azimuth(t108)};
    // The azimuths must rise without ties from the front main through the triangles to the flank.
    // The ny test stops the last triangle short of its mirror image across y = 0.
    const bool turns = order[0] > Azimuth(p.mains.front) && Slope(t105) < Slot(instance, kPavFrontAngle) &&
                       StrictlyIncreasing(order, 5) && t108.ny > 0;
    return turns && GirdleFacetsTurn(o) ? 1 : 0;
}

int ScalePavilionHeights(double factor, const CuttingInstance& instance)
{
    // Ring points 4 and 12 are ends of the front and flank chords, where cutcushion05 passes 0 and
    // 16 because its facets touch the ring there.
    return StretchJunctionPavilion(
        factor, instance, kSteps, 4, 12, kCornerMargin,
        {kPavilionDepth, kPavFrontFacetH0, kPavCornFacetH0, kPavFlankFacetH0, kPavCornFacetH2});
}

}  // namespace cushion06
