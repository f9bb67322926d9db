// Views of a body through one facet of a stone: grazing views, the
// reflection levels and their cap, the record array handed to the viewer,
// the per-thread results, the side images of the painters (passes,
// selection and the concave trace), and the plane regions on edge lists
// beneath.

#include "../Geometry/PolyhedronTestSupport.h"
#include "Geometry/numeric/plane/PlaneProjection.h"
#include "Geometry/polyhedron/PlaneRegions.h"
#include "scan/FacetViews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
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

// The side with the outward normal n and plane offset d; -1 for none.
int SideOf(const POLYHEDRON& p, const DEVORU& n, double d)
{
    for (int s = 0; s < p.sideCount; ++s)
        if (((p.sides[s].plane.normal - n) | (p.sides[s].plane.normal - n)) < 1e-18 &&
            std::fabs(p.sides[s].plane.d - d) < 1e-9)
            return s;
    return -1;
}

}  // namespace facet_views_test

using namespace facet_views_test;

TEST(SideImages, ThePassesAndKindsTheSelectionHandsOut)
{
    const auto stone = Cube(-1, 1);
    const int front = SideOf(*stone, DEVORU(1, 0, 0), -1), back = SideOf(*stone, DEVORU(-1, 0, 0), -1);
    ASSERT_GE(front, 0);
    ASSERT_GE(back, 0);
    const DEVORU light(-0.5, 0, 0);  // from the viewer's side
    struct Case {
        int depth, selection;
        std::vector<std::vector<int>> sides;
    } cases[] = {
        {-1, SIDE_IMAGE_LEAVING, {{front}}},
        {0, SIDE_IMAGE_LEAVING, {{front, back}}},
        {0, SIDE_IMAGE_OUTLINE | SIDE_IMAGE_LEAVING, {{front}, {front, back}}},
        {1, SIDE_IMAGE_LEAVING, {{front, back, front}}},
        {1, SIDE_IMAGE_LEAVING | SIDE_IMAGE_SHALLOW, {{front, back}, {front, back, front}}},
        {1, SIDE_IMAGE_REFLECTED, {}},
    };
    for (const Case& c : cases) {
        std::vector<SIDE_IMAGE_PIECE> pieces;
        EXPECT_EQ(TraceSideImages(front, *stone, DEVORU(1, 0, 0), c.depth, 2.42, c.selection, &light, 1, pieces),
                  static_cast<int>(c.sides.size()));
        std::vector<std::vector<int>> sides;
        for (const SIDE_IMAGE_PIECE& piece : pieces) {
            sides.push_back(piece.sides);
            EXPECT_EQ(piece.points.size(), 4u);  // the whole front face
            // Lit through the back side: none of the light, through the
            // front side half of it.
            EXPECT_DOUBLE_EQ(piece.r, piece.sides.back() == front ? 0.5 : 0.0);
        }
        EXPECT_EQ(sides, c.sides) << c.depth << " " << c.selection;
    }
    // A back side gives nothing.
    std::vector<SIDE_IMAGE_PIECE> none;
    EXPECT_EQ(TraceSideImages(back, *stone, DEVORU(1, 0, 0), 0, 2.42, SIDE_IMAGE_LEAVING, nullptr, 0, none), 0);
}

TEST(SideImages, ASteepSideReflectsTotallyAndIsBlack)
{
    // Seen obliquely through +x with index 2, the inner light meets -y at
    // a grazing angle (reflected totally) and -x steeply (it comes in).
    const auto stone = Cube(-1, 1);
    const int front = SideOf(*stone, DEVORU(1, 0, 0), -1);
    const int minusX = SideOf(*stone, DEVORU(-1, 0, 0), -1), minusY = SideOf(*stone, DEVORU(0, -1, 0), -1);
    const DEVORU view = DEVORU(1, 1, 0) * std::sqrt(0.5);
    std::vector<SIDE_IMAGE_PIECE> leaving, reflected;
    ASSERT_EQ(TraceSideImages(front, *stone, view, 0, 2.0, SIDE_IMAGE_LEAVING, nullptr, 0, leaving), 1);
    EXPECT_EQ(leaving[0].sides.back(), minusX);
    EXPECT_EQ(leaving[0].r, 1.0);
    ASSERT_EQ(TraceSideImages(front, *stone, view, 0, 2.0, SIDE_IMAGE_REFLECTED, nullptr, 0, reflected), 1);
    EXPECT_EQ(reflected[0].sides.back(), minusY);
    EXPECT_EQ(reflected[0].r, 0.0);
}

TEST(SideImages, TheConcaveTraceDropsSidesHiddenBehindNearerOnes)
{
    // Through the right arm's outer side the gap's wall (x = 2) is the way
    // out; the left arm's outer side (x = 0) lies behind it.
    const auto u = UPrism();
    ASSERT_TRUE(u);
    const int right = SideOf(*u, DEVORU(1, 0, 0), -3), wall = SideOf(*u, DEVORU(-1, 0, 0), 2),
              left = SideOf(*u, DEVORU(-1, 0, 0), 0);
    ASSERT_GE(right, 0);
    ASSERT_GE(wall, 0);
    ASSERT_GE(left, 0);
    std::vector<SIDE_IMAGE_PIECE> convex, concave;
    TraceSideImages(right, *u, DEVORU(1, 0, 0), 0, 1.0, SIDE_IMAGE_LEAVING, nullptr, 0, convex);
    std::vector<int> seen;
    for (const SIDE_IMAGE_PIECE& piece : convex)
        seen.push_back(piece.sides.back());
    std::sort(seen.begin(), seen.end());
    std::vector<int> both{wall, left};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(seen, both);
    CONCAVE_TRACE* trace = PrepareConcaveTrace(*u);
    ASSERT_EQ(TraceSideImagesConcave(*trace, right, DEVORU(1, 0, 0), 0, 1.0, SIDE_IMAGE_LEAVING, nullptr, 0, concave),
              1);
    EXPECT_EQ(concave[0].sides, (std::vector<int>{right, wall}));
    FreeConcaveTrace(trace);
}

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
