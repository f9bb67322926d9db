/*
 * Computes the cut's vertices from its parameter block, checks the order of its facets and
 * stretches its pavilion. Five ring points (144 to 148), two tips and the culet are found by
 * intersecting planes, and mirroring supplies the other quadrants. The lower girdle step comes
 * after the pavilion, because its facets hang from the junctions 145 and 147. The shared routines
 * receive these steps through kSteps, while the facet table is fixed at compile time and relies on
 * the same numbering.
 */
#include "cutplugins/cushion/cutcushion05/Cushion05Geometry.h"

#include "cutplugins/cushion/common/JunctionStretch.h"

#include <cmath>

namespace cushion05 {

namespace {

constexpr double kAngle52 = 0.90757121103688;
// The corner rule's margin: 5°.
constexpr double kCornerMargin = 0.0872664625997;
// The girdle's least thickness where the lower girdle facets rise into it.
constexpr double kLeastGirdle = 0.002;
constexpr size_t kTableEntries = kCushionCrownEntries + 8 * 5 + 16 * 7 + kSixteenPointRingLowerEntries + 1;

int LiftLowerGirdle(GirdleOutline& o, const Pavilion& p)
{
    // All four planes are taken from the ring before the call below changes it. Points 4 and 12
    // each belong to two planes, so neighbouring facets share an edge from the ring to the
    // junction.
    const CutPlane3 lowerFacets[4] = {PlaneOfPoints(o.lower(0), o.lower(4), p.at(145)),
                                      PlaneOfPoints(o.lower(4), o.lower(8), p.at(145)),
                                      PlaneOfPoints(o.lower(8), o.lower(12), p.at(147)),
                                      PlaneOfPoints(o.lower(12), o.lower(16), p.at(147))};
    DropLowerGirdleOntoQuarters(o, lowerFacets, 15, true);
    return 1;
}

void MirrorPavilion(Pavilion& p) { MirrorSixteenPointRing(p); }

constexpr FacetTableWriter<kTableEntries> MakeFacetTable()
{
    FacetTableWriter<kTableEntries> table;
    WriteCushionCrownLoops(table);
    for (int m = 0; m < 8; ++m) {
        // Each four-sided facet touches the girdle in one vertex. For m = 0 the loop is 144, 159,
        // 80, 145, the index -1 wrapping round to 159.
        table.loop({144 + 2 * m, SixteenPointRingVertex(2 * m - 1), LowerGirdleVertex(8 * m), 145 + 2 * m});
    }
    for (int f = 0; f < 16; ++f) {
        const int l = 4 * f;
        // Halving f gives two neighbouring facets the same junction: f = 0 and 1 both use 145, f =
        // 2 and 3 use 147.
        table.loop({145 + 2 * (f / 2), LowerGirdleVertex(l),
                    LowerGirdleVertex(l + 1), LowerGirdleVertex(l + 2), LowerGirdleVertex(l + 3),
                    LowerGirdleVertex(l + 4)});
    }
    WriteSixteenPointRingLowerLoops(table);
    table.end();
    return table;
}

constexpr FacetTableWriter<kTableEntries> kFacets = MakeFacetTable();
static_assert(kFacets.size == kTableEntries);
static_assert(kFacets.loops == kLoops);

}  // namespace

// Exposes only the entries, so the table's size stays private to this file.
const uint16_t* const kFacetTable = kFacets.entries.data();

constexpr CushionCutSteps<Pavilion> kSteps{&BuildPavilion, &LiftLowerGirdle, &MirrorPavilion};

const double kDefaultBlock[kSlots] = {
    kBlockVersionOne, 6.0,  1.1,  0.6108652381979, 0.6,      0.0,      0.07,     0.1,  1.0,  0.1, 0.1,
    0.18,             0.47, 0.88, kAngle52,        kAngle52, kAngle52, 0.2,      0.2,  0.2,  0.1,
};

int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& o, Pavilion& p)
{
    const double g = Slot(instance, kGirdleThicknessBezel);
    const double D = Slot(instance, kPavilionDepth);
    const auto depth = [&](int slot) { return DepthPlane(g, Slot(instance, slot)); };
    const auto L = [&](int i) { return o.lower(i); };
    const CutPlane3 x0 = MakePlane3({1, 0, 0}, 0);
    const CutPlane3 y0 = MakePlane3({0, 1, 0}, 0);

    // The chord gives the facet's direction, and the last argument is the point it passes through.
    // Here that point is the middle of the arc and not a chord end, which lets the facet touch the
    // ring at 0, 8 or 16 alone.
    p.front = ChordPlane(L(60), L(4), Slot(instance, kPavFrontAngle), L(0));
    p.corner = ChordPlane(L(7), L(9), Slot(instance, kPavCornerAngle), L(8));
    p.flank = ChordPlane(L(12), L(20), Slot(instance, kPavFlankAngle), L(16));
    IntersectPlanes3(p.corner, DiagonalPlane(L(8)), depth(kPavCornFacetH0), p.at(146));
    IntersectPlanes3(p.front, p.corner, depth(kPavCornFacetH2), p.at(145));
    IntersectPlanes3(p.corner, p.flank, depth(kPavCornFacetH2), p.at(147));
    IntersectPlanes3(p.front, x0, depth(kPavFrontFacetH0), p.at(144));
    IntersectPlanes3(p.flank, y0, depth(kPavFlankFacetH0), p.at(148));

    const CutPoint3 culet{0, 0, -g / 2 - D};
    p.at(164) = culet;
    // Needs point 146, which must be placed first: the main facet runs through it and the culet,
    // level along (ratio, -1, 0).
    MakePlane3NormalPoint(Cross3(culet - p.at(146), {Slot(instance, kGirdleRatio), -1, 0}), culet, p.main);
    const CutPlane3 tips = DepthPlane(g, Slot(instance, kLowerFacetsDepth) * D);
    IntersectPlanes3(p.main, x0, tips, p.at(160));
    IntersectPlanes3(p.main, y0, tips, p.at(161));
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
    // Passes kLeastGirdle because the lower girdle facets cut into the girdle's thickness; a
    // refused build fails the check.
    if (!BuildLiftedCushion(instance, build, kSteps, kLeastGirdle)) {
        return 0;
    }
    const auto plane = [&](int a, int b, int c) { return PlaneOfPoints(p.at(a), p.at(b), p.at(c)); };
    const CutPlane3 frontHalf = plane(144, 145, 160), flankHalf = plane(147, 148, 161);
    const double a1 = Azimuth(frontHalf), a2 = Azimuth(plane(145, 146, 160)), aM = Azimuth(p.main);
    const double a4 = Azimuth(plane(146, 147, 161)), a5 = Azimuth(flankHalf);
    // The normals have to turn strictly from front to flank. At ny = 0 the last half would lie in
    // one plane with its mirror image across y = 0, so the edge between them would vanish.
    const bool turns = a1 > Azimuth(p.front) && Slope(frontHalf) < Slot(instance, kPavFrontAngle) && a2 > a1 &&
                       aM > a2 && a4 > aM && a5 > a4 && flankHalf.ny > 0;
    return turns && GirdleFacetsTurn(o) ? 1 : 0;
}

int ScalePavilionHeights(double factor, const CuttingInstance& instance)
{
    // 0 and 16 are the ring points the front and flank facets pass through. The listed slots are
    // depths; kLowerFacetsDepth is missing because it is a fraction of the pavilion depth and
    // follows it.
    return StretchJunctionPavilion(
        factor, instance, kSteps, 0, 16, kCornerMargin,
        {kPavilionDepth, kPavFrontFacetH0, kPavCornFacetH0, kPavFlankFacetH0, kPavCornFacetH2});
}

}  // namespace cushion05
