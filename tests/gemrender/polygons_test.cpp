/*
 * Checks the geometric helpers of the tracer on shapes small enough to work out by hand: edge
 * loops, cones, projection and refraction of points, ordering of path keys and weighting of
 * flashes. Most loop tests share one pattern, in which LoopFromPoints fills a loop from an array,
 * drawing edges from a pool and handing surplus ones back, and the helper then changes that loop
 * in place. Many cases pin down what happens at the limits, where a helper must leave its input
 * alone or answer false.
 */
#include "gemrender/trace/Cone.h"
#include "gemrender/trace/Polygons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace polygons_test {

using namespace gemrender;

namespace {

// Counter-clockwise seen from +z, with area 1.
const std::vector<DEVORU> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

}  // namespace

TEST(PolygonsTest, AreasAndSegmentParameter)
{
    RList pool, loop;
    LoopFromPoints(loop, pool, kSquare.data(), 4);
    EXPECT_EQ(LoopArea(loop), 1);
    EXPECT_EQ(PolygonArea(4, kSquare.data()), 1);
    const DEVORU A(0, 0, 0), B(2, 0, 0);
    struct Case {
        DEVORU P;
        // The foot of P on AB as a fraction of its length: (1, 5, 0) falls on x = 1, so 1 / 2 =
        // 0.5. A foot at either end or beyond gives 0, even at B, where the plain fraction would
        // be 1.
        double t;
    } cases[] = {{{1, 5, 0}, 0.5}, {{0, 1, 0}, 0}, {{-1, 0, 0}, 0}, {{2, 0, 0}, 0}, {{3, 1, 0}, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SegmentParameter(A, B, c.P), c.t);
    // Refilling from the pool reuses its edges.
    LoopFromPoints(loop, pool, kSquare.data(), 3);
    EXPECT_EQ(loop.count, 3);
    // The loop had four edges and needs three, so one is left over in the pool.
    EXPECT_EQ(pool.count, 1);
}

TEST(PolygonsTest, RefineLeavesSmallAndLargeLoopsAlone)
{
    RList pool, loop;
    std::vector<DEVORU> many;
    // The last angle is 20 * 0.3 = 6.0, just short of a full turn, so the points go round once
    // without overlapping.
    for (int i = 0; i < 21; ++i)
        many.push_back(DEVORU(std::cos(i * 0.3), std::sin(i * 0.3), 0));
    LoopFromPoints(loop, pool, many.data(), 21);
    RefineLoop(loop, pool, DEVORU(0, 0, 0));
    EXPECT_EQ(loop.count, 21);
    LoopFromPoints(loop, pool, kSquare.data(), 2);
    RefineLoop(loop, pool, DEVORU(0.5, 0, 0));
    EXPECT_EQ(loop.count, 2);

    // A long thin rectangle: its long sides are cut into mean-length pieces,
    // the loop stays closed with the same area.
    const std::vector<DEVORU> thin = {{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {0, 1, 0}};
    // The sides are 10, 1, 10 and 1 long, with a mean of 22 / 4 = 5.5, so the two long ones exceed
    // it.
    LoopFromPoints(loop, pool, thin.data(), 4);
    RefineLoop(loop, pool, DEVORU(5, -1, 0));
    EXPECT_GT(loop.count, 4);
    EXPECT_NEAR(LoopArea(loop), 10, 1e-12);
}

TEST(PolygonsTest, ConeSizeAndArrays)
{
    Cone cone;
    cone.ResizePoints(3);
    cone.farPoints[0] = DEVORU(0, 0, 0);
    cone.farPoints[1] = DEVORU(3, 0, 0);
    cone.farPoints[2] = DEVORU(0, 4, 0);
    cone.ComputeSize();
    // The sides 3, 5 and 4 add up to 12. The factor is 0.333 and not 1/3, so the size is 3.996,
    // which the tolerance tells from 4.
    EXPECT_NEAR(cone.size, 0.333 * 12, 1e-12);
    cone.pathKey = std::make_unique<PathKey>();
    cone.pathKey->AddIndex(7);
    cone.ResizePoints(0);
    EXPECT_EQ(cone.vertexCount, 0);
    EXPECT_EQ(cone.farPoints, nullptr);
    cone.ResizePoints(5);  // freed with the cone (ASan)
    EXPECT_EQ(cone.vertexCount, 5);
}

TEST(PolygonsTest, SphereExitAndBridges)
{
    // The start lies outside the sphere of radius 2000 and the ray leads away from it; the answer
    // is then the origin.
    const DEVORU out = IntersectSphereFromInside(DEVORU(0, 0, 3000), DEVORU(0, 0, 1), 2000);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.z, 0);
    // A direction of length 2 still ends on the sphere, at 2000 and not 4000.
    const DEVORU exit = IntersectSphereFromInside(DEVORU(0, 0, 0), DEVORU(0, 0, 2), 2000);
    EXPECT_NEAR(exit.z, 2000, 1e-9);

    const std::vector<DEVORU> P2 = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}};
    // The two points given are only 1e-5 apart, so there is nothing to bridge: the first polygon
    // comes back as it was and P2 adds nothing.
    const PointPolygon same = BridgePolygons(kSquare, P2, DEVORU(1, 1, 0), DEVORU(1, 1, 1e-5), DEVORU(0, 0, 1));
    EXPECT_FALSE(same.failed);
    EXPECT_EQ(same.points.size(), 4u);
    EXPECT_EQ(same.area, 1);
}

TEST(PolygonsTest, ProjectionDropsVerticesWithoutImage)
{
    RList pool, loop;
    const std::vector<DEVORU> tri = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    LoopFromPoints(loop, pool, tri.data(), 3);
    const PLANE target(DEVORU(0, 0, 1), -2);  // z = 2
    ASSERT_TRUE(ProjectPolygonFromPoint(DEVORU(0, 0, 0), target, loop));
    // From the origin, z = 1 to z = 2 doubles all coordinates: (1, 0, 1) goes to (2, 0, 2), and
    // the area of 0.5 grows fourfold to 2.
    EXPECT_EQ(loop.First()->end.x, 2);
    EXPECT_EQ(loop.First()->start.z, 2);
    EXPECT_NEAR(LoopArea(loop), 2, 1e-12);

    const std::vector<DEVORU> level = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}};  // two vertices level with the centre
    LoopFromPoints(loop, pool, level.data(), 3);
    // Only (0, 1, 1) has an image on z = 2, and one point makes no polygon. The loop must still
    // hold finite numbers, with no division by the zero height.
    EXPECT_FALSE(ProjectPolygonFromPoint(DEVORU(0, 0, 0), target, loop));
    for (const Rebro* e = loop.First(); e; e = RList::Next(e))
        EXPECT_TRUE(std::isfinite(e->end.x) && std::isfinite(e->end.z));
}

TEST(PolygonsTest, RefractedPointAndIndexShift)
{
    const PLANE surface(DEVORU(0, 0, 1), 0);
    DEVORU p(1, 0, 5);  // outside: seen from inside the stone it appears farther
    EXPECT_TRUE(RefractPointThroughPlane(surface, p, 2.4));
    EXPECT_NEAR(p.x, 1, 1e-15);
    // The offset x = 1 stays while the distance sqrt(26) grows 2.4 times to 12.24, so z =
    // sqrt(149.76 - 1), about 12.2.
    EXPECT_NEAR(p.z, 2.4 * std::sqrt(26 - 1 / (2.4 * 2.4)), 1e-12);
    DEVORU inside(10, 0, -0.01);  // grazing from inside: totally reflected
    EXPECT_FALSE(RefractPointThroughPlane(surface, inside, 2.4));
    // On failure the point must come back untouched.
    EXPECT_EQ(inside.x, 10);
    EXPECT_EQ(inside.z, -0.01);

    RList pool, loop;
    LoopFromPoints(loop, pool, kSquare.data(), 4);
    DEVORU q(0.5, 0.5, 3);
    // An index of 1 bends nothing, so the point stays put.
    EXPECT_TRUE(ShiftPointByIndex(DEVORU(0, 0, 1), q, loop, 1.0));
    EXPECT_EQ(q.z, 3);
    EXPECT_EQ(q.x, 0.5);
}

TEST(PolygonsTest, PathKeysAndFlashVisibility)
{
    const std::vector<uint16_t> a = {1, 2, 3}, b = {1, 2, 3}, shorter = {1, 2}, bigger = {1, 3};
    // Equal keys are not less either way round, as a sorted container requires.
    EXPECT_FALSE(PathKeyLess(0, a, b));
    EXPECT_FALSE(PathKeyLess(0, b, a));
    EXPECT_TRUE(PathKeyLess(0, shorter, a));   // equal as far as both go: the shorter first
    EXPECT_FALSE(PathKeyLess(0, a, shorter));  // never reads past the shorter key
    EXPECT_TRUE(PathKeyLess(0, a, bigger));
    EXPECT_TRUE(PathKeyLess(2, bigger, a));  // nothing compared from 2 on: the shorter first

    // Exactly 1 up to here; at 3.1814 the formula already applies and gives about 0.998.
    EXPECT_EQ(FlashVisibility(3.18), 1.0);
    const double f = 3.1814;
    EXPECT_NEAR(FlashVisibility(f),
                1.76 * std::pow(1 - std::exp(-f / 2.366), 0.79065) * std::exp(-f / 8.4957) / 0.955, 1e-15);
}

TEST(PolygonsTest, WeightBySize)
{
    ConeSettings s;
    s.minFlashSize = 5;
    double w = 1;
    ScaleWeightBySize(w, 1, 10, 2, 10, 0, s);  // l = 0.1 < r = 0.2, no e: (l / r)^2
    EXPECT_NEAR(w, 0.25, 1e-15);
    w = 1;
    ScaleWeightBySize(w, 1, 10, 2, 10, 100, s);  // v = 0.05: l not below it, unchanged
    EXPECT_EQ(w, 1);
    s.sizeWeighting = false;
    // The arguments that gave 0.25 above now change nothing, since the weighting is off.
    ScaleWeightBySize(w, 1, 10, 2, 10, 0, s);
    EXPECT_EQ(w, 1);
}

TEST(PolygonsTest, OrderAndDilateAroundCentre)
{
    std::vector<DEVORU> pts = {{1, 0, 5}, {0, 1, 5}, {0, -1, 5}, {-1, 0, 5}};
    OrderAroundCentre(pts.data(), 4, DEVORU(0, 0, 5));
    // Consecutive pairs now turn the same way as the closing pair.
    const DEVORU C(0, 0, 5);
    // The triple product gives the sign of the turn from a to b as seen along C. It needs a centre
    // away from the origin, as C = 0 would make it 0 for any pair.
    auto orient = [&C](const DEVORU& a, const DEVORU& b) { return C | ((a - C) & (b - C)); };
    // Multiplying by the closing pair's turn accepts either direction round the centre.
    const double r = orient(pts[3], pts[0]);
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(orient(pts[i], pts[i + 1]) * r, 0) << i;
    std::vector<DEVORU> sq = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    const double before = PolygonArea(4, sq.data());
    DilateAroundCentre(sq.data(), 4, DEVORU(0, 0, 0), 0.5);
    EXPECT_NE(PolygonArea(4, sq.data()), before);
    // Vertices 0 and 2 lie opposite each other, so a dilation about the centre must move them
    // alike.
    EXPECT_NEAR(std::fabs(sq[0].x), std::fabs(sq[2].x), 1e-12);
}

}  // namespace polygons_test
