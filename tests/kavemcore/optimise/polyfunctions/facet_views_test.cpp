// Views of a body through one facet of a stone: grazing views, the
// reflection levels and their cap, the record array handed to the viewer,
// the per-thread results, and the plane regions on edge lists beneath.

#include "../../Geometry/PolyhedronTestSupport.h"
#include "Geometry/numeric/plane/PlaneProjection.h"
#include "Geometry/polyhedron/PlaneRegions.h"
#include "scan/FacetViews.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace polytest;

namespace facet_views_test {

// Every point on the top of the cube [-1, 1]^3.
bool OnCubeTop(const FacetPolygon& polygon)
{
    for (const DEVORU& p : polygon)
        if (std::fabs(p.z - 1) > 1e-9 || std::fabs(p.x) > 1 + 1e-9 || std::fabs(p.y) > 1 + 1e-9)
            return false;
    return polygon.size() >= 3;
}

}  // namespace facet_views_test

using namespace facet_views_test;

TEST(FacetViews, GrazingViewGivesNothing)
{
    const auto stone = Cube(-1, 1);
    const auto body = Cube(-0.25, 0.25);
    std::vector<FacetPolygon> polygons;
    // Along the top's plane: no light comes through it.
    TraceFacetView(1, *stone, *body, DEVORU(1, 0, 0), 2, polygons);
    EXPECT_TRUE(polygons.empty());
    // A viewer in the top's plane with index 1: the light inside grazes too.
    EXPECT_EQ(RefractedViewPolygons(1, *stone, *body, DEVORU(1, 0, 0), 2, 1.0, polygons), 0);
    EXPECT_TRUE(polygons.empty());
}

TEST(FacetViews, EachLevelAddsPolygonsInsideTheFacetUpToTheCap)
{
    const auto stone = Cube(-1, 1);
    const auto body = Cube(-0.25, 0.25);
    std::vector<FacetPolygon> polygons;
    int before = 0;
    for (int depth = 0; depth <= 3; ++depth) {
        const int count = RefractedViewPolygons(1, *stone, *body, DEVORU(0.2, 0.1, 1), depth, 2.42, polygons);
        EXPECT_GT(count, before) << depth;
        for (const FacetPolygon& polygon : polygons)
            EXPECT_TRUE(OnCubeTop(polygon)) << depth;
        before = count;
    }
    // Straight down the light runs between top and bottom: one image a
    // level, and no more past the cap however deep the caller asks.
    EXPECT_EQ(RefractedViewPolygons(1, *stone, *body, DEVORU(0, 0, 1), 3, 2.42, polygons), 4);
    const int capped = RefractedViewPolygons(1, *stone, *body, DEVORU(0, 0, 1), kMostFacetViewDepth, 2.42, polygons);
    EXPECT_EQ(capped, kMostFacetViewDepth + 1);
    EXPECT_EQ(RefractedViewPolygons(1, *stone, *body, DEVORU(0, 0, 1), 1000000, 2.42, polygons), capped);
}

TEST(FacetViews, RecordArrayKeptWhenLargeEnoughAndReplacedWhenSmall)
{
    const auto stone = Cube(-1, 1);
    const auto body = Cube(-0.25, 0.25);
    unsigned capacity = 5;
    VIEW_POLYGON_RECORD* records = NewViewPolygonRecords(capacity);
    VIEW_POLYGON_RECORD* const given = records;
    ASSERT_EQ(RefractedViewPolygons(1, *stone, *body, DEVORU(0, 0, 1), 1, 2.42, capacity, records), 2);
    EXPECT_EQ(records, given);
    EXPECT_EQ(capacity, 5u);
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(records[k].count, 4);
        EXPECT_NEAR(records[k].points[0].z, 1, 1e-12);
        FreeViewPolygonPoints(records[k].points);
    }
    EXPECT_EQ(records[2].count, 0);
    EXPECT_EQ(records[2].points, nullptr);

    capacity = 1;
    ASSERT_EQ(RefractedViewPolygons(1, *stone, *body, DEVORU(0, 0, 1), 3, 2.42, capacity, records), 4);
    EXPECT_EQ(capacity, 4u);
    for (unsigned k = 0; k < capacity; ++k) {
        EXPECT_EQ(records[k].count, 4);
        FreeViewPolygonPoints(records[k].points);
    }
    FreeViewPolygonRecords(records);

    // Nothing seen: a null array stays null.
    VIEW_POLYGON_RECORD* none = nullptr;
    unsigned zero = 0;
    EXPECT_EQ(RefractedViewPolygons(1, *stone, *body, DEVORU(1, 0, 0), 0, 1.0, zero, none), 0);
    EXPECT_EQ(none, nullptr);
}

TEST(FacetViews, LoopsNamingMissingVerticesArePassedBy)
{
    const auto stone = Cube(-1, 1);
    const auto body = Cube(-0.25, 0.25);
    std::vector<FacetPolygon> polygons;
    body->sides[0].loop[2] = 99;  // the body's bottom, the side seen
    EXPECT_EQ(RefractedViewPolygons(1, *stone, *body, DEVORU(0, 0, 1), 0, 2.42, polygons), 0);
    stone->sides[0].loop[1] = 99;  // the bottom, the only mirror
    EXPECT_EQ(RefractedViewPolygons(1, *stone, *body, DEVORU(0, 0, 1), 3, 2.42, polygons), 0);
    stone->sides[1].loop[1] = 99;  // the facet itself
    EXPECT_EQ(RefractedViewPolygons(1, *stone, *stone, DEVORU(0, 0, 1), 3, 2.42, polygons), 0);
}

TEST(FacetViews, TakeOnEmptyResultsWritesNothing)
{
    DEVORU points[2] = {DEVORU(7, 7, 7), DEVORU(7, 7, 7)};
    EXPECT_EQ(TakeRefractedPolygon(points), 0);
    EXPECT_TRUE(Near(points[0], DEVORU(7, 7, 7)));
}

TEST(FacetViews, EachThreadTakesItsOwnPolygons)
{
    const auto stone = Cube(-1, 1);
    const auto square = Cube(-0.25, 0.25);
    const auto hexagon = Prism(RegularPolygon(6, 0.5), -0.5, 0.5);
    std::atomic<int> arrived{0};
    std::atomic<int> wrong{0};
    auto run = [&](const POLYHEDRON& body, int corners) {
        for (int round = 0; round < 20; ++round) {
            if (TraceRefractedView(1, *stone, body, DEVORU(0, 0, 1), 1, 2.42) != corners)
                ++wrong;
            // Both threads have traced before either takes.
            arrived.fetch_add(1);
            while (arrived.load() < 2 * (round + 1))
                std::this_thread::yield();
            DEVORU points[8];
            int taken = 0;
            for (int n; (n = TakeRefractedPolygon(points)) > 0; ++taken)
                if (n != corners)
                    ++wrong;
            if (taken != 2)
                ++wrong;
        }
    };
    std::thread a(run, std::cref(*square), 4);
    std::thread b(run, std::cref(*hexagon), 6);
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(PlaneRegions, EdgeListsThroughAPlaneAndBack)
{
    const PLANE tilted{DEVORU(0, 0.6, 0.8), -1};
    PLANE_LIFT lift;
    lift.set(tilted);
    const std::vector<DEVORU> square = {lift(DEVORU2(0, 0)), lift(DEVORU2(2, 0)), lift(DEVORU2(2, 2)),
                                        lift(DEVORU2(0, 2))};
    EDGE2_LIST segments;
    PolygonSegments2D(segments, square, tilted);
    ASSERT_EQ(segments.listSize, 4u);
    EXPECT_NEAR(std::fabs(EdgeListArea2(segments)), 8, 1e-12);

    const DEVORU2 inner[] = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    EDGE2_LIST other(inner, 4);
    EDGE2_LIST clipped, loop;
    IntersectRegions2D(segments, other, clipped);
    loop.takeLoop(clipped);
    EXPECT_EQ(clipped.fPtr, nullptr);
    EXPECT_NEAR(std::fabs(EdgeListArea2(loop)), 2, 1e-9);
    std::vector<DEVORU> polygon;
    Loop2DToPolygon(polygon, loop, tilted);
    ASSERT_EQ(polygon.size(), 4u);
    for (const DEVORU& p : polygon)
        EXPECT_NEAR((tilted.normal | p) + tilted.d, 0, 1e-9);

    // Squares meeting along an edge share no region.
    const DEVORU2 beside[] = {{2, 0}, {4, 0}, {4, 2}, {2, 2}};
    EDGE2_LIST touching(beside, 4);
    IntersectRegions2D(segments, touching, clipped);
    EXPECT_EQ(clipped.fPtr, nullptr);
}
