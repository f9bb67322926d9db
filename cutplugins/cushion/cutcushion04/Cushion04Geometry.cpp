/*
 * Builds the vertices and facet table of the cut from its parameter block, checks that a parameter
 * set gives facets that turn in order, and rescales the pavilion. One quadrant is computed by
 * intersecting planes; kSteps hands its construction, the lower girdle step and the mirroring to
 * the shared routines, so building, checking and stretching work on the same geometry. The table
 * names vertices by number: 144 to 163 ring the pavilion, 164 to 167 are the tips of the main
 * facets and 168 is the culet. Construction, mirroring and table have to keep that numbering
 * together.
 */
#include "cutplugins/cushion/cutcushion04/Cushion04Geometry.h"

#include <cmath>
#include <iterator>

namespace cushion04 {

namespace {

constexpr double kAngle52 = 0.90757121103688;

int LiftLowerGirdle(GirdleOutline& outline, const Pavilion& p)
{
    // The planes go in ring order, one for each run of four girdle segments: front for lower
    // points 0 to 4, corner1 to 8, corner2 to 12 and flank to 16. These are the chords
    // BuildPavilion lays them on, so a changed order would put points on the wrong facet.
    DropLowerGirdleOntoQuarters(outline, {p.front, p.corner1, p.corner2, p.flank}, 15, false);
    return 1;
}

// Fills the other three quadrants from points 144 to 149, 164 and 165. Point 144 lies on x = 0 and
// 149 on y = 0, so each has a single image, 154 and 159.
void MirrorPavilion(Pavilion& p)
{
    for (int i = 0; i < 5; ++i) {
        p.at(150 + i) = MirrorInY(p.at(148 - i));
    }
    // Reads 153 down to 149, and 150 to 153 come from the loop above, so the two loops cannot be
    // swapped: 155 is the image of 153, itself the image of 145.
    for (int i = 0; i < 5; ++i) {
        p.at(155 + i) = MirrorInX(p.at(153 - i));
    }
    for (int i = 0; i < 4; ++i) {
        p.at(160 + i) = MirrorInX(p.at(148 - i));
    }
    p.at(166) = MirrorInY(p.at(164));
    p.at(167) = MirrorInX(p.at(165));
}

// A loop takes one entry more than it has vertices. A quadrant's two eight-point, two six-point,
// six three-point loops and one four-point loop need 18 + 14 + 24 + 5 = 61 entries, 244 for all
// four. A changed loop therefore also changes kTableEntries, and an added one kLoops.
constexpr FacetTableWriter<kTableEntries> MakeFacetTable()
{
    FacetTableWriter<kTableEntries> table;
    WriteCushionCrownLoops(table);
    // Front and flank pavilion girdle facets, then the corner ones.
    for (int q = 0; q < 4; ++q) {
        // Adding 19 and 18 before the remainder steps one and two places back without going
        // negative. For q = 0 the first loop starts 144, 163, 162 and then takes ring points 60 to
        // 63 before vertex 80.
        const int a = 144 + 5 * q;  // the axis point of this quadrant's first facet
        const int l = 80 + 16 * q;
        table.loop({a, 144 + (5 * q + 19) % 20, 144 + (5 * q + 18) % 20, LowerGirdleVertex(l - 80 - 4),
                    LowerGirdleVertex(l - 80 - 3), LowerGirdleVertex(l - 80 - 2), LowerGirdleVertex(l - 80 - 1), l});
        table.loop({a, l, l + 1, l + 2, l + 3, l + 4, a + 2, a + 1});
    }
    for (int q = 0; q < 4; ++q) {
        const int l = 80 + 16 * q;
        table.loop({146 + 5 * q, l + 4, l + 5, l + 6, l + 7, l + 8});
        table.loop({147 + 5 * q, l + 8, l + 9, l + 10, l + 11, l + 12});
    }
    for (int q = 0; q < 4; ++q) {
        // The girdle vertex `corner` divides the six halves: three meet at this quadrant's tip and
        // three at the next one. For q = 3 the next tip is 164 again and the last point wraps to
        // 144, which closes the ring.
        const int hub = 164 + q, next = 164 + (q + 1) % 4;
        const int a = 144 + 5 * q;
        const int corner = 88 + 16 * q;
        table.loop({hub, a, a + 1});
        table.loop({hub, a + 1, a + 2});
        table.loop({hub, a + 2, corner});
        table.loop({next, corner, a + 3});
        table.loop({next, a + 3, a + 4});
        table.loop({next, a + 4, 144 + (5 * q + 5) % 20});
    }
    for (int q = 0; q < 4; ++q) {
        table.loop({168, 164 + q, 88 + 16 * q, 164 + (q + 1) % 4});
    }
    table.end();
    return table;
}

bool Exceeds(double a, double b) { return a > b; }

}  // namespace

constexpr CushionCutSteps<Pavilion> kSteps{&BuildPavilion, &LiftLowerGirdle, &MirrorPavilion};

// Evaluated at compile time, so a table that disagrees with the header's counts stops the build.
constexpr FacetTableWriter<kTableEntries> kFacets = MakeFacetTable();
static_assert(kFacets.size == kTableEntries);
static_assert(kFacets.loops == kLoops);

// Angles are in radians: 0.6108652381979 is 35° and 0.8028514559172399 is 46°. The values are
// positional, so a slot inserted into Slot04 needs its value at the same place here.
const double kDefaultBlock[kSlots] = {
    kBlockVersionOne, 6.0,  1.0,  0.6108652381979, 0.6,  0.0,  0.07, 0.1,  1.0,      0.1,  0.1,
    0.18,             0.47, 0.88, kAngle52,        0.8028514559172399, kAngle52, 0.2, 0.2, 0.17, 0.17,
    0.1,
};

const int32_t kParameterIds[29] = {1,    4136, 10,   4137, 19,   4138, 4148, 38,   43,   7,
                                   48,   4,    37,   4107, 4108, 4109, 4106, 4147, 4110, 4116,
                                   4117, 4118, 4112, 4149, 4113, 4150, 4115, 4146, 4111};

const CuttingParameterName kNames[21] = {
    {4136, "Sec. diameter", false},       {4137, "Total Height mm", false},
    {19, "Total Height %", true},         {4138, "TotalHeightFix %", false},
    {4148, "TotalHeightFix mm", true},    {4146, "Star facets", true},
    {4111, "Square table", false},        {4147, "Girdle facet par. 2", true},
    {4106, "Girdle facet par. 1", false}, {4107, "RoundFirstDir", false},
    {4108, "RoundSecondDir", false},      {4109, "Corner roundness ", false},
    {4110, "Lower facets depth", false},  {4116, "Pav. front angle", false},
    {4118, "Pav. corner angle", false},   {4117, "Pav. flank angle", false},
    {4112, "Pav. front facet h0", false}, {4113, "Pav. flank facet h0", false},
    {4149, "Pav. front facet h1", true},  {4150, "Pav. flank facet h1", true},
    {4115, "Pav. corn. facet ht", false},
};

namespace {
// Pairs id and slot explicitly because the id list runs in another order: 4118 stands before 4117
// here, as the corner angle precedes the flank angle in Slot04. Ids such as 4136 and 4146 are
// parameters without a slot.
constexpr CushionStoredId kLayoutIds[] = {
    {1, kDiameter},           {10, kGirdleRatio},       {43, kCrownAngle},        {7, kTableDiameter},
    {4111, kSquareTable},     {37, kGirdleThicknessBezel}, {4147, kGirdleFacetPar2}, {4106, kGirdleFacetPar1},
    {4107, kRoundFirstDir},   {4108, kRoundSecondDir},  {4109, kCornerRoundness}, {48, kPavilionDepth},
    {4110, kLowerFacetsDepth}, {4116, kPavFrontAngle},  {4118, kPavCornerAngle},  {4117, kPavFlankAngle},
    {4112, kPavFrontFacetH0}, {4113, kPavFlankFacetH0}, {4149, kPavFrontFacetH1}, {4150, kPavFlankFacetH1},
    {4115, kPavCornFacetHt},
};
}  // namespace

const CushionLayout kLayout{kLayoutIds, static_cast<int>(std::size(kLayoutIds))};

// Each point is the meeting of three planes, so the order matters: the girdle facets come first,
// then the points on them, then the main facet and its tips, and last the halving planes, which
// need both tips and both junctions.
int BuildPavilion(const CuttingInstance& instance, const GirdleOutline& o, Pavilion& p)
{
    const double g = Slot(instance, kGirdleThicknessBezel);
    const double D = Slot(instance, kPavilionDepth);
    const auto depth = [&](int slot) { return DepthPlane(g, Slot(instance, slot)); };
    const auto L = [&](int i) { return o.lower(i); };
    const CutPlane3 x0 = MakePlane3({1, 0, 0}, 0);
    const CutPlane3 y0 = MakePlane3({0, 1, 0}, 0);

    const double corner = Slot(instance, kPavCornerAngle);
    p.front = ChordPlane(L(0), L(4), Slot(instance, kPavFrontAngle), L(0));
    p.corner1 = ChordPlane(L(4), L(8), corner, L(4));
    p.corner2 = ChordPlane(L(8), L(12), corner, L(8));
    p.flank = ChordPlane(L(12), L(16), Slot(instance, kPavFlankAngle), L(12));
    IntersectPlanes3(p.front, p.corner1, depth(kPavCornFacetHt), p.at(146));
    IntersectPlanes3(p.flank, p.corner2, depth(kPavCornFacetHt), p.at(147));
    IntersectPlanes3(p.front, x0, depth(kPavFrontFacetH0), p.at(144));
    IntersectPlanes3(p.flank, y0, depth(kPavFlankFacetH0), p.at(149));

    const CutPoint3 culet{0, 0, -g / 2 - D};
    p.at(168) = culet;
    // The normal is perpendicular to the line from the culet to lower point 8 and to the
    // horizontal direction (ratio, -1, 0), so the main facet contains both. For a ratio of 1 that
    // direction is (1, -1, 0).
    MakePlane3NormalPoint(Cross3(culet - L(8), {Slot(instance, kGirdleRatio), -1, 0}), culet, p.main);
    // The slot holds a fraction of the pavilion depth, not a depth: 0.88 of 0.47 puts the tips at
    // 0.4136.
    const CutPlane3 tips = DepthPlane(g, Slot(instance, kLowerFacetsDepth) * D);
    IntersectPlanes3(p.main, x0, tips, p.at(164));
    IntersectPlanes3(p.main, y0, tips, p.at(165));

    CutPlane3 frontHalving, flankHalving;
    HalvingPlanes(p.at(164), p.at(146), p.at(165), p.at(147), frontHalving, flankHalving);
    IntersectPlanes3(p.front, frontHalving, depth(kPavFrontFacetH1), p.at(145));
    IntersectPlanes3(p.flank, flankHalving, depth(kPavFlankFacetH1), p.at(148));
    // Covers the points computed here; the rest of the pavilion is mirrored from them.
    return PavilionFinite(p, {144, 145, 146, 147, 148, 149, 164, 165, 168}) ? 1 : 0;
}

int BuildVertices(double* vertices, const CuttingInstance& instance)
{
    return BuildCushionVertices(vertices, instance, kSteps);
}

// Returns 1 only if the build succeeds and the facet normals turn strictly from the front facet
// towards the flank. Equal azimuths fail, and so does a NaN, since every comparison with it is
// false.
int CheckModel(const CuttingInstance& instance)
{
    CushionBuild<Pavilion> build;
    GirdleOutline& o = build.outline;
    const Pavilion& p = build.pavilion;
    if (!BuildLiftedCushion(instance, build, kSteps)) {
        return 0;
    }
    const auto plane = [&](CutPoint3 a, CutPoint3 b, CutPoint3 c) { return PlaneOfPoints(a, b, c); };
    const CutPoint3 l8 = o.lower(8);
    const CutPlane3 h1 = plane(p.at(164), p.at(144), p.at(145));
    const CutPlane3 h2 = plane(p.at(164), p.at(145), p.at(146));
    const CutPlane3 h3 = plane(p.at(164), p.at(146), l8);
    const CutPlane3 h4 = plane(p.at(165), p.at(147), l8);
    const double a1 = Azimuth(h1), a2 = Azimuth(h2), a3 = Azimuth(h3), a5 = Azimuth(p.main), a7 = Azimuth(h4);
    const double a8 = Azimuth(plane(p.at(165), p.at(147), p.at(148)));
    const double a9 = Azimuth(plane(p.at(165), p.at(148), p.at(149)));
    const double corner = Slot(instance, kPavCornerAngle);
    // Halves and main facet must follow one another in azimuth, with the main facet also between
    // the two corner girdle facets. The slope tests keep a half flatter than the girdle facet
    // above it.
    const bool turns = Exceeds(a1, Azimuth(p.front)) && Slope(h1) < Slot(instance, kPavFrontAngle) &&
                       Exceeds(a2, a1) && Exceeds(a3, a2) && Exceeds(Azimuth(p.corner1), a2) && Slope(h3) < corner &&
                       Exceeds(a5, a3) && Exceeds(a5, Azimuth(p.corner1)) && Exceeds(Azimuth(p.corner2), a5) &&
                       Exceeds(a7, a5) && Slope(h4) < corner && Exceeds(a8, a7) &&
                       Exceeds(a8, Azimuth(p.corner2)) && Exceeds(a9, a8);
    return turns && GirdleFacetsTurn(o) ? 1 : 0;
}

int TestHalfFacetFold(int mode, const CuttingInstance& instance)
{
    // These triples are the halves next to x = 0 and y = 0, where each borders its own mirror
    // image.
    return HalfFacetFolds(mode, instance, kSteps, {144, 145, 164}, {148, 149, 165});
}

int ScalePavilionHeights(double factor, const CuttingInstance& instance)
{
    double* block = BlockSlots(instance);
    GirdleOutline o;
    Pavilion p;
    // The angles below are measured on the stretched points because an angle does not scale with
    // the factor, its tangent does: 52° stretched by 1.1 becomes about 54.6°, not 57.2°.
    StretchPavilion(instance, kSteps, factor, 144, 149, o, p);
    block[kPavFrontAngle] = Slope(PlaneOfPoints(p.at(144), p.at(146), o.lower(0)));
    block[kPavCornerAngle] = Slope(PlaneOfPoints(p.at(146), o.lower(4), o.lower(8)));
    block[kPavFlankAngle] = Slope(PlaneOfPoints(p.at(147), p.at(149), o.lower(16)));
    // kLowerFacetsDepth is left out because it is a fraction of kPavilionDepth; scaling it too
    // would move the tips by the factor squared.
    for (int slot : {kPavilionDepth, kPavFrontFacetH0, kPavFlankFacetH0, kPavFrontFacetH1, kPavFlankFacetH1,
                     kPavCornFacetHt}) {
        block[slot] *= factor;
    }
    return 1;
}

}  // namespace cushion04
