/*
 * Builds the vertex list and the constexpr facet table of the polyhedron, checks that its pavilion
 * facets turn in order, and rescales the pavilion in the value block. BuildPavilion computes the
 * first quadrant's points and planes; kSteps bundles it with the girdle step and the mirror step,
 * and both BuildVertices and CheckModel run that bundle, so the check judges the shape that gets
 * built. ScalePavilionHeights works the other way, reading new angles and a new tip fraction off
 * moved points. The point numbers used in the construction, the mirroring and the table have to
 * agree.
 */
#include "cutplugins/cushion/cutcushion08/Cushion08Geometry.h"

#include <cmath>

namespace cushion08 {

namespace {

constexpr double kAngle52 = 0.90757121103688;
// The nudge of the pavilion girdle facets: 1.5° a step, when the edge from
// a main tip to its axis point comes within 0.001 of the facet's angle or
// falls more than 15° below it.
constexpr double kNudge = 0.026179938779909998;
constexpr double kNudgeNear = 0.001;
constexpr double kNudgeFar = 0.2617993877991;
// One entry per loop goes on top of its vertices: the axis facets have 10 vertices and take 11
// entries, the triangles 4, the six-cornered halves 7 and the culet facets 5. The last 1 is for
// the end of the table.
constexpr size_t kTableEntries = kCushionCrownEntries + 4 * 11 + 8 * 4 + 8 * 7 + 4 * 5 + 1;

// Both half planes are taken through points of the flat lower ring, so they must exist before the
// drop call works on that ring. Going by the facet loops, lower points 0 to 4 belong to the front
// facet, 4 to 8 and 8 to 12 to the halves, and 12 to 16 to the flank facet, which is the order of
// the planes in the list.
int LiftLowerGirdle(GirdleOutline& o, const Pavilion& p)
{
    const CutPlane3 frontHalf = PlaneOfPoints(p.at(148), o.lower(4), o.lower(8));
    const CutPlane3 flankHalf = PlaneOfPoints(p.at(149), o.lower(8), o.lower(12));
    DropLowerGirdleOntoQuarters(o, {p.front, frontHalf, flankHalf, p.flank}, 16, false);
    return 1;
}

// Each point here lies on an axis, so one sign flip gives its opposite and no further images are
// needed. The culet 152 is its own image.
void MirrorPavilion(Pavilion& p)
{
    p.at(146) = MirrorInY(p.at(144));
    p.at(147) = MirrorInX(p.at(145));
    p.at(150) = MirrorInY(p.at(148));
    p.at(151) = MirrorInX(p.at(149));
}

constexpr FacetTableWriter<kTableEntries> MakeFacetTable()
{
    FacetTableWriter<kTableEntries> table;
    WriteCushionCrownLoops(table);
    for (int q = 0; q < 4; ++q) {
        // For q = 0 the index runs from -4 to 4 across the start of the ring, so this relies on
        // LowerGirdleVertex accepting negative indices.
        const auto d = [&](int j) { return LowerGirdleVertex(16 * q - 4 + j); };
        table.loop({144 + q, d(0), d(1), d(2), d(3), d(4), d(5), d(6), d(7), d(8)});
    }
    for (int q = 0; q < 4; ++q) {
        const auto d = [&](int i) { return LowerGirdleVertex(16 * q + i); };
        // Each quadrant runs from its own tip to the next one; the modulo takes the last quadrant
        // back to tip 148.
        const int tip = 148 + q, nextTip = 148 + (q + 1) % 4;
        table.loop({tip, 144 + q, d(4)});
        table.loop({tip, d(4), d(5), d(6), d(7), d(8)});
        table.loop({nextTip, d(8), d(9), d(10), d(11), d(12)});
        table.loop({nextTip, d(12), 144 + (q + 1) % 4});
    }
    // 88 is lower ring vertex 8, as the ring starts at 80. Steps of 16 lead to 104, 120 and 136,
    // where the other corner mains reach the girdle.
    WriteCuletFacetLoops(table, 152, 148, 88, 16);
    table.end();
    return table;
}

constexpr FacetTableWriter<kTableEntries> kFacets = MakeFacetTable();
static_assert(kFacets.size == kTableEntries);
static_assert(kFacets.loops == kLoops);

// One nudge step of a facet angle against the rise of its edge.
double Nudged(double angle, double rise)
{
    // One step at most is taken, however far off the rise is. With an angle of 0.9, a rise of 0.95
    // gives about 0.926, a rise of 0.6 gives about 0.874, and a rise of 0.7 leaves 0.9 as it is.
    if (rise >= angle - kNudgeNear) {
        return angle + kNudge;
    }
    if (rise < angle - kNudgeFar) {
        return angle - kNudge;
    }
    return angle;
}

}  // namespace

const uint16_t* const kFacetTable = kFacets.entries.data();

constexpr CushionCutSteps<Pavilion> kSteps{&BuildPavilion, &LiftLowerGirdle, &MirrorPavilion};

const double kDefaultBlock[kSlots] = {
    kBlockVersionOne, 6.0, 1.1, 0.6108652381979, 0.6, 0.0, 0.07, 0.1, 1.0, 0.1, 0.1, 0.18,
    0.47,             0.88, kAngle52, kAngle52, 0.2, 0.2,
};

int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& o, Pavilion& p)
{
    const double g = Slot(instance, kGirdleThicknessBezel);
    const cushion07::AxisFacets axis = cushion07::BuildAxisFacets(instance, o);
    p.at(152) = axis.culet;
    p.at(144) = axis.frontPoint;
    p.at(145) = axis.flankPoint;
    p.front = axis.front;
    p.flank = axis.flank;
    p.cornerMain = axis.cornerMain;
    // The tip depth is a fraction of the pavilion depth, measured down from the lower girdle
    // plane: with g = 0.08, a fraction of 0.8 and a depth of 0.5, the tips lie at z = -0.04 - 0.4
    // = -0.44. Cutting the corner main with x = 0 and y = 0 at that level puts them on the axes.
    const CutPlane3 tips = DepthPlane(g, Slot(instance, kLowerFacetsDepth) * Slot(instance, kPavilionDepth));
    IntersectPlanes3(p.cornerMain, MakePlane3({1, 0, 0}, 0), tips, p.at(148));
    IntersectPlanes3(p.cornerMain, MakePlane3({0, 1, 0}, 0), tips, p.at(149));
    return PavilionFinite(p, {144, 145, 148, 149, 152}) ? 1 : 0;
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
    const auto L = [&](int i) { return o.lower(i); };
    const CutPlane3 frontTriangle = PlaneOfPoints(p.at(144), p.at(148), L(4));
    // Normals listed from the front axis round to the flank axis. Their azimuths must strictly
    // increase, so two neighbours facing the same way already fail the model.
    const double order[5] = {Azimuth(frontTriangle), Azimuth(PlaneOfPoints(p.at(148), L(4), L(8))),
                             Azimuth(p.cornerMain), Azimuth(PlaneOfPoints(p.at(149), L(8), L(12))),
                             Azimuth(PlaneOfPoints(p.at(149), L(12), p.at(145)))};
    const CutPlane3 pastFlank = PlaneOfPoints(p.at(149), L(20), p.at(145));
    const bool turns = order[0] > 0 && Slope(frontTriangle) < Slot(instance, kPavFrontAngle) &&
                       StrictlyIncreasing(order, 5) && pastFlank.ny < 0;
    return turns && GirdleFacetsTurn(o) ? 1 : 0;
}

int ScalePavilionHeights(double factor, const CuttingInstance& instance)
{
    double* block = BlockSlots(instance);
    const double half = block[kGirdleThicknessBezel] / 2;
    GirdleOutline o;
    Pavilion p;
    BuildGirdleOutline(instance, o);
    BuildPavilion(instance, o, p);
    // Stretches about the lower girdle plane z = -half, which stays put: with half = 0.04 and a
    // factor of 1.5, z = -0.44 becomes -0.64. Points 144 and 145 keep their heights.
    for (int v : {148, 149, 152}) {
        p.at(v).z = (p.at(v).z + half) * factor - half;
    }
    const CutPoint3 front = p.at(144), flank = p.at(145), frontTip = p.at(148), flankTip = p.at(149);
    block[kPavFrontAngle] = Slope(PlaneOfPoints(front, o.lower(60), o.lower(4)));
    block[kPavFlankAngle] = Slope(PlaneOfPoints(flank, o.lower(12), o.lower(20)));
    // Has to come before the tip fraction is written, since that divides by the new depth: a tip
    // 0.6 below the girdle over a depth of 0.75 gives 0.8 again, while the old depth of 0.5 would
    // give 1.2.
    block[kPavilionDepth] *= factor;
    block[kPavFrontAngle] =
        Nudged(block[kPavFrontAngle], std::atan2(front.z - frontTip.z, front.y - frontTip.y));
    block[kPavFlankAngle] = Nudged(block[kPavFlankAngle], std::atan2(flank.z - flankTip.z, flank.x - flankTip.x));
    // The tips scaled with the culet: the old fraction, or NaN for a factor
    // of 0, which the write then refuses to store.
    block[kLowerFacetsDepth] = -(half + frontTip.z) / block[kPavilionDepth];
    return 1;
}

}  // namespace cushion08
