// Edge lists in space and flat polygons: the tolerance predicates, the
// passage to the plane and back, merging coplanar polygons, and the loop
// taking, collinear merge and plane clipping of spatial edge lists.
#include "Geometry/SpaceEdgeLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

void Add(EDGE3_LIST& list, const DEVORU& a, const DEVORU& b) { list.addLast(new EDGE3(a, b)); }

// A closed ring through the points.
void Ring(EDGE3_LIST& list, const std::vector<DEVORU>& p)
{
    for (size_t i = 0; i < p.size(); ++i)
        Add(list, p[i], p[(i + 1) % p.size()]);
}

bool IsClosed(const EDGE3_LIST& list)
{
    if (!list.fPtr)
        return false;
    for (const LIST_ITEM* p = list.fPtr; p; p = p->nextPtr) {
        const LIST_ITEM* next = p->nextPtr ? p->nextPtr : list.fPtr;
        if (!SamePoint3(static_cast<const EDGE3*>(p)->end, static_cast<const EDGE3*>(next)->start))
            return false;
    }
    return true;
}

void ExpectNear(const DEVORU& a, const DEVORU& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A square of side 2 in the plane z = height, corner (x0, y0), turning
// counter-clockwise about +z.
PLANAR_POLYGON* Square(double x0, double y0, double height)
{
    EDGE2_LIST edges;
    const DEVORU2 p[4] = {DEVORU2(x0, y0), DEVORU2(x0 + 2, y0), DEVORU2(x0 + 2, y0 + 2), DEVORU2(x0, y0 + 2)};
    edges.setPoints(p, 4);
    return new PLANAR_POLYGON(edges, PLANE(DEVORU(0, 0, 1), -height));
}

double Area(const PLANAR_POLYGON& polygon)
{
    EDGE2_LIST edges;
    PlanarPolygonEdges(edges, polygon);
    return EdgeListArea2(edges) / 2;
}

TEST(SpaceEdgeLists, Predicates)
{
    EXPECT_TRUE(IsZero3(DEVORU(5e-10, -5e-10, 0)));
    EXPECT_FALSE(IsZero3(DEVORU(0, 0, 1e-9)));
    EXPECT_TRUE(Parallel3(DEVORU(1, 2, 3), DEVORU(-2, -4, -6)));
    EXPECT_FALSE(Parallel3(DEVORU(1, 0, 0), DEVORU(1, 1e-6, 0)));

    struct Case {
        double d;
        bool same;
    } cases[] = {{5, true}, {5 + 5e-10, true}, {5 + 2e-9, false}, {-5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(SamePlane(PLANE(DEVORU(0, 0, 1), 5), PLANE(DEVORU(0, 0, 1), c.d)), c.same) << c.d;
    EXPECT_FALSE(SamePlane(PLANE(DEVORU(0, 0, 1), 5), PLANE(DEVORU(0, 2e-9, 1), 5)));
}

TEST(SpaceEdgeLists, ProjectionAxes)
{
    struct Case {
        DEVORU normal;
        double u, v;
    } cases[] = {
        {DEVORU(1, 1, 0), 2, 3},     // ties go to x
        {DEVORU(-1, 0.5, 0), 3, 2},  // x negative
        {DEVORU(0, 1, 1), 3, 1},     // ties of y and z go to y
        {DEVORU(0, -1, 0.5), 1, 3},  // y negative
        {DEVORU(0, 0, 2), 1, 2},
        {DEVORU(0, 0, -2), 2, 1},
    };
    for (const Case& c : cases) {
        EDGE3_LIST space;
        Add(space, DEVORU(1, 2, 3), DEVORU(1, 2, 3));
        EDGE2_LIST plane;
        plane.addLast(new EDGE2);
        plane.addLast(new EDGE2);
        plane.lPtr->key = 8;
        plane.fPtr->key = 8;
        ProjectEdgeList(plane, space, c.normal);
        ASSERT_EQ(plane.listSize, 1u);
        EXPECT_EQ(plane.fPtr->key, 8);
        EXPECT_EQ(plane.first()->start.x, c.u) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
        EXPECT_EQ(plane.first()->start.y, c.v) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
    }
    EDGE2_LIST plane;
    plane.addLast(new EDGE2);
    ProjectEdgeList(plane, EDGE3_LIST(), DEVORU(0, 0, 1));
    EXPECT_EQ(plane.listSize, 0u);
}

TEST(SpaceEdgeLists, LiftGivesProjectedEdgesBack)
{
    const DEVORU normals[] = {DEVORU(3, 1, -1), DEVORU(-3, 1, 1), DEVORU(1, 2, 0.5),
                              DEVORU(1, -2, 0.5), DEVORU(0.2, 0.1, 1), DEVORU(0.2, 0.1, -1)};
    for (const DEVORU& n : normals) {
        const PLANE plane(n, -1.5);
        // Points on the plane: any point moved along the normal onto it.
        std::vector<DEVORU> p = {DEVORU(0, 0, 0), DEVORU(2, 0, 1), DEVORU(1, 3, -1)};
        for (DEVORU& q : p)
            q = q - n * (((n | q) + plane.d) / (n | n));
        EDGE3_LIST space, back;
        Ring(space, p);
        EDGE2_LIST flat;
        ProjectEdgeList(flat, space, n);
        LiftEdgeList(back, flat, plane);
        ASSERT_EQ(back.listSize, 3u);
        for (const LIST_ITEM *a = space.fPtr, *b = back.fPtr; a; a = a->nextPtr, b = b->nextPtr) {
            ExpectNear(static_cast<const EDGE3*>(b)->start, static_cast<const EDGE3*>(a)->start, 1e-12);
            ExpectNear(static_cast<const EDGE3*>(b)->end, static_cast<const EDGE3*>(a)->end, 1e-12);
        }
        // The turning sense is kept.
        EXPECT_GT(EdgeListArea2(flat) * (n | ((p[1] - p[0]) & (p[2] - p[0]))), 0);
    }

    // A zero normal never divides: the dominant coordinate becomes 0.
    const DEVORU q = LiftOntoPlane(DEVORU2(2, 3), PLANE(DEVORU(0, 0, 0), 5));
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 3);
    EXPECT_EQ(q.z, 2);
}

TEST(SpaceEdgeLists, PlanarPolygonCornersAndEdges)
{
    PLANAR_POLYGON* polygon = Square(0, 0, 4);
    ASSERT_EQ(polygon->points.count, 4);
    ExpectNear(polygon->points.data[1], DEVORU(2, 0, 4), 0);
    EDGE2_LIST edges;
    PlanarPolygonEdges(edges, *polygon);
    ASSERT_EQ(edges.listSize, 4u);
    EXPECT_EQ(edges.first()->start.x, 0);
    EXPECT_EQ(edges.first()->start.y, 2);
    EXPECT_EQ(EdgeListArea2(edges), 8);
    delete polygon;

    PLANAR_POLYGON none(EDGE2_LIST(), PLANE(DEVORU(0, 0, 1), 0));
    EXPECT_EQ(none.points.count, 0);
}

TEST(SpaceEdgeLists, MergeCoplanarPolygons)
{
    struct Case {
        double x0, height;
        bool merged;
    } cases[] = {{1, 0, true}, {5, 0, false}, {1, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x0);
        LIST first, second;
        PLANAR_POLYGON* a = Square(0, 0, 0);
        PLANAR_POLYGON* other = Square(10, 10, 0);
        PLANAR_POLYGON* b = Square(c.x0, 1, c.height);
        first.addLast(a);
        second.addLast(other);
        second.addLast(b);
        second.cPtr = b;
        MergeCoplanarPolygons(first, second);
        if (!c.merged) {
            EXPECT_EQ(first.fPtr, a);
            EXPECT_EQ(second.fPtr, other);
            EXPECT_EQ(second.lPtr, b);
            continue;
        }
        EXPECT_EQ(first.listSize, 0u);
        ASSERT_EQ(second.listSize, 2u);
        EXPECT_EQ(second.fPtr, other);
        const PLANAR_POLYGON* merged = static_cast<const PLANAR_POLYGON*>(second.lPtr);
        EXPECT_NEAR(Area(*merged), 7, 1e-9);
        for (int i = 0; i < merged->points.count; ++i)
            EXPECT_EQ(merged->points.data[i].z, 0);
    }

    // Two loops out of the union (a square around another) leave the
    // outer one minus the inner one in first.
    LIST first, second;
    EDGE2_LIST frame;
    const DEVORU2 u[8] = {DEVORU2(0, 0), DEVORU2(3, 0), DEVORU2(3, 3), DEVORU2(2, 3),
                          DEVORU2(2, 1), DEVORU2(1, 1), DEVORU2(1, 3), DEVORU2(0, 3)};
    frame.setPoints(u, 8);
    first.addLast(new PLANAR_POLYGON(frame, PLANE(DEVORU(0, 0, 1), 0)));
    const DEVORU2 bar[4] = {DEVORU2(-1, 2), DEVORU2(4, 2), DEVORU2(4, 2.5), DEVORU2(-1, 2.5)};
    frame.setPoints(bar, 4);
    PLANAR_POLYGON* b = new PLANAR_POLYGON(frame, PLANE(DEVORU(0, 0, 1), 0));
    second.addLast(b);
    MergeCoplanarPolygons(first, second);
    ASSERT_EQ(second.listSize, 1u);
    EXPECT_EQ(second.fPtr, b);
    ASSERT_EQ(first.listSize, 1u);
    EXPECT_GT(Area(*static_cast<PLANAR_POLYGON*>(first.fPtr)), 0);
}

TEST(SpaceEdgeLists, ResizeReverseAndMergeCollinear)
{
    EDGE3_LIST list;
    list.resize(3);
    EXPECT_EQ(list.listSize, 3u);
    list.resize(1);
    EXPECT_EQ(list.listSize, 1u);
    list.resize(0);
    EXPECT_EQ(list.listSize, 0u);

    Ring(list, {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(2, 0, 0), DEVORU(2, 2, 0), DEVORU(0, 2, 0)});
    list.mergeCollinear();
    EXPECT_EQ(list.listSize, 4u);
    EXPECT_TRUE(IsClosed(list));
    list.reverse();
    ExpectNear(list.first()->start, DEVORU(0, 0, 0), 0);
    ExpectNear(list.first()->end, DEVORU(0, 2, 0), 0);
    EXPECT_TRUE(IsClosed(list));

    EDGE3_LIST two;
    Ring(two, {DEVORU(0, 0, 0), DEVORU(1, 0, 0)});
    two.mergeCollinear();
    EXPECT_EQ(two.listSize, 0u);
}

TEST(SpaceEdgeLists, TakeLoopDropsOpenChains)
{
    EDGE3_LIST soup, loop;
    Add(soup, DEVORU(10, 0, 0), DEVORU(11, 0, 0));
    Add(soup, DEVORU(11, 0, 0), DEVORU(11, 1, 0));
    Add(soup, DEVORU(11, 1, 0), DEVORU(12, 1, 5));
    Add(soup, DEVORU(0, 0, 0), DEVORU(1, 0, 0));
    Add(soup, DEVORU(0, 1, 0), DEVORU(0, 0, 1e-10));
    Add(soup, DEVORU(1, 0, 0), DEVORU(0, 1, 0));
    loop.takeLoop(soup);
    EXPECT_EQ(soup.listSize, 0u);
    ASSERT_EQ(loop.listSize, 3u);
    EXPECT_TRUE(IsClosed(loop));
    ExpectNear(loop.first()->start, DEVORU(0, 0, 0), 0);
    EXPECT_EQ(loop.last()->end.z, 0);

    loop.takeLoop(soup);
    EXPECT_EQ(loop.listSize, 0u);
}

TEST(SpaceEdgeLists, ClipByPlane)
{
    typedef std::vector<std::pair<DEVORU, DEVORU>> Edges;
    const DEVORU a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
    const DEVORU lower(0.5, 0, 0), upper(0.5, 1, 0);
    struct Case {
        double d;
        Edges expected;
    } cases[] = {
        {-0.5, {{a, lower}, {lower, upper}, {upper, d}, {d, a}}},  // one closing edge
        {-2, {{a, b}, {b, c}, {c, d}, {d, a}}},
        {1, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.d);
        EDGE3_LIST square;
        Ring(square, {a, b, c, d});
        square.clipByPlane(PLANE(DEVORU(1, 0, 0), k.d));
        ASSERT_EQ(square.listSize, k.expected.size());
        size_t i = 0;
        for (const LIST_ITEM* p = square.fPtr; p; p = p->nextPtr, ++i) {
            ExpectNear(static_cast<const EDGE3*>(p)->start, k.expected[i].first, 1e-15);
            ExpectNear(static_cast<const EDGE3*>(p)->end, k.expected[i].second, 1e-15);
        }
    }
}

}  // namespace
