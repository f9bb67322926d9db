/*
 * Constructs a pavilion with a ring of 24 points, 144..167, in which the corner main ends in three
 * points: the junctions 146 and 148 with 147 between them. One quadrant is computed from the block
 * and the girdle chords, the girdle is dropped onto the main planes, and reflection supplies the
 * rest. The vertex output, the check, the fold test and the scaling share these steps through
 * kSteps. Scaling refits the front and flank angles but moves the corner angle by a fixed step.
 */
#include "cutplugins/cushion/cutcushion03/Cushion03Geometry.h"

#include "cutplugins/cushion/common/Cushion01Parameters.h"

#include <cmath>
#include <iterator>

namespace cushion03 {

namespace {

// The corner angle rule: its margin (4°) and its step (2°).
constexpr double kCornerMargin = 0.06981317007976;
constexpr double kCornerStep = 0.03490658503988;

int LiftLowerGirdle(GirdleOutline& outline, const Pavilion& pavilion)
{
    return DropLowerGirdleOntoChords(outline, pavilion.planes);
}

void MirrorPavilion(Pavilion& p)
{
    // Reflects 149..144 into 151..156; point 150 lies on y = 0 and stays.
    for (int j = 7; j <= 12; ++j) {
        p.at(144 + j) = MirrorInY(p.at(144 + 12 - j));
    }
    // Depends on the loop above: 157 is the image of 155, which was itself just written from 145.
    for (int j = 13; j <= 23; ++j) {
        p.at(144 + j) = MirrorInX(p.at(144 + 24 - j));
    }
    p.at(170) = MirrorInY(p.at(168));
    p.at(171) = MirrorInX(p.at(169));
}

// The second addition is needed because % keeps the sign in C++: Ring(-2) is 144 + 22 = 166, and
// Ring(24) is 144 again.
constexpr int Ring(int i) { return 144 + ((i % 24) + 24) % 24; }

constexpr FacetTableWriter<kTableEntries> MakeFacetTable()
{
    FacetTableWriter<kTableEntries> table;
    WriteCushionCrownLoops(table);
    for (int m = 0; m < 4; ++m) {
        const int a = 144 + 6 * m;
        const int l = 16 * m;
        // Even m gives the two front-side facets and odd m the two flank-side ones. For m = 0 both
        // rings are entered with negative indices, Ring(-1) and girdle point -4, so both have to
        // wrap.
        table.loop({a, Ring(6 * m - 1), Ring(6 * m - 2), LowerGirdleVertex(l - 4), LowerGirdleVertex(l - 3),
                    LowerGirdleVertex(l - 2), LowerGirdleVertex(l - 1), LowerGirdleVertex(l), LowerGirdleVertex(l + 1),
                    LowerGirdleVertex(l + 2), LowerGirdleVertex(l + 3), LowerGirdleVertex(l + 4), a + 2, a + 1});
        table.loop({a + 3, a + 2, LowerGirdleVertex(l + 4), LowerGirdleVertex(l + 5), LowerGirdleVertex(l + 6),
                    LowerGirdleVertex(l + 7), LowerGirdleVertex(l + 8), LowerGirdleVertex(l + 9),
                    LowerGirdleVertex(l + 10), LowerGirdleVertex(l + 11), LowerGirdleVertex(l + 12), a + 4});
    }
    for (int t = 0; t < 24; ++t) {
        // The tip changes at the corner points, not at the axes: t = 0..2 takes 168, 3..8 takes
        // 169, 9..14 takes 170, 15..20 takes 171, and 21..23 wraps to 168.
        table.loop({168 + ((t + 3) / 6) % 4, Ring(t), Ring(t + 1)});
    }
    for (int q = 0; q < 4; ++q) {
        table.loop({172, 168 + q, 147 + 6 * q, 168 + (q + 1) % 4});
    }
    table.end();
    return table;
}

}  // namespace

constexpr CushionCutSteps<Pavilion> kSteps{&BuildPavilion, &LiftLowerGirdle, &MirrorPavilion};

constexpr FacetTableWriter<kTableEntries> kFacets = MakeFacetTable();
static_assert(kFacets.size == kTableEntries);
static_assert(kFacets.loops == kLoops);

int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& outline, Pavilion& pavilion)
{
    const double g = Slot(instance, kGirdleThicknessBezel);
    const double D = Slot(instance, kPavilionDepth);
    const auto depth = [&](int slot) { return DepthPlane(g, Slot(instance, slot)); };
    const CutPlane3 x0 = MakePlane3({1, 0, 0}, 0);
    const CutPlane3 y0 = MakePlane3({0, 1, 0}, 0);

    pavilion.planes = BuildChordPlanes(instance, outline);
    const ChordPlanes& planes = pavilion.planes;
    const CutPoint3 culet{0, 0, -g / 2 - D};
    pavilion.at(172) = culet;
    IntersectPlanes3(depth(kPavCornFacetH0), planes.corner, DiagonalPlane(outline.lower(8)), pavilion.at(147));
    // Point 147 fixes the tilt of the culet facet, which also passes through the culet and a level
    // line along (ratio, -1, 0). Both tips are cut from this plane, so an error in 147 reaches the
    // halves as well.
    MakePlane3NormalPoint(Cross3(culet - pavilion.at(147), {Slot(instance, kGirdleRatio), -1, 0}), culet,
                          pavilion.culetFacet);
    // Both junctions are cut at the same depth, which makes the line from 146 to 148 level.
    IntersectPlanes3(depth(kPavCornFacetHt), planes.front, planes.corner, pavilion.at(146));
    IntersectPlanes3(depth(kPavCornFacetHt), planes.corner, planes.flank, pavilion.at(148));
    IntersectPlanes3(depth(kPavFrontFacetH0), planes.front, x0, pavilion.at(144));
    IntersectPlanes3(depth(kPavFlankFacetH0), planes.flank, y0, pavilion.at(150));
    const CutPlane3 tips = DepthPlane(g, Slot(instance, kLowerFacetsDepth) * D);
    IntersectPlanes3(tips, x0, pavilion.culetFacet, pavilion.at(168));
    IntersectPlanes3(tips, y0, pavilion.culetFacet, pavilion.at(169));
    CutPlane3 frontHalving, flankHalving;
    // The halving planes need the tips and both junctions; 145 and 149 are then found on the front
    // and flank mains at their own depths.
    HalvingPlanes(pavilion.at(168), pavilion.at(146), pavilion.at(169), pavilion.at(148), frontHalving, flankHalving);
    IntersectPlanes3(depth(kPavFrontFacetH1), planes.front, frontHalving, pavilion.at(145));
    IntersectPlanes3(depth(kPavFlankFacetH1), planes.flank, flankHalving, pavilion.at(149));
    return PavilionFinite(pavilion, {144, 145, 146, 147, 148, 149, 150, 168, 169, 172}) ? 1 : 0;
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
    if (!BuildLiftedCushionBelowJunctions(instance, build, kSteps, 146, 148)) {
        return 0;
    }
    // Neighbouring triples share a tip and a ring point, or the corner point 147 where the tip
    // changes. Keep them in ring order from 144 to 150.
    constexpr int halves[6][3] = {{168, 144, 145}, {168, 145, 146}, {168, 146, 147},
                                  {169, 147, 148}, {169, 148, 149}, {169, 149, 150}};
    return PavilionTurns(p, p.planes.front, Slot(instance, kPavFrontAngle), halves, p.culetFacet) &&
                   GirdleFacetsTurn(o)
               ? 1
               : 0;
}

int TestHalfFacetFold(int mode, const CuttingInstance& instance)
{
    // The edges 144-168 on x = 0 and 150-169 on y = 0 are the ones along which these halves meet
    // their mirror images.
    return HalfFacetFolds(mode, instance, kSteps, {144, 145, 168}, {149, 150, 169});
}

int ScalePavilionHeights(double factor, const CuttingInstance& instance)
{
    double* block = BlockSlots(instance);
    // Read before the loop below scales kPavilionDepth, so phi is measured from the culet of the
    // unscaled block.
    const double culetZ = -block[kGirdleThicknessBezel] / 2 - block[kPavilionDepth];
    GirdleOutline outline;
    Pavilion p;
    StretchPavilion(instance, kSteps, factor, 144, 150, outline, p);
    // The three points lay on the front main before the stretch and still share a plane after it,
    // so their slope is the new angle. The flank is refitted in the same way, with the chord end
    // L20.
    block[kPavFrontAngle] = Slope(PlaneOfPoints(p.at(144), p.at(146), outline.lower(4)));
    // The slope of the stretched corner main serves only as a limit for the rule below; it is not
    // stored.
    const double cornerSlope = Slope(PlaneOfPoints(p.at(147), p.at(146), p.at(148)));
    block[kPavFlankAngle] = Slope(PlaneOfPoints(p.at(150), p.at(148), outline.lower(20)));
    for (int slot : {kPavilionDepth, kPavFrontFacetH0, kPavCornFacetH0, kPavFlankFacetH0, kPavFrontFacetH1,
                     kPavFlankFacetH1, kPavCornFacetHt}) {
        block[slot] *= factor;
    }
    const double phi = std::atan2(p.at(147).z - culetZ, p.at(147).x);
    const double margin = cornerSlope - kCornerMargin;
    // With a corner slope of 52 degrees the margin is 48. A growing stretch adds 2 degrees when
    // phi is 48 or more, and a shrinking one takes off 2 when phi is below 48; otherwise the
    // stored angle stays. Equality counts for growth only, and a NaN changes nothing.
    if (StretchDirection(factor) > 0 && phi >= margin) {
        block[kPavCornerAngle] += kCornerStep;
    } else if (StretchDirection(factor) < 0 && phi < margin) {
        block[kPavCornerAngle] -= kCornerStep;
    }
    return 1;
}

}  // namespace cushion03
