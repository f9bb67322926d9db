// Side polygons of a polyhedron, the ray-side tests over them, the
// move-to-front orders and the candidate lists.

#include "../PolyhedronTestSupport.h"

#include "Geometry/polyhedron/SidePolygons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace side_polygons_test {

// The L outline: a 2 x 2 square without its upper right quarter.
std::unique_ptr<POLYHEDRON> LPrism()
{
    return polytest::Prism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0, 1);
}

// A polygon built for the test (not a cache's), freed with it.
struct OwnPolygon {
    // The points have to come first, since the edges are made from them. The polygon keeps
    // pointing at the side's loop, so the polyhedron must live as long as this object.
    OwnPolygon(const POLYHEDRON& p, int side)
    {
        BuildSidePolygon(&p, side, &polygon);
        BuildSidePolygonEdges(&polygon);
    }
    ~OwnPolygon() { FreeSidePolygon(&polygon); }
    SIDE_POLYGON polygon{};
};

constexpr int kCubeTop = 1;  // z = 1

TEST(SidePolygon, FrameOfAPlusZSide)
{
    const auto cube = polytest::Cube();
    OwnPolygon top(*cube, kCubeTop);
    // The axes u = y and v = -x form a right-handed frame with the normal +z, as u x v = (0, 0,
    // 1). A point (x, y, 1) has the coordinates (y, -x), which the box tests further down rely on.
    EXPECT_DOUBLE_EQ(top.polygon.uAxis.x, 0);
    EXPECT_DOUBLE_EQ(top.polygon.uAxis.y, 1);
    EXPECT_DOUBLE_EQ(top.polygon.uAxis.z, 0);
    EXPECT_DOUBLE_EQ(top.polygon.vAxis.x, -1);
    EXPECT_DOUBLE_EQ(top.polygon.vAxis.y, 0);
    EXPECT_DOUBLE_EQ(top.polygon.vAxis.z, 0);
    EXPECT_EQ(top.polygon.vertexCount, 4);
    EXPECT_EQ(top.polygon.convex, 1);
    EXPECT_EQ(top.polygon.flags, SIDE_POLYGON_POINTS | SIDE_POLYGON_EDGES);
    // The loop is the polyhedron's own array and not a copy.
    EXPECT_EQ(top.polygon.loop, cube->sides[kCubeTop].loop);
    // The box is wider than the points by the border tolerance, so it never rejects a point that
    // the edges would still accept.
    EXPECT_DOUBLE_EQ(top.polygon.uMin, -1e-8);
    EXPECT_DOUBLE_EQ(top.polygon.uMax, 1 + 1e-8);
}

TEST(SidePolygon, RepeatedPointsAreDropped)
{
    // A top loop 4, 5, 5', 6, 7 where 5' lies on 5, and a closing vertex
    // equal to the first after projection.
    auto p = polytest::Make({0, 1, 2, 3, 4, 5, 0, polytest::END},
                            {{0, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}});
    SIDE_POLYGON polygon{};
    BuildSidePolygon(p.get(), 0, &polygon);
    // Of six corners, corner 2 falls on corner 1 and the last on the first, which leaves four.
    EXPECT_EQ(polygon.vertexCount, 4);
    FreeSidePolygon(&polygon);
}

TEST(SidePolygon, BorderToleranceAndTheBox)
{
    const auto cube = polytest::Cube();
    OwnPolygon top(*cube, kCubeTop);
    struct Case {
        DEVORU point;
        int inside;
    };
    // With u = y and v = -x, the point at x = -1e-8 has v = 1e-8, just on the edge of the box,
    // while x = -1e-7 gives v = 1e-7 and lies beyond it.
    const Case cases[] = {
        {{0.5, 0.5, 1}, 1},
        {{-1e-8, 0.5, 1}, 1},  // within the border tolerance
        {{-1e-7, 0.5, 1}, 0},  // outside the box already
        {{0.5, -1e-7, 1}, 0},
        {{1, 1, 1}, 1},  // a corner
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SidePolygonContains(&top.polygon, c.point), c.inside) << c.point.x << " " << c.point.y;
        EXPECT_EQ(SidePolygonHolds(top.polygon, c.point), c.inside);
    }
    // Decided by the edges in a box widened away: 1e-8 beyond is inside.
    top.polygon.vMin -= 1;
    // Now v = 1e-7 passes the box, and the distance to the edge has to reject it. Both stages must
    // use the same tolerance, or the answer would depend on which one decides.
    top.polygon.vMax += 1;
    EXPECT_EQ(SidePolygonContains(&top.polygon, DEVORU(-1e-8, 0.5, 1)), 1);
    EXPECT_EQ(SidePolygonContains(&top.polygon, DEVORU(-1e-7, 0.5, 1)), 0);
}

TEST(SidePolygon, TheEdgeThatRejectedComesFirst)
{
    const auto cube = polytest::Cube();
    OwnPolygon top(*cube, kCubeTop);
    ASSERT_EQ(top.polygon.convex, 1);
    // These are the edge numbers in the order in which they are tried, at first simply 0 to 3.
    EXPECT_EQ(std::vector<int>(top.polygon.vertexIndices, top.polygon.vertexIndices + 4),
              (std::vector<int>{0, 1, 2, 3}));
    // Widen the box so that the edges decide for a point beyond y = 1.
    top.polygon.uMin -= 1;
    top.polygon.uMax += 1;
    top.polygon.vMin -= 1;
    top.polygon.vMax += 1;
    // In the frame this is u = 1.5 and v = -0.5: half a unit beyond the edge u = 1, but inside the
    // widened box, which ends a little above 2.
    const DEVORU beyond(0.5, 1.5, 1);
    const double u = beyond | top.polygon.uAxis;
    const double v = beyond | top.polygon.vAxis;
    std::vector<int> rejecting;
    for (int e = 0; e < 4; ++e) {
        const LINE2& line = top.polygon.edges[e];
        // Edge normals point outwards, so a positive value is a distance outside. Just one edge
        // may reject the point, or the expected order would depend on which was tried first.
        if (line.normal.x * u + line.normal.y * v + line.c > 1e-8)
            rejecting.push_back(e);
    }
    ASSERT_EQ(rejecting.size(), 1u);
    EXPECT_EQ(SidePolygonContains(&top.polygon, beyond), 0);
    // The rejecting edge goes to the front and the others keep their order. Were it edge 2, the
    // list would read 2, 0, 1, 3.
    std::vector<int> expected{rejecting[0]};
    for (int e = 0; e < 4; ++e)
        if (e != rejecting[0])
            expected.push_back(e);
    EXPECT_EQ(std::vector<int>(top.polygon.vertexIndices, top.polygon.vertexIndices + 4), expected);
}

TEST(SidePolygon, AnLShapedSideGoesThroughItsTriangles)
{
    const auto prism = LPrism();
    OwnPolygon top(*prism, 1);
    EXPECT_EQ(top.polygon.convex, 0);
    EXPECT_GE(top.polygon.triangleCount, 3);
    // Points from both arms, from the shared corner square and the reflex corner itself, so that a
    // gap between triangles would show.
    for (const DEVORU& P : {DEVORU(0.5, 1.5, 1), DEVORU(1.5, 0.5, 1), DEVORU(0.5, 0.5, 1), DEVORU(1.9, 0.1, 1),
                            DEVORU(0.1, 1.9, 1), DEVORU(1.5, 0.9, 1), DEVORU(0.9, 1.5, 1), DEVORU(1, 1, 1)})
        EXPECT_EQ(SidePolygonContains(&top.polygon, P), 1) << P.x << " " << P.y;
    EXPECT_EQ(SidePolygonContains(&top.polygon, DEVORU(1.5, 1.5, 1)), 0) << "the missing quarter";
    EXPECT_EQ(SidePolygonContains(&top.polygon, DEVORU(1.1, 1.1, 1)), 0);
    // The triangle that answered is tried first next time.
    TRIANGLE2* first = top.polygon.triangleList[0];
    EXPECT_EQ(SidePolygonContains(&top.polygon, DEVORU(0.5, 1.5, 1)), 1);
    EXPECT_EQ(top.polygon.triangleList[0], first);
}

TEST(SidePolygon, ASquareWoundTwiceIsNotConvex)
{
    // Eight corners going twice round the square.
    std::vector<DEVORU> points;
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The second lap is shifted by 1e-3, far above the tolerance, or its corners could be dropped
    // as repeated points. Every corner still turns left, so only the winding number 2 tells this
    // from a convex outline.
    for (int lap = 0; lap < 2; ++lap)
        for (const auto& c : corners)
            points.emplace_back(c[0] + lap * 1e-3, c[1], 0);
    auto p = polytest::Make({0, 1, 2, 3, 4, 5, 6, 7, 0, polytest::END}, points);
    OwnPolygon twice(*p, 0);
    EXPECT_EQ(PolygonWindingNumber(twice.polygon.vertexCount, twice.polygon.vertices), 2);
    EXPECT_EQ(twice.polygon.convex, 0);
}

TEST(SidePolygon, WindingNumbers)
{
    const DEVORU2 ccw[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const DEVORU2 cw[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_EQ(PolygonWindingNumber(4, ccw), 1);
    // The sign gives the direction, and fewer than three points enclose nothing, hence 0.
    EXPECT_EQ(PolygonWindingNumber(4, cw), -1);
    EXPECT_EQ(PolygonWindingNumber(2, ccw), 0);
}

TEST(SidePolygon, FewerThanThreePointsHoldNothing)
{
    // Vertices 1 and 2 share one place, so two points are left. The tested point lies on the
    // segment between them and is still refused.
    auto p = polytest::Make({0, 1, 2, 0, polytest::END}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    OwnPolygon flat(*p, 0);
    EXPECT_EQ(flat.polygon.vertexCount, 2);
    EXPECT_EQ(flat.polygon.triangleCount, 0);
    EXPECT_EQ(SidePolygonContains(&flat.polygon, DEVORU(0.5, 0, 0)), 0);
}

TEST(SidePolygonCache, TheServiceBuildsEveryPolygonOnce)
{
    // The provider is global and must be set before the polygons are first asked for, since it is
    // what builds the cache.
    SetFacetDescriptionProvider(SidePolygonService());
    auto prism = LPrism();
    SIDE_POLYGONS* set = PolyhedronSidePolygons(prism.get());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->count, prism->sideCount);
    for (int i = 0; i < set->count; ++i)
        EXPECT_EQ(set->polygons[i].flags, SIDE_POLYGON_POINTS | SIDE_POLYGON_EDGES) << "edges built with the cache";
    // The second request returns the same set, so pointers into it stay usable until the
    // description is released.
    EXPECT_EQ(PolyhedronSidePolygons(prism.get()), set);
    EXPECT_EQ(SideContainsPoint(*prism, 1, DEVORU(0.5, 0.5, 1)), 1);
    // A side number out of range gives 0 and reads no polygon.
    EXPECT_EQ(SideContainsPoint(*prism, 99, DEVORU(0.5, 0.5, 1)), 0);
    prism->releaseFacetDescription();
    // Asking for the description only reads it; it does not build a new one after the release.
    EXPECT_EQ(prism->facetDescription(), nullptr);
}

TEST(SidePolygonSet, CopiesShareGeometryAndOwnTheirOrders)
{
    SetFacetDescriptionProvider(SidePolygonService());
    auto prism = LPrism();
    SIDE_POLYGONS* shared = PolyhedronSidePolygons(prism.get());
    ASSERT_NE(shared, nullptr);
    SidePolygonSet set;
    // Each polygon in the set borrows points, edges and triangles from the polyhedron's cache and
    // owns just the order in which they are tried. The cache must therefore outlive the set.
    set.attach(prism.get());
    ASSERT_EQ(set.count(), prism->sideCount);
    SIDE_POLYGON* top = set.polygon(1);
    EXPECT_EQ(top->triangles, shared->polygons[1].triangles);
    EXPECT_NE(top->triangleList, shared->polygons[1].triangleList);
    SIDE_POLYGON* wall = set.polygon(2);
    // A wall is convex and is decided by its edges, so its own order is the index list; the
    // L-shaped top has the triangle list instead.
    EXPECT_EQ(wall->edges, shared->polygons[2].edges);
    EXPECT_NE(wall->vertexIndices, shared->polygons[2].vertexIndices);

    // A set's test moves its own order only.
    const std::vector<TRIANGLE2*> before(shared->polygons[1].triangleList,
                                         shared->polygons[1].triangleList + shared->polygons[1].triangleCount);
    double t = -1;
    // The starting points lie below different parts of the L, so different triangles answer and
    // the set's order gets moved. Each ray meets z = 1 from z = 0.5 after t = 0.5.
    for (double x : {1.5, 0.5, 0.2})
        EXPECT_EQ(IntersectRayWithSetSide(&t, set, 1, DEVORU(0, 0, 1), DEVORU(x, 0.5, 0.5)), 1) << x;
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_EQ(std::vector<TRIANGLE2*>(shared->polygons[1].triangleList,
                                      shared->polygons[1].triangleList + shared->polygons[1].triangleCount),
              before);
    set.attach(nullptr);
    EXPECT_EQ(set.count(), 0);
    EXPECT_EQ(set.polyhedron(), nullptr);
}

TEST(RaySide, TheFourTestsAndTheirConditions)
{
    SetFacetDescriptionProvider(SidePolygonService());
    auto cube = polytest::Cube();
    POLYHEDRON* p = cube.get();
    const DEVORU up(0, 0, 1);
    const DEVORU inside(0.5, 0.5, 0.5);
    // A value no test here would compute, so that an untouched t can be told from a written one.
    double t = 42;

    // Along the plane: 0 and t untouched.
    EXPECT_EQ(IntersectRayWithSide(&t, p, kCubeTop, DEVORU(1, 0, 0), inside), 0);
    EXPECT_EQ(t, 42);
    // Leaving through the top.
    EXPECT_EQ(IntersectRayWithSide(&t, p, kCubeTop, up, inside), 1);
    EXPECT_DOUBLE_EQ(t, 0.5);
    // From above the top: t negative, written; the plain test still hits.
    t = 42;
    // The plain test treats the ray as a whole line: from z = 2 upwards the plane z = 1 lies at t
    // = (1 - 2) / 1 = -1, and that is still a hit.
    EXPECT_EQ(IntersectRayWithSide(&t, p, kCubeTop, up, DEVORU(0.5, 0.5, 2)), 1);
    EXPECT_DOUBLE_EQ(t, -1);
    t = 42;
    EXPECT_EQ(IntersectRayForward(&t, p, kCubeTop, up, DEVORU(0.5, 0.5, 2)), 0);
    EXPECT_DOUBLE_EQ(t, -1) << "written before the sign test";
    EXPECT_EQ(IntersectRayForward(&t, p, kCubeTop, up, DEVORU(2, 2, 0.5)), 0) << "beside the side";

    // Entering from above through the top.
    EXPECT_EQ(IntersectRayEntering(&t, p, kCubeTop, -up, DEVORU(0.5, 0.5, 3)), 1);
    EXPECT_DOUBLE_EQ(t, 2);
    t = 42;
    // The direction falls by only 1e-9 and counts as parallel. The unchanged t shows that the
    // refusal comes before any distance is computed.
    EXPECT_EQ(IntersectRayEntering(&t, p, kCubeTop, DEVORU(1, 0, -1e-9), DEVORU(0.5, 0.5, 3)), 0);
    EXPECT_EQ(t, 42);
    EXPECT_EQ(IntersectRayEntering(&t, p, 99, -up, DEVORU(0.5, 0.5, 3)), 0);
}

TEST(RaySide, WithoutTheServiceThePolygonIsBuiltForTheCall)
{
    SetFacetDescriptionProvider(nullptr);
    auto cube = polytest::Cube();
    double t = 0;
    EXPECT_EQ(IntersectRayForward(&t, cube.get(), kCubeTop, DEVORU(0, 0, 1), DEVORU(0.5, 0.5, 0.5)), 1);
    // The polygon made for the call is not stored with the polyhedron, so each such call pays for
    // building it again.
    EXPECT_EQ(cube->facetDescription(), nullptr);
    SidePolygonSet set;
    set.attach(cube.get());
    EXPECT_EQ(IntersectRayWithSetSide(&t, set, kCubeTop, DEVORU(0, 0, 1), DEVORU(0.5, 0.5, 0.5)), 1);
    // The provider outlives this test, so it is put back for those that run after it in the same
    // process.
    SetFacetDescriptionProvider(SidePolygonService());
}

TEST(MoveToFront, RotateRightByOne)
{
    int a[] = {5, 6, 7, 8};
    // The element at index 2 moves to the front, those before it shift right by one, and the 8
    // behind it stays. Index 0 is already in front and changes nothing.
    EXPECT_EQ(RotateRightByOne(a, 2), a);
    EXPECT_EQ(std::vector<int>(a, a + 4), (std::vector<int>{7, 5, 6, 8}));
    RotateRightByOne(a, 0);
    EXPECT_EQ(std::vector<int>(a, a + 4), (std::vector<int>{7, 5, 6, 8}));
}

TEST(MoveToFront, CandidateLists)
{
    CandidateList list;
    int count = 0;
    UpdateCandidateList(&list, &count, 0, 3);
    EXPECT_EQ(list.items, nullptr) << "no capacity: nothing";
    // Each new side is put in front, so entering 1 to 5 reads back as 5 to 1.
    for (int side : {1, 2, 3, 4, 5})
        UpdateCandidateList(&list, &count, 5, side);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(std::vector<int>(list.items, list.items + 5), (std::vector<int>{5, 4, 3, 2, 1}));
    // Side 3 sits at index 2; it moves to the front and only 5 and 4 shift. A known side is not
    // entered twice, so the count stays at 5.
    UpdateCandidateList(&list, &count, 5, 3);  // known: to the front
    EXPECT_EQ(std::vector<int>(list.items, list.items + 5), (std::vector<int>{3, 5, 4, 2, 1}));
    UpdateCandidateList(&list, &count, 5, 9);  // full: first, the oldest drops
    EXPECT_EQ(count, 5);
    EXPECT_EQ(std::vector<int>(list.items, list.items + 5), (std::vector<int>{9, 3, 5, 4, 2}));
    FreeCandidateList(&list);
    // The pointer is cleared along with the memory, so the list is back in its empty state.
    EXPECT_EQ(list.items, nullptr);
}

}  // namespace side_polygons_test
