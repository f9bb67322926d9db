// The brilliant family's outlines, topology and vertex builders.

#include "BrilliantTestSupport.h"

#include "mainlib/Workspace.h"

#include <set>
#include <string>
#include <tuple>

using namespace btest;

namespace {

// Flatness limit for the facets. It is far wider than the 1e-14 used for coordinates, yet far
// below the shifts the girdle fit has to correct.
constexpr double kFlat = 1e-9;

// Returns a copy, because the fit moves vertices in place and the tests need the positions from
// before it. A model without topology gives an empty list.
std::vector<DEVORU> VerticesOf(const POLYHEDRON& p)
{
    return std::vector<DEVORU>(p.vertices, p.vertices + p.vertexCount);
}

// Compares exactly, with no tolerance, so it proves that two build paths yield equal numbers. A
// coordinate that is not a number makes the answer false.
bool SameVertices(const std::vector<DEVORU>& a, const std::vector<DEVORU>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) {
            return false;
        }
    }
    return true;
}

// Turning the list into text lets a failed comparison with "" print the side numbers themselves:
// sides 17 and 33 give "17 33 ".
std::string Sides(const std::vector<int>& sides)
{
    std::string text;
    for (int j : sides) {
        text += std::to_string(j) + " ";
    }
    return text;
}

// The largest distance between corresponding vertices.
double Distance(const std::vector<DEVORU>& a, const std::vector<DEVORU>& b)
{
    // Lists of different length count as infinitely far apart, so a check for a small distance
    // fails instead of passing on the common part.
    double worst = a.size() == b.size() ? 0 : HUGE_VAL;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        worst = std::max(worst, abs(a[i] - b[i]));
    }
    return worst;
}

// The radial scale at which the planes of the lower facet (Q0, Q1, Q3) and
// the upper facet (U0, U1, U3) have one height over the valley point's
// direction, found from the heights of both planes at two scales.
double MeetingScale(const POLYHEDRON& p, int lowerSide, int upperSide)
{
    const uint16_t* lower = p.sides[lowerSide].loop;
    const uint16_t* upper = p.sides[upperSide].loop;
    // Entry 2 of a girdle facet's loop is its valley point. The plane is taken from entries 0, 1
    // and 3, so it does not depend on where the valley lies.
    const DEVORU valley = p.vertices[lower[2]];
    // Slides along the valley's direction, with k = 0 on the axis and k = 1 at the valley, and
    // reads the plane's height there.
    auto height = [&p, &valley](const uint16_t* loop, double k) {
        DEVORU point(k * valley.x, k * valley.y, 0);
        PlaceOnPlaneZ(point, p.vertices[loop[0]], p.vertices[loop[1]], p.vertices[loop[3]]);
        return point.z;
    };
    const double at0 = height(lower, 0) - height(upper, 0);
    const double at1 = height(lower, 1) - height(upper, 1);
    // Both heights are linear in k, so their difference is too, and two samples fix its root. With
    // z = -x below and z = x - 1 above, the differences are 1 and -1, and the root is 1 / (1 + 1)
    // = 0.5.
    return at0 / (at0 - at1);
}

}  // namespace

TEST(BrilliantTopology, ClosedSurfaceOfEightyNineSides)
{
    POLYHEDRON p(BrilliantLoops());
    EXPECT_EQ(p.vertexCount, 89);
    EXPECT_EQ(p.sideCount, 89);
    // Euler: V - E + F = 2, every bone between two different sides.
    EXPECT_EQ(p.boneCount, 89 + 89 - 2);
    // A bone with the same side on both hands would mean an edge that some loop walks twice, which
    // the Euler count alone need not reveal.
    for (int i = 0; i < p.boneCount; ++i) {
        EXPECT_NE(p.bones[i].firstSide, p.bones[i].secondSide) << "bone " << i;
    }
    // A loop repeats its first vertex at the end, so a triangle such as side 8 compares four
    // entries and the table nine. Side 8 also covers the wrap from table corner 7 back to corner
    // 0.
    for (const auto& [side, loop] : std::vector<std::pair<int, std::vector<uint16_t>>>{
             {0, {7, 6, 5, 4, 3, 2, 1, 0, 7}},
             {8, {7, 0, 15, 7}},
             {9, {0, 8, 16, 15, 0}},
             {32, {15, 16, 71, 31, 15}},
             {48, {55, 47, 87, 32, 55}},
             {49, {88, 55, 32, 48, 88}},
             {72, {87, 71, 16, 32, 87}},
             {88, {47, 31, 71, 87, 47}},
         }) {
        EXPECT_EQ(std::vector<uint16_t>(p.sides[side].loop, p.sides[side].loop + loop.size()), loop) << side;
    }

    // The pear's and the marquise's layouts close as well.
    const std::tuple<std::vector<uint16_t>, int, int> shapes[] = {{PearLoops(), 89, 88}, {MarquiseLoops(), 87, 87}};
    for (const auto& [loops, vertices, sides] : shapes) {
        POLYHEDRON shape(loops.data());
        EXPECT_EQ(shape.vertexCount, vertices);
        EXPECT_EQ(shape.sideCount, sides);
        for (int i = 0; i < shape.boneCount; ++i) {
            EXPECT_NE(shape.bones[i].firstSide, shape.bones[i].secondSide);
        }
    }
}

TEST(BrilliantGeometry, DefaultBrilliantOfSizeSix)
{
    // The mass below is spelled out with this density, so a different global setting should stop
    // the test here and not show up as a geometry error.
    ASSERT_EQ(GetDiamondDensity(), 3.51524);
    BRILLIANT_CUT m(DefaultBlock());
    m.recalculate();
    EXPECT_EQ(m.parameter(BRILLIANT_DIAMETER), 6.0);
    // 0.385 is the crown width, one minus the table of 0.615, and gives a star ratio of about
    // 0.6692. Exact equality holds only while the builder evaluates the formula in this same
    // order.
    EXPECT_EQ(m.parameter(BRILLIANT_STAR_RATIO), (2.414213562373095 - 0.41421356237309515 / 0.385) / 2);

    double pavilion = 0;
    ASSERT_EQ(m.getValue(6, &pavilion), 1);
    EXPECT_EQ(m.vertices[88].x, 0.0);
    EXPECT_EQ(m.vertices[88].y, 0.0);
    // Heights grow towards the culet and start from zero at the upper valleys, so the culet lies
    // at girdle plus pavilion height, both scaled by the diameter.
    EXPECT_NEAR(m.vertices[88].z, 6.0 * (0.018 + pavilion), 1e-14);
    for (int k = 0; k < 8; ++k) {
        // 1.845 is half the diameter times the table: 3 * 0.615.
        EXPECT_NEAR(PlanRadius(m.vertices[k]), 1.845, 1e-14) << "table corner " << k;
        EXPECT_EQ(m.vertices[k].z, m.vertices[0].z);
    }
    // Indices 16 to 31 are the upper girdle points and 32 to 47 the lower ones. The lower tips at
    // 48 to 55 lie inside the girdle, so the valley loop starts at 56.
    for (int i = 16; i < 48; ++i) {
        EXPECT_NEAR(PlanRadius(m.vertices[i]), 3.0, 1e-14) << "girdle point " << i;
    }
    for (int i = 56; i < 88; ++i) {
        EXPECT_NEAR(PlanRadius(m.vertices[i]), 3.0, 1e-14) << "valley point " << i;
        // The upper valleys, 56 to 71, lie at zero; the lower ones, 72 to 87, lie deeper by the
        // girdle height, 0.018 * 6 = 0.108.
        EXPECT_NEAR(m.vertices[i].z, i < 72 ? 0.0 : 0.018 * 6.0, 1e-14) << "valley point " << i;
    }
    // Girdle and table corners at the stations 4k, star tips between them.
    auto angleOf = [&m](int i) { return std::atan2(m.vertices[i].y, m.vertices[i].x); };
    for (int k = 0; k < 8; ++k) {
        const double angle = k * kPi / 4;
        // atan2 answers between -pi and pi, so the expected angle is folded into that range: k = 6
        // gives 3 pi / 2, which becomes -pi / 2.
        EXPECT_NEAR(angleOf(k), std::remainder(angle, 2 * kPi), 1e-14);
        EXPECT_NEAR(angleOf(8 + k), std::remainder(angle + kPi / 8, 2 * kPi), 1e-14);
        EXPECT_NEAR(angleOf(48 + k), std::remainder(angle + kPi / 8, 2 * kPi), 1e-14);
    }

    const double volume = TetrahedronVolume(m);
    EXPECT_GT(volume, 0);
    // The model's own volume is held against a separate sum over tetrahedra, with a tolerance
    // relative to the size of the result.
    EXPECT_NEAR(m.volume(), volume, 1e-12 * volume);
    EXPECT_NEAR(m.mass(), 3.51524 * volume * 0.005, 1e-12);
    EXPECT_EQ(m.isCorrect(), 1);
}

TEST(BrilliantGeometry, SidesArePlanarBeforeTheFitWhichLeavesThem)
{
    struct Case {
        const char* what;
        int index;
        double value;
    };
    // Each case changes one entry of the default block. The first writes the default value back
    // and so changes nothing.
    const Case cases[] = {
        {"default", BRILLIANT_GIRDLE_HEIGHT, 0.018},
        {"wide table", BRILLIANT_CROWN_WIDTH, 0.3},
        {"small table", BRILLIANT_CROWN_WIDTH, 0.5},
        {"steep crown", BRILLIANT_CROWN_ANGLE, 40 * kDegree},
        {"short lower halves", BRILLIANT_LOWER_RATIO, 0.7},
        {"thick girdle", BRILLIANT_GIRDLE_HEIGHT, 0.04},
    };
    for (const Case& c : cases) {
        BRILLIANT_CUT m(DefaultBlock());
        m.parameterBlock()[c.index] = c.value;
        // Calling the placement directly leaves out the fit that recalculate also runs, so the
        // flatness seen here is the placement's own.
        ASSERT_EQ(PlaceBrilliantVertices(m, BRILLIANT_SHAPE_ELLIPTIC), 1);
        EXPECT_EQ(Sides(BentSides(m, kFlat)), "") << c.what;
        // The facet planes meet outside every valley: the points keep
        // their place, their heights set again on planes through them.
        const std::vector<DEVORU> placed = VerticesOf(m);
        FitGirdleValleys(m);
        EXPECT_LT(Distance(VerticesOf(m), placed), 1e-14) << c.what;
    }
}

TEST(BrilliantGeometry, OvalOutline)
{
    BRILLIANT_CUT round(DefaultBlock());
    round.recalculate();
    auto oval = MakeShape(BRILLIANT_SHAPE_ELLIPTIC, 1.0);
    oval->recalculate();
    // At ratio 1 the oval must equal the round stone exactly, not merely closely.
    EXPECT_TRUE(SameVertices(VerticesOf(*oval), VerticesOf(round)));

    oval = MakeShape(BRILLIANT_SHAPE_ELLIPTIC, 1.5);
    oval->recalculate();
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    for (int i = 16; i < 88; ++i) {
        if (i >= 48 && i < 56) {
            continue;  // lower tips
        }
        xMin = std::min(xMin, oval->vertices[i].x);
        xMax = std::max(xMax, oval->vertices[i].x);
        yMin = std::min(yMin, oval->vertices[i].y);
        yMax = std::max(yMax, oval->vertices[i].y);
    }
    // The ratio stretches only the x direction: 6 * 1.5 = 9 long, while the width stays the
    // diameter.
    EXPECT_NEAR(xMax - xMin, 9.0, 1e-14);
    EXPECT_NEAR(yMax - yMin, 6.0, 1e-14);
    EXPECT_EQ(Sides(BentSides(*oval, kFlat)), "");
    EXPECT_EQ(oval->isCorrect(), 1);
}

TEST(BrilliantGeometry, MarquiseAndPearTipsAndTheirGirdleFit)
{
    struct Case {
        BRILLIANT_SHAPE shape;
        double ratio;
    };
    const Case cases[] = {
        {BRILLIANT_SHAPE_MARQUISE, 2.0},
        {BRILLIANT_SHAPE_MARQUISE, 1.6},
        {BRILLIANT_SHAPE_PEAR, 1.6},
        {BRILLIANT_SHAPE_PEAR, 1.3},
    };
    for (const Case& c : cases) {
        const bool marquise = c.shape == BRILLIANT_SHAPE_MARQUISE;
        const std::string what = std::string(marquise ? "marquise " : "pear ") + std::to_string(c.ratio);
        auto m = MakeShape(c.shape, c.ratio);
        ASSERT_EQ(m->vertexCount, marquise ? 87 : 89) << what;
        ASSERT_EQ(PlaceBrilliantVertices(*m, c.shape), 1) << what;

        // Half the diameter times the ratio: a ratio of 2 puts the tip at x = 6.
        const double tip = 3.0 * c.ratio;
        for (int i : {16, 32}) {
            EXPECT_NEAR(m->vertices[i].x, tip, 1e-14) << what << " vertex " << i;
            EXPECT_NEAR(m->vertices[i].y, 0, 1e-14) << what << " vertex " << i;
        }
        // Vertices 20 and 36 sit opposite 16 and 32. A marquise has a second tip there, while the
        // pear's round end stays at the radius 3 whatever the ratio.
        for (int i : {20, 36}) {
            EXPECT_NEAR(m->vertices[i].x, marquise ? -tip : -3.0, 1e-14) << what << " vertex " << i;
            EXPECT_NEAR(m->vertices[i].y, 0, 1e-14) << what << " vertex " << i;
        }

        const std::vector<int> bent = BentSides(*m, kFlat);
        EXPECT_FALSE(bent.empty()) << what;
        for (int j : bent) {
            // Sides 17 to 32 are the upper girdle facets and 33 to 48 the lower ones. They alone
            // hold valley points, so bending elsewhere would be an error the fit does not mend.
            EXPECT_TRUE(j >= 17 && j <= 48) << what << ": side " << j << " bent before the fit";
        }
        EXPECT_GT(FitGirdleValleys(*m), 0) << what;
        EXPECT_EQ(Sides(BentSides(*m, kFlat)), "") << what;

        // The builder does both steps, and the stone holds together.
        auto built = MakeShape(c.shape, c.ratio);
        built->recalculate();
        // Exact equality shows that recalculate is placement followed by the fit, with nothing
        // else touching the vertices.
        EXPECT_TRUE(SameVertices(VerticesOf(*built), VerticesOf(*m))) << what;
        const double volume = TetrahedronVolume(*built);
        EXPECT_NEAR(built->volume(), volume, 1e-12 * volume) << what;
        EXPECT_GT(built->mass(), 0) << what;
    }
}

TEST(BrilliantGeometry, ValleysInsideTheMeetingOfTheGirdlePlanesMoveToIt)
{
    BRILLIANT_CUT m(DefaultBlock());
    // A slightly negative girdle puts the lower valleys above the upper ones, at -0.005 * 6 =
    // -0.03, yet the stone still counts as valid.
    m.parameterBlock()[BRILLIANT_GIRDLE_HEIGHT] = -0.005;
    ASSERT_EQ(m.isCorrect(), 1);
    ASSERT_EQ(PlaceBrilliantVertices(m, BRILLIANT_SHAPE_ELLIPTIC), 1);
    for (int n = 0; n < 16; ++n) {
        // Lower facet 33 + n and upper facet 17 + n face each other across the girdle, so their
        // two valley points have to move together.
        const int lower = 33 + n;
        const int upper = 17 + n;
        const int lowerValley = m.sides[lower].loop[2];
        const int upperValley = m.sides[upper].loop[2];
        const DEVORU before = m.vertices[lowerValley];
        const DEVORU upperBefore = m.vertices[upperValley];
        // Must be read before the fit, because the scale is relative to the valley's old place.
        const double meeting = MeetingScale(m, lower, upper);
        // A meeting inside the valley is what makes the fit move the points; from 1 upwards the
        // later checks would test nothing.
        ASSERT_LT(meeting, 1.0) << n;

        EXPECT_EQ(FitGirdleValley(m.sides[lower].loop, m.sides[upper].loop, m.vertices), 1) << n;
        const DEVORU after = m.vertices[lowerValley];
        const double scale = PlanRadius(after) / PlanRadius(before);
        // The fit stops 1e-5 short of the meeting; the extra 1e-12 only absorbs rounding.
        EXPECT_NEAR(scale, meeting, 1e-5 + 1e-12) << n;
        EXPECT_LT(scale, meeting) << n << ": the points go just inside the meeting";
        EXPECT_NEAR(std::atan2(after.y, after.x), std::atan2(before.y, before.x), 1e-14) << "radially, " << n;
        // The upper point takes the scale found for the lower one, so the two stay one above the
        // other; only their heights come from different planes.
        EXPECT_NEAR(m.vertices[upperValley].x, upperBefore.x * scale, 1e-14) << n;
        EXPECT_NEAR(m.vertices[upperValley].y, upperBefore.y * scale, 1e-14) << n;
        EXPECT_LT(SideFlatness(m, lower), kFlat) << n;
        EXPECT_LT(SideFlatness(m, upper), kFlat) << n;
        // The girdle stays closed: the lower valley no higher than the upper.
        EXPECT_GE(after.z, m.vertices[upperValley].z - 1e-9) << n;
    }
    EXPECT_EQ(Sides(BentSides(m, kFlat)), "");
}

// The fitting's cases on planes made by hand: valley points at (1, 0);
// the lower plane x + z + dL = 0 (z = -dL - x), the upper -x + z + dU = 0
// (z = x - dU) meet at the scale (dU - dL) / 2, or with the normals
// swapped at (dL - dU) / 2.
TEST(BrilliantGeometry, FitGirdleValleyCases)
{
    // An answer of 1 means that the heights were set again on the planes, which can happen with
    // the scale still at 1. An answer of 0 means that both points stay as they were.
    struct Case {
        const char* what;
        DEVORU lowerNormal;
        double dL;
        DEVORU upperNormal;
        double dU;
        int answer;
        double scale;
    };
    const DEVORU a(1, 0, 1);
    const DEVORU b(-1, 0, 1);
    const DEVORU flat(0, 0, 1);
    // For the second case the meeting is 1.99999 / 2 = 0.999995. Adding the margin of 1e-5 gives
    // 1.000005, beyond the point, so nothing moves. With dU = 1 the result is 0.5 + 1e-5. Swapping
    // the normals turns the margin's sign, hence 0.5 - 1e-5.
    const Case cases[] = {
        {"meeting outside", a, 0, b, 3, 0, 1},
        {"meeting just inside the margin", a, 0, b, 1.99999, 0, 1},
        {"meeting inside", a, 0, b, 1, 1, 0.5 + 1e-5},
        {"meeting behind the axis", a, 0, b, -1, 1, 1},
        {"normals swapped, meeting at the axis", b, 0, a, 0, 0, 1},
        {"normals swapped, meeting inside", b, 1, a, 0, 1, 0.5 - 1e-5},
        {"normals swapped, meeting outside", b, 3, a, 0, 1, 1},
        {"parallel, apart", flat, 0, flat, 1, 0, 1},
        {"parallel, crossed", flat, 1, flat, 0, 1, 1},
    };
    for (const Case& c : cases) {
        // The heights 5 and -5 lie on none of the planes, so a reset height and a kept one can be
        // told apart. Starting at x = 1 makes the final x equal to the scale.
        DEVORU lowerValley(1, 0, 5);
        DEVORU upperValley(1, 0, -5);
        const int answer =
            FitGirdleValley(PLANE(c.lowerNormal, c.dL), PLANE(c.upperNormal, c.dU), lowerValley, upperValley);
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_NEAR(lowerValley.x, c.scale, 1e-15) << c.what;
        EXPECT_NEAR(upperValley.x, c.scale, 1e-15) << c.what;
        EXPECT_EQ(lowerValley.y, 0.0) << c.what;
        if (answer) {
            EXPECT_NEAR((c.lowerNormal | lowerValley) + c.dL, 0, 1e-15) << c.what;
            EXPECT_NEAR((c.upperNormal | upperValley) + c.dU, 0, 1e-15) << c.what;
        } else {
            EXPECT_EQ(lowerValley.z, 5.0) << c.what;
            EXPECT_EQ(upperValley.z, -5.0) << c.what;
        }
    }
    // An upright lower plane gives no height: the point keeps its scaled z.
    DEVORU lowerValley(1, 0, 4);
    DEVORU upperValley(1, 0, 0);
    // The height coefficient is tiny but not zero, so this also shows that nearly upright planes
    // are treated as upright and not divided by it.
    const PLANE upright(DEVORU(1, 0, 1e-9), -0.5);
    EXPECT_EQ(FitGirdleValley(upright, PLANE(DEVORU(-1, 0, 1), 0), lowerValley, upperValley), 1);
    EXPECT_NEAR(lowerValley.x, 0.5 + 1e-5, 1e-9);
    // The whole vector is scaled before a height is looked up, so the starting height of 4 shrinks
    // by the same factor as x.
    EXPECT_NEAR(lowerValley.z, 4 * lowerValley.x, 1e-12);
}

TEST(BrilliantGeometry, PlaceOnPlaneZ)
{
    DEVORU p(2, 3, 100);
    PlaceOnPlaneZ(p, DEVORU(0, 0, 1), DEVORU(1, 0, 2), DEVORU(0, 1, 4));
    EXPECT_EQ(p.x, 2.0);
    EXPECT_EQ(p.y, 3.0);
    // The three points span z = 1 + x + 3y, which is 12 at (2, 3).
    EXPECT_NEAR(p.z, 1 + 2 * 1 + 3 * 3, 1e-14);

    // An upright plane has no height over the point.
    DEVORU q(2, 3, 100);
    // These points span the plane y = 0, which contains the vertical direction.
    PlaceOnPlaneZ(q, DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 0, 1));
    EXPECT_EQ(q.z, 100.0);
}

TEST(BrilliantGeometry, Outlines)
{
    double block[BRILLIANT_BLOCK_COUNT];
    std::copy(DefaultBlock(), DefaultBlock() + BRILLIANT_BLOCK_COUNT, block);
    block[BRILLIANT_GIRDLE_RATIO] = 1.8;
    const double R = 3.0;
    const double r = 1.8;
    const double e = 2 / (r * r + 1);
    // With ratio 1.8 the arc's radius is 3 * (1.8 * 1.8 + 1) / 2 = 6.36 and its centre lies at y =
    // -3.36. The arc then passes through (0, 3) and meets the x axis at 5.4 = 3 * 1.8.
    const double c = 6.0 / (2 * e);
    const DEVORU2 centre(0, -(c - R));

    const GIRDLE_OUTLINE marquise = GIRDLE_OUTLINE::makeMarquise(block);
    const GIRDLE_OUTLINE pear = GIRDLE_OUTLINE::makePear(block);
    const GIRDLE_OUTLINE ellipse(block);
    for (int i = 0; i < GIRDLE_STATIONS; ++i) {
        for (const GIRDLE_OUTLINE* o : {&marquise, &pear, &ellipse}) {
            EXPECT_NEAR(abs(o->tablePoint(i) - o->upperGirdlePoint(i) * 0.615), 0, 1e-15) << i;
            EXPECT_EQ(o->upperGirdlePoint(i), o->lowerGirdlePoint(i)) << i;
        }
        const DEVORU2 g = ellipse.upperGirdlePoint(i);
        EXPECT_NEAR(g.x * g.x / (R * r * R * r) + g.y * g.y / (R * R), 1, 1e-14) << i;
        // The normal is the ellipse's gradient direction.
        EXPECT_NEAR(ellipse.normal(i) & DEVORU2(g.x / (r * r), g.y), 0, 1e-14) << i;
    }
    for (int j = 0; j < 16; ++j) {
        // The upper arc of radius c about its centre; the lower one its
        // reflection through the stone's centre.
        EXPECT_NEAR(abs(marquise.upperGirdlePoint(j) - centre), c, 1e-13) << j;
        EXPECT_EQ(marquise.upperGirdlePoint(16 + j), -marquise.upperGirdlePoint(j)) << j;
        EXPECT_EQ(marquise.normal(16 + j), -marquise.normal(j)) << j;
        // Station 0 is the tip, where two arcs meet. Its normal is set to (1, 0) along the axis
        // and does not point away from the arc's centre.
        if (j > 0) {
            EXPECT_NEAR(marquise.normal(j) & (marquise.upperGirdlePoint(j) - centre), 0, 1e-13) << j;
        }
    }
    EXPECT_NEAR(marquise.upperGirdlePoint(0).x, R * r, 1e-14);
    EXPECT_NEAR(marquise.upperGirdlePoint(0).y, 0, 1e-14);
    EXPECT_NEAR(marquise.upperGirdlePoint(8).x, 0, 1e-14);
    EXPECT_NEAR(marquise.upperGirdlePoint(8).y, R, 1e-14);
    EXPECT_EQ(marquise.normal(0), DEVORU2(1, 0));
    EXPECT_EQ(marquise.normal(16), DEVORU2(-1, 0));

    // The pear takes its pointed quarter from the marquise and, from station 8 on, follows a half
    // circle of radius 3. Both curves pass through (0, 3), so the outline has no gap.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pear.upperGirdlePoint(i), marquise.upperGirdlePoint(i)) << i;
        EXPECT_EQ(pear.normal(i), marquise.normal(i)) << i;
    }
    for (int b = 8; b <= 16; ++b) {
        EXPECT_NEAR(abs(pear.upperGirdlePoint(b)), R, 1e-14) << b;
        EXPECT_NEAR(pear.normal(b) & pear.upperGirdlePoint(b), 0, 1e-14) << b;
    }
    // The second half mirrors the first in the x axis. Stations 0 and 16 lie on that axis and have
    // no partner.
    for (int b = 1; b <= 15; ++b) {
        EXPECT_EQ(pear.upperGirdlePoint(32 - b), DEVORU2(pear.upperGirdlePoint(b).x, -pear.upperGirdlePoint(b).y)) << b;
        EXPECT_EQ(pear.normal(32 - b), DEVORU2(pear.normal(b).x, -pear.normal(b).y)) << b;
    }

    // A line through a point along a station's normal.
    const LINE2 line = ellipse.lineThrough(DEVORU2(1, 2), 4);
    EXPECT_NEAR((line.normal | DEVORU2(1, 2)) + line.c, 0, 1e-15);
    EXPECT_EQ(line.normal, ellipse.normal(4));
    // The lines are x = 1 and 2y = 4. The second normal has length 2, so the crossing must not
    // rely on unit normals.
    const DEVORU2 crossing = IntersectLines2(LINE2(DEVORU2(1, 0), -1), LINE2(DEVORU2(0, 2), -4));
    EXPECT_EQ(crossing, DEVORU2(1, 2));
}

TEST(BrilliantGeometry, WithoutTopologyNothingIsPlaced)
{
    BRILLIANT_CUT m;
    const double size = 7.0;
    m.setValue(1, &size);
    EXPECT_EQ(m.initVertex(), 0);
    // Without vertices the build still updates the block, as the last two checks show, but leaves
    // the mass at zero.
    m.recalculate();
    EXPECT_EQ(m.mass(), 0.0);
    EXPECT_EQ(m.parameter(BRILLIANT_DIAMETER), 7.0) << "the block follows the size all the same";
    EXPECT_DOUBLE_EQ(m.parameter(BRILLIANT_STAR_RATIO), (2.414213562373095 - 0.41421356237309515 / 0.385) / 2);

    // A marquise topology is too small for the brilliant's 89 vertices.
    FamilyCut wrong(256, BRILLIANT_SHAPE_ELLIPTIC, MarquiseLoops().data());
    const std::vector<DEVORU> before = VerticesOf(wrong);
    // The refusal has to come before the first write: the marquise layout holds 87 vertices, so
    // the culet's index 88 would lie past its end.
    EXPECT_EQ(wrong.initVertex(), 0);
    EXPECT_TRUE(SameVertices(VerticesOf(wrong), before));
}
