/*
 * Constructs one quadrant of the pavilion from the parameter block and the lower girdle ring, then
 * reflects it into the other three. The three steps travel together as kSteps, so the vertex
 * output, the model check, the fold test and the height solver work on the same geometry. Their
 * order counts: the girdle step needs the junctions 145 and 147, and the mirror step needs the
 * whole first quadrant. The facet table is fixed at compile time and refers to the points by the
 * same numbers.
 */
#include "cutplugins/cushion/cutcushion01/Cushion01Geometry.h"

#include "cutplugins/cushion/common/Cushion01Parameters.h"
#include "cutplugins/cushion/common/CushionPavilion.h"
#include "cutplugins/cushion/common/JunctionStretch.h"

#include <cmath>

namespace cushion01 {

namespace {

// 5 degrees: the step of the corner angle rule.
constexpr double kCornerStep = 0.0872664625997;

// The common point of three planes; dependent planes give the origin.
CutPoint3 Meet(const CutPlane3& a, const CutPlane3& b, const CutPlane3& c)
{
    CutPoint3 out;
    IntersectPlanes3(a, b, c, out);
    return out;
}

// Lifts the lower girdle points between the main and half points of the
// first quadrant onto the lower girdle facets.
int BuildLowerGirdle(GirdleOutline& outline, const Pavilion& pavilion)
{
    // Facet j stands on the chord from L(4j) to L(4j+4); for j = 2 that is L8 to L12 with junction
    // 147. Two neighbouring facets share each junction.
    const int junction[4] = {145, 145, 147, 147};
    CutPlane3 facets[4];
    for (int j = 0; j < 4; ++j) {
        MakePlane3ThroughPoints(outline.lower(4 * j), outline.lower(4 * j + 4), pavilion.at(junction[j]), facets[j]);
    }
    DropLowerGirdleOntoQuarters(outline, facets, 15, true);
    return 1;
}

void MirrorPavilion(Pavilion& p)
{
    // Fills 149..152 from 147..144. Point 148 lies on y = 0 and is its own image, so it is
    // skipped.
    for (int i = 0; i < 4; ++i) {
        p.at(149 + i) = MirrorInY(p.at(147 - i));
    }
    // Must follow the loop above, since it starts from points written there: 153 is the image of
    // 151, itself the image of 145.
    for (int i = 0; i < 6; ++i) {
        p.at(153 + i) = MirrorInX(p.at(151 - i));
    }
    p.at(159) = MirrorInX(p.at(145));
    p.at(162) = MirrorInY(p.at(161));
    p.at(163) = MirrorInY(p.at(160));
    for (int i = 0; i < 4; ++i) {
        p.at(164 + i) = MirrorInX(p.at(163 - i));
    }
    p.at(170) = MirrorInY(p.at(168));
    p.at(171) = MirrorInX(p.at(169));
}

constexpr FacetTableWriter<kTableEntries> MakeFacetTable()
{
    FacetTableWriter<kTableEntries> table;
    WriteCushionCrownLoops(table);
    table.loop({144, 167, 159, 80, 145, 160});
    table.loop({146, 145, 88, 147});
    table.loop({148, 161, 147, 96, 149, 162});
    table.loop({150, 149, 104, 151});
    table.loop({152, 163, 151, 112, 153, 164});
    table.loop({154, 153, 120, 155});
    table.loop({156, 165, 155, 128, 157, 166});
    table.loop({158, 157, 136, 159});
    // Two lower girdle facets hang on each odd ring point from 145 to 159. For k = 7 the last
    // index is 64, one past the ring's 64 points, and has to come back to point 0.
    for (int k = 0; k < 8; ++k) {
        const int l = 8 * k;
        table.loop({145 + 2 * k, LowerGirdleVertex(l), LowerGirdleVertex(l + 1), LowerGirdleVertex(l + 2),
                    LowerGirdleVertex(l + 3), LowerGirdleVertex(l + 4)});
        table.loop({145 + 2 * k, LowerGirdleVertex(l + 4), LowerGirdleVertex(l + 5), LowerGirdleVertex(l + 6),
                    LowerGirdleVertex(l + 7), LowerGirdleVertex(l + 8)});
    }
    // Six triangles surround each of 168..171. The fan of 168 straddles the start of the ring, so
    // half of its triangles stand at the end of the list.
    constexpr int fans[24][3] = {
        {168, 144, 160}, {168, 160, 145}, {168, 145, 146}, {169, 146, 147}, {169, 147, 161}, {169, 161, 148},
        {169, 148, 162}, {169, 162, 149}, {169, 149, 150}, {170, 150, 151}, {170, 151, 163}, {170, 163, 152},
        {170, 152, 164}, {170, 164, 153}, {170, 153, 154}, {171, 154, 155}, {171, 155, 165}, {171, 165, 156},
        {171, 156, 166}, {171, 166, 157}, {171, 157, 158}, {168, 158, 159}, {168, 159, 167}, {168, 167, 144},
    };
    for (const auto& fan : fans) {
        table.loop({fan[0], fan[1], fan[2]});
    }
    table.loop({172, 168, 146, 169});
    table.loop({172, 169, 150, 170});
    table.loop({172, 170, 154, 171});
    table.loop({172, 171, 158, 168});
    table.end();
    return table;
}

}  // namespace

constexpr CushionCutSteps<Pavilion> kSteps{&BuildPavilion, &BuildLowerGirdle, &MirrorPavilion};

constexpr FacetTableWriter<kTableEntries> kFacets = MakeFacetTable();
// A loop takes one entry more than it has vertices, so a six-point facet counts 7 in
// kTableEntries, and table.end() adds the final 1. Changing a loop means changing the header's
// constants too.
static_assert(kFacets.size == kTableEntries);
static_assert(kFacets.loops == kLoops);

int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& outline, Pavilion& pavilion)
{
    const double g = Slot(instance, kGirdleThicknessBezel);
    const double D = Slot(instance, kPavilionDepth);
    const double r = Slot(instance, kGirdleRatio);
    const auto L = [&](int i) { return outline.lower(i); };
    const auto depth = [&](int slot) { return DepthPlane(g, Slot(instance, slot)); };

    // Each main passes through one girdle point and takes its direction from the points on either
    // side: L60 and L4 about L0, L7 and L9 about L8, L12 and L20 about L16. L60 and L20 lie
    // outside the first quadrant, so the outline must already hold the whole ring.
    pavilion.front = ChordPlane(L(60), L(4), Slot(instance, kPavFrontAngle), L(0));
    pavilion.corner = ChordPlane(L(7), L(9), Slot(instance, kPavCornerAngle), L(8));
    pavilion.flank = ChordPlane(L(12), L(20), Slot(instance, kPavFlankAngle), L(16));
    const CutPlane3 x0 = MakePlane3({1, 0, 0}, 0);
    const CutPlane3 y0 = MakePlane3({0, 1, 0}, 0);
    const CutPlane3 diagonal = DiagonalPlane(L(8));

    pavilion.at(146) = Meet(depth(kPavCornFacetH0), pavilion.corner, diagonal);
    const CutPoint3 culet{0, 0, -g / 2 - D};
    pavilion.at(172) = culet;
    // The culet facet contains the culet, point 146 and the level direction (r, -1, 0), which for
    // a ratio of 1 is square to the diagonal. Point 146 must therefore be set first.
    MakePlane3NormalPoint(Cross3(culet - pavilion.at(146), {r, -1, 0}), culet, pavilion.culetFacet);
    const CutPlane3 lower = DepthPlane(g, Slot(instance, kLowerFacetsDepth) * D);
    pavilion.at(145) = Meet(depth(kPavCornFacetHt), pavilion.front, pavilion.corner);
    pavilion.at(147) = Meet(depth(kPavCornFacetHt), pavilion.corner, pavilion.flank);
    pavilion.at(144) = Meet(depth(kPavFrontFacetH0), pavilion.front, x0);
    pavilion.at(148) = Meet(depth(kPavFlankFacetH0), pavilion.flank, y0);
    pavilion.at(168) = Meet(lower, x0, pavilion.culetFacet);
    pavilion.at(169) = Meet(lower, y0, pavilion.culetFacet);
    CutPlane3 frontHalving, flankHalving;
    // The halving planes start from the tips 168 and 169 and the junctions 145 and 147, so all
    // four must exist before 160 and 161 can be placed.
    HalvingPlanes(pavilion.at(168), pavilion.at(145), pavilion.at(169), pavilion.at(147), frontHalving, flankHalving);
    pavilion.at(160) = Meet(depth(kPavFrontFacetH1), pavilion.front, frontHalving);
    pavilion.at(161) = Meet(depth(kPavFlankFacetH1), pavilion.flank, flankHalving);
    // Only first-quadrant points are tested; the mirrored ones are not filled yet.
    return PavilionFinite(pavilion, {144, 145, 146, 147, 148, 160, 161, 168, 169, 172}) ? 1 : 0;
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
    // The lower girdle rising between its points.
    if (!BuildLiftedCushionBelowJunctions(instance, build, kSteps, 145, 147) || !(o.lower(5).z > o.lower(4).z)) {
        // The rise is tested as a negated greater-than, so equal heights and NaN are refused as
        // well.
        return 0;
    }
    // The halves run from the front axis to the flank axis, three about tip 168 and then three
    // about tip 169.
    constexpr int halves[6][3] = {{144, 160, 168}, {145, 160, 168}, {145, 146, 168},
                                  {146, 147, 169}, {147, 161, 169}, {148, 161, 169}};
    return PavilionTurns(p, p.front, Slot(instance, kPavFrontAngle), halves, p.corner) && GirdleFacetsTurn(o) ? 1
                                                                                                             : 0;
}

int TestHalfFacetFold(int mode, const CuttingInstance& instance)
{
    // Each triple is the half beside an axis plane: 144 and 168 lie on x = 0, 148 and 169 on y =
    // 0, so the half meets its mirror image along that edge.
    return HalfFacetFolds(mode, instance, kSteps, {144, 160, 168}, {148, 161, 169});
}

int ScalePavilionHeights(double factor, const CuttingInstance& instance)
{
    // kLowerFacetsDepth is left out because it is a share of the pavilion depth and follows by
    // itself: at factor 1.1 a depth of 0.47 becomes 0.517, and a share of 0.88 moves the tips from
    // 0.4136 to 0.45496. L0 and L16 are the points through which BuildPavilion lays the front and
    // flank mains.
    return StretchJunctionPavilion(factor, instance, kSteps, 0, 16, kCornerStep,
                                   {kPavilionDepth, kPavFrontFacetH0, kPavCornFacetH0, kPavFlankFacetH0,
                                    kPavFrontFacetH1, kPavFlankFacetH1, kPavCornFacetHt});
}

}  // namespace cushion01
