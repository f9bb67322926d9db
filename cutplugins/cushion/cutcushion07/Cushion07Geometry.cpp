/*
 * Turns the parameter block into the cut's vertices, checks that the facets turn properly and
 * rescales the pavilion. The axis facets and the culet come first, the main planes through them
 * give points 148 and 149, and the half facets are then spanned from those points to the girdle.
 * The lower girdle is set on the finished planes and the quadrant is mirrored. kSteps fixes that
 * sequence for the shared routines, and the constant facet table depends on the resulting numbers,
 * with the culet at 156.
 */
#include "cutplugins/cushion/cutcushion07/Cushion07Geometry.h"

namespace cushion07 {

namespace {

constexpr double kAngle62 = 1.08210413623628;
constexpr size_t kTableEntries = kCushionCrownEntries + 4 * 11 + 8 * 4 + 8 * 7 + 8 * 5 + 1;

int LiftLowerGirdle(GirdleOutline& o, const Pavilion& p)
{
    // One plane for each run of four segments from ring point 0 to 16. The two half planes exist
    // only after BuildPavilion has placed 148 and 149.
    DropLowerGirdleOntoQuarters(o, {p.front, p.frontHalf, p.flankHalf, p.flank}, 16, false);
    return 1;
}

void MirrorPavilion(Pavilion& p)
{
    p.at(146) = MirrorInY(p.at(144));
    p.at(147) = MirrorInX(p.at(145));
    p.at(150) = MirrorInY(p.at(149));
    p.at(151) = MirrorInY(p.at(148));
    // Mirrors 151 down to 148 into 152 to 155. It reads 150 and 151, so it must follow the lines
    // that write them.
    for (int i = 0; i < 4; ++i) {
        p.at(152 + i) = MirrorInX(p.at(151 - i));
    }
}

constexpr FacetTableWriter<kTableEntries> MakeFacetTable()
{
    FacetTableWriter<kTableEntries> table;
    WriteCushionCrownLoops(table);
    for (int m = 0; m < 4; ++m) {
        const auto g = [&](int j) { return LowerGirdleVertex(16 * m - 4 + j); };
        table.loop({144 + m, g(0), g(1), g(2), g(3), g(4), g(5), g(6), g(7), g(8)});
    }
    for (int m = 0; m < 4; ++m) {
        // Vertex l is the ring point where the axis facet ends. For m = 0 that is 84, so the half
        // facets run from 84 to 88 and from 88 to 92, with a triangle on either side filling the
        // gap to 144 and 145.
        const int l = 84 + 16 * m;
        table.loop({148 + 2 * m, 144 + m, l});
        table.loop({148 + 2 * m, l, l + 1, l + 2, l + 3, l + 4});
        table.loop({149 + 2 * m, l + 4, l + 5, l + 6, l + 7, LowerGirdleVertex(l - 80 + 8)});
        table.loop({149 + 2 * m, LowerGirdleVertex(l - 80 + 8), 144 + (m + 1) % 4});
    }
    for (int m = 0; m < 4; ++m) {
        // Adding 7 before the remainder steps back one place in the ring of eight: for m = 0 the
        // loop is 156, 155, 144, 148.
        table.loop({156, 148 + (2 * m + 7) % 8, 144 + m, 148 + 2 * m});
        table.loop({156, 148 + 2 * m, 88 + 16 * m, 149 + 2 * m});
    }
    table.end();
    return table;
}

constexpr FacetTableWriter<kTableEntries> kFacets = MakeFacetTable();
static_assert(kFacets.size == kTableEntries);
static_assert(kFacets.loops == kLoops);

}  // namespace

const uint16_t* const kFacetTable = kFacets.entries.data();

constexpr CushionCutSteps<Pavilion> kSteps{&BuildPavilion, &LiftLowerGirdle, &MirrorPavilion};

const double kDefaultBlock[kSlots] = {
    kBlockVersionOne, 6.0, 1.2, 0.6108652381979, 0.6, 0.0, 0.09, 0.1, 1.0, 0.1, 0.12, 0.12,
    0.47,             0.64, kAngle62, kAngle62, 0.14, 0.1,
};

int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& o, Pavilion& p)
{
    const double g = Slot(instance, kGirdleThicknessBezel);
    const AxisFacets axis = BuildAxisFacets(instance, o);
    p.at(156) = axis.culet;
    p.at(144) = axis.frontPoint;
    p.at(145) = axis.flankPoint;
    p.front = axis.front;
    p.flank = axis.flank;
    p.cornerMain = axis.cornerMain;
    // The third point, one unit along x, makes the front main level in that direction and
    // therefore symmetric about x = 0. The flank main does the same along y.
    const CutPlane3 frontMain = PlaneOfPoints(axis.culet, p.at(144), p.at(144) + CutPoint3{1, 0, 0});
    const CutPlane3 flankMain = PlaneOfPoints(axis.culet, p.at(145), p.at(145) + CutPoint3{0, 1, 0});
    // The slot is a fraction of the pavilion depth: 0.64 of 0.47 gives 0.3008.
    const CutPlane3 tips = DepthPlane(g, Slot(instance, kLowerFacetsDepth) * Slot(instance, kPavilionDepth));
    IntersectPlanes3(tips, frontMain, p.cornerMain, p.at(148));
    IntersectPlanes3(tips, flankMain, p.cornerMain, p.at(149));
    p.frontHalf = PlaneOfPoints(p.at(148), o.lower(4), o.lower(8));
    p.flankHalf = PlaneOfPoints(p.at(149), o.lower(8), o.lower(12));
    return PavilionFinite(p, {144, 145, 148, 149, 156}) ? 1 : 0;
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
    if (!BuildLiftedCushion(instance, build, kSteps)) {
        return 0;
    }
    const double frontAngle = Slot(instance, kPavFrontAngle);
    // BuildPavilion does not store this plane, so it is formed again from the same three points.
    const CutPlane3 frontMain = PlaneOfPoints(p.at(156), p.at(144), p.at(144) + CutPoint3{1, 0, 0});
    const CutPlane3 frontTriangle = PlaneOfPoints(p.at(144), p.at(148), o.lower(4));
    const CutPlane3 flankTriangle = PlaneOfPoints(p.at(149), o.lower(12), p.at(145));
    const double order[5] = {Azimuth(frontTriangle), Azimuth(p.frontHalf), Azimuth(p.cornerMain),
                             Azimuth(p.flankHalf), Azimuth(flankTriangle)};
    // The front main and the front triangle must be flatter than the front girdle facet, and the
    // azimuths must rise strictly. Since ny has to be positive, the flank triangle cannot fall
    // into one plane with its mirror image.
    const bool turns = Slope(frontMain) < frontAngle && Azimuth(frontTriangle) > Azimuth(p.front) &&
                       Slope(frontTriangle) < frontAngle && StrictlyIncreasing(order, 5) && flankTriangle.ny > 0;
    return turns && GirdleFacetsTurn(o) ? 1 : 0;
}

int ScalePavilionHeights(double factor, const CuttingInstance& instance)
{
    double* block = BlockSlots(instance);
    GirdleOutline o;
    Pavilion p;
    StretchPavilion(instance, kSteps, factor, 144, 145, o, p);
    // Both angles are taken again from the stretched points and the chord ends, as the slope does
    // not grow in proportion to the factor.
    block[kPavFrontAngle] = Slope(PlaneOfPoints(p.at(144), o.lower(60), o.lower(4)));
    block[kPavFlankAngle] = Slope(PlaneOfPoints(p.at(145), o.lower(12), o.lower(20)));
    // The fraction in kLowerFacetsDepth stays: with a factor of 1.1 the depth 0.47 becomes 0.517,
    // and 0.64 of it is 0.33088, already 1.1 times 0.3008.
    for (int slot : {kPavilionDepth, kPavFrontFacetH0, kPavFlankFacetH0}) {
        block[slot] *= factor;
    }
    return 1;
}

}  // namespace cushion07
