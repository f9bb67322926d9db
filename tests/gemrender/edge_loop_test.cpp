/*
 * Checks loops of directed edges: clipping by a plane, merging collinear edges, chaining loose
 * edges, resizing, and the beams and refracted rays that use such geometry. Most tests build a
 * loop with makeLoop, run an operation, then check the edge count, the tags and whether the loop
 * still closes. The pooled operations move edges between a loop and a spare list, and the tests
 * follow the edges by address to show that none is created or lost. Coordinates are chosen so that
 * results can be worked out by hand.
 */
#include "gemrender/geometry/EdgeLoops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace edge_loop_test {

using namespace gemrender;

namespace {

// Every edge of the lists.
std::set<const TarlItem*> edgesOf(std::initializer_list<const RList*> lists)
{
    // Collects addresses, not coordinates, so two equal sets mean the very same edge objects,
    // whichever list holds them now.
    std::set<const TarlItem*> out;
    for (const RList* l : lists)
        for (const TarlItem* e = l->first; e; e = e->next)
            out.insert(e);
    return out;
}

// A closed loop through the points, every edge tagged 1.
void makeLoop(RList& loop, const std::vector<DEVORU>& pts)
{
    loop.Clear();
    for (size_t i = 0; i < pts.size(); ++i) {
        auto* e = new Rebro(pts[i], pts[(i + 1) % pts.size()]);
        // Clipping gives tag 0 to the edge it adds along the cut, so a nonzero tag marks the
        // original edges and lets closingEdges count the new ones.
        e->info = 1;
        loop.Append(e);
    }
}

bool closed(const RList& loop)
{
    // An empty loop counts as closed, so tests that care must check the edge count as well.
    if (!loop.first)
        return true;
    for (const Rebro* e = loop.First(); e; e = RList::Next(e)) {
        const Rebro* n = e->next ? RList::Next(e) : loop.First();
        // The comparison is exact: neighbouring edges must hold the same coordinates, not nearly
        // equal ones.
        if (e->end.x != n->start.x || e->end.y != n->start.y || e->end.z != n->start.z)
            return false;
    }
    return true;
}

int closingEdges(const RList& loop)
{
    int n = 0;
    for (const Rebro* e = loop.First(); e; e = RList::Next(e))
        n += e->info == 0;
    return n;
}

const std::vector<DEVORU> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

}  // namespace

TEST(EdgeLoopClipTest, WhollyPositiveEmptiedWhollyNegativeUnchanged)
{
    RList loop;
    makeLoop(loop, kSquare);
    RList::ClipByPlane(PLANE(DEVORU(1, 0, 0), 5), loop);  // x + 5 > 0 everywhere
    EXPECT_EQ(loop.count, 0);
    makeLoop(loop, kSquare);
    // The side where normal * point + d is positive is removed. Here x - 5 is negative at all four
    // corners, so no edge is touched or added.
    RList::ClipByPlane(PLANE(DEVORU(1, 0, 0), -5), loop);
    EXPECT_EQ(loop.count, 4);
    EXPECT_EQ(closingEdges(loop), 0);
}

TEST(EdgeLoopClipTest, DiagonalCutLeavesTriangleWithOneClosingEdge)
{
    RList loop;
    makeLoop(loop, kSquare);
    // x - y > 0 removed: through corners (0, 0) and (1, 1).
    RList::ClipByPlane(PLANE(DEVORU(1, -1, 0), 0), loop);
    // Corner (1, 0) has x - y = 1 and goes. The two edges through (0, 1) stay, and a new edge
    // joins (0, 0) to (1, 1).
    EXPECT_EQ(loop.count, 3);
    EXPECT_EQ(closingEdges(loop), 1);
    EXPECT_TRUE(closed(loop));
}

TEST(EdgeLoopClipTest, EdgeInPlaneRemovedTouchingEdgeKept)
{
    RList loop;
    makeLoop(loop, kSquare);
    // y <= 0 keeps only the bottom edge's line: the edge in the plane goes,
    // nothing is left on the negative side.
    RList::ClipByPlane(PLANE(DEVORU(0, 1, 0), 0), loop);
    EXPECT_EQ(loop.count, 0);

    makeLoop(loop, {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}});
    // x <= 2: the triangle touches the plane at one corner; nothing changes.
    RList::ClipByPlane(PLANE(DEVORU(1, 0, 0), -2), loop);
    EXPECT_EQ(loop.count, 3);
    EXPECT_EQ(closingEdges(loop), 0);
}

TEST(EdgeLoopClipTest, PooledFormMatchesAndMakesNoEdgeWhenWarm)
{
    // The cuts in turn leave a triangle, then a quadrilateral with x up to 0.5, then the triangle
    // (0, 0), (0.25, 0.25), (0, 0.25).
    const PLANE cuts[] = {PLANE(DEVORU(1, -1, 0), 0), PLANE(DEVORU(1, 0, 0), -0.5), PLANE(DEVORU(0, 1, 0), -0.25)};
    RList plain, pooled, pool;
    // Spare edges are put in beforehand, because an empty pool would force the clip to create
    // edges and the address check would fail.
    for (int i = 0; i < 8; ++i)
        pool.Append(new Rebro());
    for (int round = 0; round < 3; ++round) {
        makeLoop(plain, kSquare);
        makeLoop(pooled, kSquare);
        // Taken anew in each round, since makeLoop adds four fresh edges each time: 12 in the
        // first round, then 16, then 20.
        const int total = pooled.count + pool.count;
        for (const PLANE& p : cuts) {
            RList::ClipByPlane(p, plain);
            const auto before = edgesOf({&pooled, &pool});
            RList::ClipByPlanePooled(p, pooled, pool);
            EXPECT_EQ(edgesOf({&pooled, &pool}), before);  // every edge recycled, none new
        }
        // Must stop the test on a mismatch, because the loop below checks only a for the end and
        // would otherwise step b past its own.
        ASSERT_EQ(plain.count, pooled.count);
        for (const Rebro *a = plain.First(), *b = pooled.First(); a; a = RList::Next(a), b = RList::Next(b)) {
            EXPECT_EQ(a->start.x, b->start.x);
            EXPECT_EQ(a->end.y, b->end.y);
            EXPECT_EQ(a->info, b->info);
        }
        EXPECT_EQ(pooled.count + pool.count, total);
        // Hands the edges back to the pool, so the next makeLoop finds an empty list and has none
        // of them to clear.
        TarlList::MoveAllTo(pooled, pool);
    }
}

TEST(EdgeLoopTest, MergeCollinearAndChain)
{
    RList loop;
    makeLoop(loop, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {0, 2, 0}, {0, 1, 0}});
    RList::MergeCollinear(loop);
    // The four points in the middle of the sides vanish, which leaves the corners of a square of
    // side 2.
    EXPECT_EQ(loop.count, 4);
    EXPECT_TRUE(closed(loop));
    makeLoop(loop, {{0, 0, 0}, {1, 0, 0}});
    RList::MergeCollinear(loop);
    // Two edges enclose nothing, so the loop is emptied rather than kept as a degenerate one.
    EXPECT_EQ(loop.count, 0);

    // Pooled: the merged-away edges (the one closing across the first
    // vertex too) and a too short loop's edges go to the pool.
    RList pool;
    makeLoop(loop, {{1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}});
    RList::MergeCollinearPooled(loop, pool);
    // The first vertex (1, 0) lies in the middle of the bottom side, so the last and first edges
    // must merge across the list's ends.
    EXPECT_EQ(loop.count, 4);
    EXPECT_TRUE(closed(loop));
    EXPECT_EQ(pool.count, 1);
    makeLoop(loop, {{0, 0, 0}, {1, 0, 0}});
    RList::MergeCollinearPooled(loop, pool);
    EXPECT_EQ(loop.count, 0);
    // One edge from the merge before, plus both edges of the loop that was too short.
    EXPECT_EQ(pool.count, 3);

    // Two disjoint loops: only the one of the first loose edge is built.
    RList loose, a, b, out;
    makeLoop(a, kSquare);
    makeLoop(b, {{5, 5, 0}, {6, 5, 0}, {6, 6, 0}});
    TarlList::MoveAllTo(a, loose);
    TarlList::MoveAllTo(b, loose);
    ChainEdgeLoop(out, loose);
    // The chain starts from the first loose edge, which belongs to the square, and takes its four
    // edges out of the seven. The triangle's three stay for another call.
    EXPECT_EQ(out.count, 4);
    EXPECT_EQ(out.First()->start.x, 0);
    EXPECT_EQ(loose.count, 3);

    // Edges that do not close: empty and consumed.
    RList open;
    open.Append(new Rebro(DEVORU(0, 0, 0), DEVORU(1, 0, 0)));
    open.Append(new Rebro(DEVORU(1, 0, 0), DEVORU(1, 1, 0)));
    ChainEdgeLoop(out, open);
    // The output still held the square from the previous call, so a failed chain must clear it
    // too.
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(open.count, 0);
}

TEST(EdgeLoopTest, ResizeWithoutCursorShrinksFromTheEnd)
{
    RList list;
    makeLoop(list, kSquare);
    list.cursor = nullptr;  // a list that lost its cursor still shrinks
    RList::Resize(list, 2);
    ASSERT_EQ(list.count, 2);
    // Of the edges starting at (0, 0), (1, 0), (1, 1) and (0, 1), the first two remain.
    EXPECT_EQ(list.Last()->start.x, 1);
    RList::Resize(list, 5);
    EXPECT_EQ(list.count, 5);
    RList::Resize(list, 0);
    EXPECT_EQ(list.count, 0);

    RList pool, taken;
    makeLoop(pool, kSquare);
    // The pool has four edges and six are wanted, so the two missing ones are created.
    RList::TakeFromPool(pool, 6, taken);
    EXPECT_EQ(taken.count, 6);
    EXPECT_EQ(pool.count, 0);
    // The target already holds six. One is kept and the other five go back to the pool.
    RList::TakeFromPool(pool, 1, taken);
    EXPECT_EQ(taken.count, 1);
    EXPECT_EQ(pool.count, 5);
}

TEST(EdgeLoopTest, CentroidReverseDistanceAndCrossSum)
{
    RList loop;
    makeLoop(loop, kSquare);
    const DEVORU c = RList::Centroid(loop);
    EXPECT_NEAR(c.x, 0.5, 1e-15);
    EXPECT_NEAR(c.y, 0.5, 1e-15);
    // For a flat loop the size is twice the area, and the sign gives the winding: -2 for this
    // counter-clockwise unit square, +2 once reversed.
    EXPECT_NEAR(EdgeLoopCrossSum(loop).z, -2, 1e-15);
    RList::Reverse(loop);
    EXPECT_TRUE(closed(loop));
    EXPECT_NEAR(EdgeLoopCrossSum(loop).z, 2, 1e-15);
    Rebro e(DEVORU(0, 0, 0), DEVORU(2, 0, 0));
    // The distance is to the segment, not to its line: 3 squared beside it, 1 squared before its
    // start and 2 squared past its end.
    EXPECT_EQ(e.DistanceSquared(DEVORU(1, 3, 0)), 9);
    EXPECT_EQ(e.DistanceSquared(DEVORU(-1, 0, 0)), 1);
    EXPECT_EQ(e.DistanceSquared(DEVORU(4, 0, 0)), 4);
}

TEST(PolyRayTest, WindingAndBeamMakers)
{
    RList loop;
    makeLoop(loop, kSquare);  // counter-clockwise about +z
    PolyRayList beams;
    MakeBeamAlong(DEVORU(0, 0, -1), loop, beams, 0.5, 1, 2);  // along -z: clockwise seen along it
    ASSERT_EQ(beams.count, 1);
    const PolyRay* b = beams.Current();
    // Points 0 to 3 are the near polygon and 4 to 7 the far one, with point 4 opposite point 0.
    EXPECT_EQ(b->points[0].x, 0);
    EXPECT_EQ(b->points[0].y, 1);  // reversed: vertex 0 swapped with vertex 3
    EXPECT_EQ(b->points[4].z, -2);
    EXPECT_EQ(b->points[4].y, 1);

    MakeBeamAlong(DEVORU(1, 0, 0), loop, beams, 0.5, 1, 2);  // far polygon in the near plane
    EXPECT_EQ(beams.count, 2);
    EXPECT_EQ(beams.Current()->points[0].y, 0);  // order kept

    MakeBeamToPlane(PLANE(DEVORU(0, 0, 1), -3), DEVORU(1, 0, 0), loop, beams, 1, 1);
    EXPECT_EQ(beams.count, 2);  // parallel: nothing
    MakeBeamToPlane(PLANE(DEVORU(0, 0, 1), -3), DEVORU(0, 1, 2), loop, beams, 1, 1);
    ASSERT_EQ(beams.count, 3);
    // From (0, 0, 0) along (0, 1, 2) the plane z = 3 is met after 1.5 steps, at (0, 1.5, 3).
    EXPECT_EQ(beams.Current()->points[4].z, 3);
    EXPECT_EQ(beams.Current()->points[4].y, 1.5);
}

TEST(RefractTest, CriticalAngleAndLength)
{
    const DEVORU N(0, 0, 1);
    // 1.2 radians from the normal is well past the critical angle asin(1 / 2.4), about 0.43. No
    // refracted ray exists, and a zero vector reports this.
    const DEVORU grazing = DEVORU(std::sin(1.2), 0, std::cos(1.2)) * 3;
    const DEVORU r = RefractDevoru(grazing, N, 2.4);  // leaving into air beyond the critical angle
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.z, 0);
    // Pointing against the normal means entering the stone. The length 2 is kept while the part
    // along the surface shrinks from 1.2 to 0.5.
    const DEVORU in = RefractDevoru(DEVORU(0.6, 0, -0.8) * 2, N, 2.4);
    EXPECT_NEAR(abs(in), 2, 1e-15);
    EXPECT_NEAR(in.x, 1.2 / 2.4, 1e-15);
    EXPECT_LT(in.z, 0);
}

}  // namespace edge_loop_test
