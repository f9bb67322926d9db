/*
 * Constructs a pavilion whose main facets run down from whole girdle chords, using the block for
 * angles and depths and the outline for the chord ends. BuildPavilion fills the first quadrant,
 * the girdle step drops the ring onto the main planes found there, and the mirror step completes
 * the other quadrants. The output, check, fold and scaling functions all go through these steps in
 * kSteps. Scaling is the one that writes to the block, and it takes its new angles from the
 * stretched points.
 */
#include "cutplugins/cushion/cutcushion02/Cushion02Geometry.h"

#include "cutplugins/cushion/common/Cushion01Parameters.h"

#include <cmath>
#include <iterator>

namespace cushion02 {

namespace {

// 52 degrees in radians, the default of all three main angles.
constexpr double kAngle52 = 0.90757121103688;

int LiftLowerGirdle(GirdleOutline& outline, const Pavilion& pavilion)
{
    return DropLowerGirdleOntoChords(outline, pavilion.planes);
}

void MirrorPavilion(Pavilion& p) { MirrorSixteenPointRing(p); }

constexpr FacetTableWriter<kTableEntries> MakeFacetTable()
{
    FacetTableWriter<kTableEntries> table;
    WriteCushionCrownLoops(table);
    // The front facet names all nine girdle points from L60 (vertex 140) over L0 (80) to L4 (84),
    // not just the chord ends, because the girdle facets above use the points between them.
    table.loop({144, 159, 140, 141, 142, 143, 80, 81, 82, 83, 84, 145});
    table.loop({146, 84, 85, 86, 87, 88, 89, 90, 91, 92});
    table.loop({148, 147, 92, 93, 94, 95, 96, 97, 98, 99, 100, 149});
    table.loop({150, 100, 101, 102, 103, 104, 105, 106, 107, 108});
    table.loop({152, 151, 108, 109, 110, 111, 112, 113, 114, 115, 116, 153});
    table.loop({154, 116, 117, 118, 119, 120, 121, 122, 123, 124});
    table.loop({156, 155, 124, 125, 126, 127, 128, 129, 130, 131, 132, 157});
    table.loop({158, 132, 133, 134, 135, 136, 137, 138, 139, 140});
    table.loop({160, 144, 145});
    // This half reaches the girdle in the single point L4 (84). Its four corners are coplanar
    // because BuildPavilion places 145 on the plane through 160, 146 and L4.
    table.loop({160, 145, 84, 146});
    table.loop({161, 146, 92, 147});
    table.loop({161, 147, 148});
    table.loop({161, 148, 149});
    table.loop({161, 149, 100, 150});
    table.loop({162, 150, 108, 151});
    table.loop({162, 151, 152});
    table.loop({162, 152, 153});
    table.loop({162, 153, 116, 154});
    table.loop({163, 154, 124, 155});
    table.loop({163, 155, 156});
    table.loop({163, 156, 157});
    table.loop({163, 157, 132, 158});
    table.loop({160, 158, 140, 159});
    table.loop({160, 159, 144});
    // The culet is 164, the tips start at 160, and the corner points start at 146 in steps of 4:
    // 146, 150, 154, 158.
    WriteCuletFacetLoops(table, 164, 160, 146, 4);
    table.end();
    return table;
}

}  // namespace

constexpr CushionCutSteps<Pavilion> kSteps{&BuildPavilion, &LiftLowerGirdle, &MirrorPavilion};

constexpr FacetTableWriter<kTableEntries> kFacets = MakeFacetTable();
static_assert(kFacets.size == kTableEntries);
static_assert(kFacets.loops == kLoops);

// Values stand in slot order, so each one's meaning is its position. The array has a fixed size: a
// forgotten entry still compiles, shifts the later values and leaves a zero at the end.
const double kDefaultBlock[kSlots] = {
    kBlockVersionOne,
    6.0,
    1.0,
    0.6108652381979,
    0.6,
    0.0,
    0.07,
    0.1,
    1.0,
    0.1,
    0.1,
    0.18,
    0.47,
    0.88,
    kAngle52,
    kAngle52,
    kAngle52,
    0.16,
    0.16,
    0.16,
    0.12,
    0.12,
};

const int32_t kParameterIds[29] = {1,    4136, 10,   4137, 19,   4138, 4148, 38,   43,   7,
                                   48,   4,    37,   4107, 4108, 4109, 4106, 4147, 4110, 4116,
                                   4117, 4118, 4112, 4149, 4113, 4150, 4114, 4146, 4111};

int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& outline, Pavilion& pavilion)
{
    const double g = Slot(instance, kGirdleThicknessBezel);
    const double D = Slot(instance, kPavilionDepth);
    const auto depth = [&](int slot) { return DepthPlane(g, Slot(instance, slot)); };
    const auto L = [&](int i) { return outline.lower(i); };
    const CutPlane3 x0 = MakePlane3({1, 0, 0}, 0);
    const CutPlane3 y0 = MakePlane3({0, 1, 0}, 0);

    pavilion.planes = BuildChordPlanes(instance, outline);
    const ChordPlanes& planes = pavilion.planes;
    const CutPoint3 culet{0, 0, -g / 2 - D};
    pavilion.at(164) = culet;
    IntersectPlanes3(depth(kPavCornFacetH0), planes.corner, DiagonalPlane(L(8)), pavilion.at(146));
    // The plane holds the culet, point 146 and a level line along (ratio, -1, 0). The tips 160 and
    // 161 are cut from it below, so it has to come before them.
    MakePlane3NormalPoint(Cross3(culet - pavilion.at(146), {Slot(instance, kGirdleRatio), -1, 0}), culet,
                          pavilion.culetFacet);
    IntersectPlanes3(depth(kPavFrontFacetH0), planes.front, x0, pavilion.at(144));
    IntersectPlanes3(depth(kPavFlankFacetH0), planes.flank, y0, pavilion.at(148));
    // The lower facets' depth is a share of D, while the facet heights are used as they are: 0.88
    // of a D of 0.47 puts the tips 0.4136 below the girdle's lower plane.
    const CutPlane3 tips = DepthPlane(g, Slot(instance, kLowerFacetsDepth) * D);
    IntersectPlanes3(tips, x0, pavilion.culetFacet, pavilion.at(160));
    IntersectPlanes3(tips, y0, pavilion.culetFacet, pavilion.at(161));
    // The half planes are fixed first, by tip, corner point and chord end; 145 and 147 then follow
    // as the points where they cut the mains at the given depths. Moving 160, 161 or 146 therefore
    // moves 145 and 147 too.
    pavilion.frontHalf = PlaneOfPoints(pavilion.at(160), pavilion.at(146), L(4));
    pavilion.flankHalf = PlaneOfPoints(pavilion.at(161), pavilion.at(146), L(12));
    IntersectPlanes3(pavilion.frontHalf, planes.front, depth(kPavFrontFacetH1), pavilion.at(145));
    IntersectPlanes3(pavilion.flankHalf, planes.flank, depth(kPavFlankFacetH1), pavilion.at(147));
    return PavilionFinite(pavilion, {144, 145, 146, 147, 148, 160, 161, 164}) ? 1 : 0;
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
    if (!BuildLiftedCushionBelowJunctions(instance, build, kSteps, 145, 147)) {
        return 0;
    }
    // The pavilion turns steadily from the front to the flank, the front
    // half flatter than its facet and the flank half facing out.
    const CutPlane3 half105 = PlaneOfPoints(p.at(160), p.at(144), p.at(145));
    // The halves next to the axes have no stored plane and are taken from their finished points;
    // the other two halves come straight from the construction.
    const CutPlane3 half108 = PlaneOfPoints(p.at(147), p.at(148), p.at(161));
    if (!(Slope(half105) < Slot(instance, kPavFrontAngle))) {
        return 0;
    }
    const double order[] = {Azimuth(p.planes.front), Azimuth(half105),     Azimuth(p.frontHalf),
                            Azimuth(p.culetFacet),   Azimuth(p.flankHalf), Azimuth(half108)};
    // Equal azimuths fail, since two neighbouring facets would then face the same way. A normal
    // with y = 0 fails too: the flank half would lie in one plane with its mirror image across y =
    // 0.
    if (!StrictlyIncreasing(order, std::size(order)) || !(Plane3Normal(half108).y > 0)) {
        return 0;
    }
    return GirdleFacetsTurn(o) ? 1 : 0;
}

int TestHalfFacetFold(int mode, const CuttingInstance& instance)
{
    // The triples are the halves that touch x = 0 along 144-160 and y = 0 along 148-161, where
    // each meets its mirror image.
    return HalfFacetFolds(mode, instance, kSteps, {144, 145, 160}, {147, 148, 161});
}

int ScalePavilionHeights(double factor, const CuttingInstance& instance)
{
    double* block = BlockSlots(instance);
    GirdleOutline outline;
    Pavilion p;
    // Has to run before the block is changed: the pavilion is built from the stored angles and
    // heights, and scaling those first would apply the factor twice.
    StretchPavilion(instance, kSteps, factor, 144, 148, outline, p);
    const auto L = [&](int i) { return outline.lower(i); };
    // Each main is laid again through its fixed chord and one stretched point, so all three angles
    // come out exactly and no step rule is needed for the corner. The tangent scales, not the
    // angle: at factor 1.1 a main of 52 degrees goes to about 54.6.
    block[kPavFrontAngle] = Slope(PlaneOfPoints(p.at(144), L(60), L(4)));
    block[kPavCornerAngle] = Slope(PlaneOfPoints(p.at(146), L(4), L(12)));
    block[kPavFlankAngle] = Slope(PlaneOfPoints(p.at(148), L(12), L(20)));
    for (int slot :
         {kPavilionDepth, kPavFrontFacetH0, kPavCornFacetH0, kPavFlankFacetH0, kPavFrontFacetH1, kPavFlankFacetH1}) {
        // kLowerFacetsDepth is not in the list; as a share of the scaled pavilion depth it carries
        // the tips along.
        block[slot] *= factor;
    }
    return 1;
}

}  // namespace cushion02
