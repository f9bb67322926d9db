/*
 * Constructs a pavilion whose mains cut through the girdle, mirrors it into a full polyhedron with
 * its facet table, and offers a model check, a fold test and a height scaler on the same shape.
 * BuildPavilion is the single construction behind all of them, so a change there moves every
 * result together. It reads the flat lower ring and therefore runs before the girdle is dropped
 * onto the mains. The facet table is written with literal point numbers, which must stay in step
 * with those BuildPavilion and MirrorPavilion fill.
 */
#include "cutplugins/cushion/cutcushion09/Cushion09Geometry.h"

#include <cmath>

namespace cushion09 {

namespace {

void MirrorPavilion(Pavilion& p)
{
    // The images run backwards so that the numbers keep going round the stone: 149 is the image of
    // 147, and 152 that of 144.
    for (int i = 0; i < 4; ++i) {
        p.at(149 + i) = MirrorInY(p.at(147 - i));
    }
    // Reads points 149 to 151 made by the loop above, so the order of the two loops matters.
    // Points 144 and 152 lie in x = 0 and are their own images in x, which is why they get no
    // second number.
    for (int i = 0; i < 3; ++i) {
        p.at(153 + i) = MirrorInX(p.at(151 - i));
        p.at(157 + i) = MirrorInX(p.at(147 - i));
    }
    p.at(156) = MirrorInX(p.at(148));
    p.at(162) = MirrorInY(p.at(160));
    p.at(163) = MirrorInX(p.at(161));
    p.at(167) = MirrorInY(p.at(166));
    p.at(168) = MirrorInY(p.at(165));
    // Junctions 169 and 170 are images of 168 and 167, which must be filled first.
    p.at(169) = MirrorInX(p.at(168));
    p.at(170) = MirrorInX(p.at(167));
    p.at(171) = MirrorInX(p.at(166));
    p.at(172) = MirrorInX(p.at(165));
}

// The junction after each girdle facet that has one.
constexpr int JunctionOf(int facet)
{
    // Facet 4 lies between girdle points 4 and 5, and facet 11 between 11 and 12; the others are
    // their mirror images, such as 31 - 11 = 20. The list follows the ring, so facet 20 gets
    // junction 167, and a facet without a junction gets -1.
    constexpr int facets[8] = {4, 11, 20, 27, 36, 43, 52, 59};
    for (int k = 0; k < 8; ++k) {
        if (facets[k] == facet) {
            return 165 + k;
        }
    }
    return -1;
}

constexpr FacetTableWriter<kTableEntries> MakeFacetTable()
{
    FacetTableWriter<kTableEntries> table;
    int junctions[64] = {};
    for (int i = 0; i < 64; ++i) {
        junctions[i] = JunctionOf(i);
    }
    WriteCushionCrownLoops(table, junctions);
    // The mains alternate between an axis main of 14 vertices and a corner main of 10. Each pair
    // of neighbours shares a junction, such as 165 between ring vertices 84 and 85. The front main
    // spans the ring's start, hence the jump from 143 to 80.
    table.loop({144, 159, 172, 140, 141, 142, 143, 80, 81, 82, 83, 84, 165, 145});
    table.loop({146, 165, 85, 86, 87, 88, 89, 90, 91, 166});
    table.loop({148, 147, 166, 92, 93, 94, 95, 96, 97, 98, 99, 100, 167, 149});
    table.loop({150, 167, 101, 102, 103, 104, 105, 106, 107, 168});
    table.loop({152, 151, 168, 108, 109, 110, 111, 112, 113, 114, 115, 116, 169, 153});
    table.loop({154, 169, 117, 118, 119, 120, 121, 122, 123, 170});
    table.loop({156, 155, 170, 124, 125, 126, 127, 128, 129, 130, 131, 132, 171, 157});
    table.loop({158, 171, 133, 134, 135, 136, 137, 138, 139, 172});
    // Each triangle starts at one of the four lower tips 160 to 163. The first eight rest on the
    // low edges of the axis mains; the other sixteen come in pairs on either side of a junction.
    constexpr int triangles[24][3] = {
        {160, 144, 145}, {161, 147, 148}, {161, 148, 149}, {162, 151, 152}, {162, 152, 153}, {163, 155, 156},
        {163, 156, 157}, {160, 159, 144}, {160, 145, 165}, {160, 165, 146}, {161, 146, 166}, {161, 166, 147},
        {161, 149, 167}, {161, 167, 150}, {162, 150, 168}, {162, 168, 151}, {162, 153, 169}, {162, 169, 154},
        {163, 154, 170}, {163, 170, 155}, {163, 157, 171}, {163, 171, 158}, {160, 158, 172}, {160, 172, 159}};
    for (const auto& t : triangles) {
        table.loop({t[0], t[1], t[2]});
    }
    // The corner points 146, 150, 154 and 158 are four numbers apart, which is the step passed
    // here.
    WriteCuletFacetLoops(table, 164, 160, 146, 4);
    table.end();
    return table;
}

}  // namespace

constexpr FacetTableWriter<kTableEntries> kFacets = MakeFacetTable();
static_assert(kFacets.size == kTableEntries);
static_assert(kFacets.loops == kLoops);

int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& o, Pavilion& p)
{
    const double g = Slot(instance, kGirdleThicknessBezel);
    const double D = Slot(instance, kPavilionDepth);
    const double e = Slot(instance, kDeepCornerFacet);
    const double z0 = -g / 2;
    const auto depth = [&](double h) { return DepthPlane(g, h); };
    const CutPlane3 x0 = MakePlane3({1, 0, 0}, 0);
    const CutPlane3 y0 = MakePlane3({0, 1, 0}, 0);

    // Girdle junctions in the plane, through x along their girdle segments.
    const CutPoint3 u4 = o.upper(4), u5 = o.upper(5), u11 = o.upper(11), u12 = o.upper(12);
    // The slot is a fraction of the way along the girdle segment: 0 puts m1 at u4 and 1 at u5, so
    // x values of 0.20 and 0.25 with e = 0.5 give 0.225, and y follows on the same line. m2
    // mirrors this from u12 towards u11. The x values of each pair must differ, as both formulas
    // divide by the difference.
    CutPoint3 m1{u4.x + e * (u5.x - u4.x), 0, z0};
    m1.y = u4.y + (m1.x - u4.x) * (u5.y - u4.y) / (u5.x - u4.x);
    CutPoint3 m2{u12.x - e * (u12.x - u11.x), 0, z0};
    m2.y = u12.y - (m2.x - u12.x) * (u11.y - u12.y) / (u12.x - u11.x);

    p.mains = BuildMains(MirrorInX(m1), m1, m2, MirrorInY(m2),
                         {Slot(instance, kPavFrontAngle), Slot(instance, kPavCornerAngle),
                          Slot(instance, kPavFlankAngle)});
    const CushionMains& m = p.mains;
    IntersectPlanes3(m.front, m.corner, PlaneOfPoints(u4, u5, o.lower(4)), p.at(165));
    IntersectPlanes3(m.flank, m.corner, PlaneOfPoints(u11, u12, o.lower(11)), p.at(166));
    IntersectPlanes3(depth(Slot(instance, kPavCornerFacetH)), m.corner, DiagonalPlane(o.lower(8)), p.at(146));

    const CutPoint3 culet{0, 0, z0 - D};
    p.at(164) = culet;
    CutPlane3 lower;
    // The lower facet holds the line from the culet to point 146 and the horizontal direction
    // (ratio, -1, 0), so their cross product is its normal. Were 146 to fall on the culet, the
    // product would be zero and the plane undefined.
    MakePlane3NormalPoint(Cross3(culet - p.at(146), {Slot(instance, kGirdleRatio), -1, 0}), culet, lower);
    // A fraction of the pavilion depth: 0.8 of 0.47 puts both tips 0.376 below the girdle. At 1
    // they would reach the culet's level.
    const double t = Slot(instance, kLowerFacetsDepth) * D;
    IntersectPlanes3(depth(t), x0, lower, p.at(160));
    IntersectPlanes3(depth(t), y0, lower, p.at(161));

    CutPlane3 frontHalving, flankHalving;
    // Needs the tips and junctions found above, and supplies the planes that place 145 and 147, so
    // these steps cannot be swapped.
    HalvingPlanes(p.at(160), p.at(165), p.at(161), p.at(166), frontHalving, flankHalving);
    IntersectPlanes3(depth(Slot(instance, kPavFrontFacetH0)), m.front, x0, p.at(144));
    IntersectPlanes3(depth(Slot(instance, kPavFrontFacetH1)), m.front, frontHalving, p.at(145));
    IntersectPlanes3(depth(Slot(instance, kPavFlankFacetH0)), m.flank, y0, p.at(148));
    IntersectPlanes3(depth(Slot(instance, kPavFlankFacetH1)), m.flank, flankHalving, p.at(147));
    return PavilionFinite(p, {144, 145, 146, 147, 148, 160, 161, 164, 165, 166}) ? 1 : 0;
}

int BuildVertices(double* vertices, const CuttingInstance& instance)
{
    return BuildSeriesVertices<Pavilion>(vertices, instance, kReference, &BuildPavilion, &MirrorPavilion, 4);
}

int CheckModel(const CuttingInstance& instance)
{
    GirdleOutline o;
    CushionCrown crown;
    Pavilion p;
    if (!BuildOutlineAndCrown(instance, kReference, o, crown) || !BuildPavilion(instance, o, p)) {
        return 0;
    }
    if (!StarTipsInsideGirdle(o, crown)) {
        return 0;
    }
    const CutPoint3 j1 = p.at(165), j2 = p.at(166);
    // Keeps the junctions on their girdle segments. This is what bounds the deep corner fraction
    // from above: past 1, m1 runs beyond u5 and m2 beyond u11.
    if (j1.x > o.upper(5).x || j1.y < o.upper(5).y || j2.x < o.upper(11).x || j2.y > o.upper(11).y) {
        return 0;
    }
    const auto plane = [&](int a, int b, int c) { return PlaneOfPoints(p.at(a), p.at(b), p.at(c)); };
    const CutPlane3 p1 = PlaneOfPoints(p.at(144), p.at(145), MirrorInX(p.at(145)));
    const CutPlane3 p2 = plane(144, 145, 160), p3 = plane(145, 160, 165), p4 = plane(146, 160, 165);
    const CutPlane3 p5 = plane(146, 160, 161), p6 = plane(146, 165, 166), p7 = plane(146, 161, 166);
    const CutPlane3 p8 = plane(147, 161, 166), p9 = plane(147, 148, 161);
    // Normals must turn steadily from the front axis to the flank. The lower facet p5 and the
    // corner main p6 both sit between p4 and p7, so they are told apart by slope, with the main
    // the steeper one. The last triangle may face straight along the flank axis but not past it.
    if (!(AzimuthBefore(p1, p2) && AzimuthBefore(p2, p3) && AzimuthBefore(p3, p4) && AzimuthBefore(p4, p5) &&
          AzimuthBefore(p4, p6) && Slope(p6) > Slope(p5) && AzimuthBefore(p5, p7) && AzimuthBefore(p6, p7) &&
          AzimuthBefore(p7, p8) && AzimuthBefore(p8, p9) && p9.ny >= 0)) {
        return 0;
    }
    // Comes after BuildPavilion, which needs the flat ring; the two girdle tests then judge the
    // lowered ring.
    DropGirdleOntoMains(o, p.mains, 4);
    return GirdleFacetsTurn(o) && GirdleHasThickness(o) ? 1 : 0;
}

// Mode 1 tests the front pair of half facets and mode 2 the flank pair; any other mode gives 0.
// The tested triangle lies on the positive side of its axis, so a normal leaning to the negative
// side means the pair folds inwards, and the answer is 1.
int TestHalfFacetFold(int mode, const CuttingInstance& instance)
{
    if (mode != 1 && mode != 2) {
        return 0;
    }
    GirdleOutline outline;
    Pavilion p;
    BuildGirdleOutline(instance, outline, kReference);
    BuildPavilion(instance, outline, p);
    if (mode == 1) {
        return PlaneOfPoints(p.at(144), p.at(145), p.at(160)).nx < 0 ? 1 : 0;
    }
    return PlaneOfPoints(p.at(147), p.at(148), p.at(161)).ny < 0 ? 1 : 0;
}

int ScalePavilionHeights(double factor, const CuttingInstance& instance)
{
    double* block = BlockSlots(instance);
    StretchedPavilion<Pavilion> s;
    // Rebuilds from the old slots, so it must run before any of them is written.
    RebuildForStretch(instance, factor, kReference, &BuildPavilion, s);
    const double z0 = s.z0;
    const CutPoint3 j1 = s.at(165), j2 = s.at(166);
    // The mains hinge on the girdle while their lower points move, so the tangent of an angle
    // grows by the factor rather than the angle: 62° at a factor of 1.5 becomes about 70.5°. The
    // old angle is handed in as the fallback.
    block[kPavFrontAngle] = InclinationOr(block[kPavFrontAngle], s.at(144), j1, MirrorInX(j1), z0);
    block[kPavCornerAngle] = InclinationOr(block[kPavCornerAngle], s.at(146), j1, j2, z0);
    block[kPavFlankAngle] = InclinationOr(block[kPavFlankAngle], s.at(148), j2, MirrorInY(j2), z0);
    // These depths are all measured from the girdle and scale directly. kLowerFacetsDepth is left
    // out because it is a fraction of the pavilion depth and follows by itself.
    for (int slot : {kPavilionDepth, kPavFrontFacetH0, kPavFrontFacetH1, kPavFlankFacetH0, kPavFlankFacetH1,
                     kPavCornerFacetH}) {
        block[slot] *= factor;
    }
    return 1;
}

}  // namespace cushion09
