/*
 * Merges triangles that share a group number into polygon faces and checks how holes are joined to
 * the outlines around them. Some tests fill a Soup, lend it to MergeTriangleGroups through view()
 * and read the resulting FACE_SET; others build closed edge loops with Loop() and call
 * MergeHolesIntoOuterLoops directly. Outer loops run counterclockwise and holes clockwise, so
 * signed areas can simply be added up. A merge may split off a sliver triangle, but the total area
 * stays the same, and most expectations rest on that and on corner counts.
 */
#include "Geometry/TriangleGroups.h"

#include "FaceCheckReporter.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace triangle_groups_test {

struct Soup {
    std::vector<DEVORU> points;
    std::vector<int> triangles;  // a, b, c, group
    void add(int a, int b, int c, int group) { triangles.insert(triangles.end(), {a, b, c, group}); }
    // The view holds raw pointers into both vectors. The Soup must outlive it, and an add() or a
    // new point after this call can leave it dangling.
    GROUPED_TRIANGLES view() const
    {
        return {static_cast<int>(points.size()), static_cast<int>(triangles.size() / 4), points.data(),
                triangles.data()};
    }
};

// Shoelace area of a face ring in the z = 0 plane (negative clockwise).
double SignedArea(const FACE_SET& set, int f)
{
    const FACE& face = set.faces.data[f];
    double a = 0;
    for (int j = 0; j < face.count; ++j) {
        const DEVORU& p = set.points.data[face.ring()[j]];
        // The remainder joins the last corner to the first, which closes the ring.
        const DEVORU& q = set.points.data[face.ring()[(j + 1) % face.count]];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

double TotalArea(const FACE_SET& set)
{
    double a = 0;
    // Clockwise faces count as negative, so a face with reversed winding shows up as a wrong
    // total.
    for (int f = 0; f < set.faces.count; ++f)
        a += SignedArea(set, f);
    return a;
}

// An outer square of side 4 with a square hole of side 2 in its middle,
// the frame between them in eight triangles of group 0.
Soup SquareFrame()
{
    Soup s;
    s.points = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        // Each side gives a quad between outer corners i, j and inner corners 4 + i, 4 + j, cut
        // into two counterclockwise triangles. Side 0 gives (0, 1, 5) and (0, 5, 4). The total is
        // 16 - 4 = 12.
        s.add(i, j, 4 + j, 0);
        s.add(i, 4 + j, 4 + i, 0);
    }
    return s;
}

LOOP_LIST* Loop(std::initializer_list<int> ring)
{
    auto* loop = new LOOP_LIST;
    const std::vector<int> v(ring);
    for (size_t k = 0; k < v.size(); ++k) {
        auto* e = new EDGE_ITEM;
        e->from = v[k];
        // The last edge returns to the first vertex, so the caller lists each corner once.
        e->to = v[(k + 1) % v.size()];
        loop->addLast(e);
    }
    return loop;
}

// Every loop is closed: each edge ends where the next begins.
void ExpectClosedLoops(const LIST& loops)
{
    for (const LIST_ITEM* l = loops.fPtr; l; l = l->nextPtr) {
        const LIST* loop = static_cast<const LIST*>(l);
        for (const LIST_ITEM* e = loop->fPtr; e; e = e->nextPtr) {
            // The last edge is held against the first one, as the list itself is not circular.
            const LIST_ITEM* n = e->nextPtr ? e->nextPtr : loop->fPtr;
            EXPECT_EQ(static_cast<const EDGE_ITEM*>(e)->to, static_cast<const EDGE_ITEM*>(n)->from);
        }
    }
}

}  // namespace triangle_groups_test

using namespace triangle_groups_test;

TEST(TriangleGroups, CoplanarPairBecomesQuadAndSinglesComeFirstInOrder)
{
    Soup s;
    s.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
    // This triangle and the last one added share the diagonal 0-2 in opposite directions. The
    // diagonal must vanish when group 3 is merged.
    s.add(0, 1, 2, 3);
    s.add(4, 5, 6, 9);   // a group of one: a single after the ungrouped ones
    s.add(4, 6, 5, -1);  // ungrouped
    s.add(0, 2, 3, 3);
    FACE_SET out;
    const GROUPED_TRIANGLES v = s.view();
    ASSERT_TRUE(MergeTriangleGroups(&v, &out));
    ASSERT_EQ(out.points.count, 7);
    ASSERT_EQ(out.faces.count, 3);
    EXPECT_EQ(out.faces.data[0].key, -1);
    // The second corner 6 shows that this is triangle (4, 6, 5) with its winding kept, not its
    // counterclockwise twin of group 9.
    EXPECT_EQ(out.faces.data[0].ring()[1], 6);
    EXPECT_EQ(out.faces.data[1].key, 9);
    EXPECT_EQ(out.faces.data[1].count, 3);
    const FACE& quad = out.faces.data[2];
    EXPECT_EQ(quad.key, 3);
    ASSERT_EQ(quad.count, 4);
    // Compared as a set, because the ring may start at any of its corners.
    std::set<int> corners(quad.ring(), quad.ring() + 4);
    EXPECT_EQ(corners, (std::set<int>{0, 1, 2, 3}));
    EXPECT_NEAR(SignedArea(out, 2), 1.0, 1e-12);
    EXPECT_NEAR(quad.plane.normal.z, 1.0, 1e-12);
}

TEST(TriangleGroups, BadIndicesAreRefusedAndLeaveTheOutput)
{
    Soup s;
    s.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    // Three points allow indices 0 to 2, so 3 is the first one out of range.
    s.add(0, 1, 3, 0);
    FACE_SET out;
    // The box gives the output six faces beforehand, and finding them again shows that neither
    // refused call cleared it.
    out.makeBox(1, 1, 1);
    const GROUPED_TRIANGLES v = s.view();
    EXPECT_FALSE(MergeTriangleGroups(&v, &out));
    EXPECT_FALSE(MergeTriangleGroups(nullptr, &out));
    EXPECT_EQ(out.faces.count, 6);
}

TEST(TriangleGroups, CubeOfGroupedTrianglesIsSixQuadsThatPassTheCheck)
{
    Soup s;
    // The bits of i are the coordinates: x from bit 0, y from bit 1, z from bit 2, so corner 5 is
    // (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        s.points.push_back(DEVORU(i & 1, (i >> 1) & 1, (i >> 2) & 1));
    // Each quad winds counterclockwise seen from outside. Neighbouring faces thus run along their
    // common edge in opposite directions.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int f = 0; f < 6; ++f) {
        s.add(quads[f][0], quads[f][1], quads[f][2], f);
        s.add(quads[f][0], quads[f][2], quads[f][3], f);
    }
    FACE_SET out;
    const GROUPED_TRIANGLES v = s.view();
    ASSERT_TRUE(MergeTriangleGroups(&v, &out));
    ASSERT_EQ(out.faces.count, 6);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(out.faces.data[f].count, 4);
    int linked = 0, open = 0;
    out.countEdges(linked, open);
    // Six quads have 24 sides, and each edge is shared by two of them: 12 linked edges and none
    // open.
    EXPECT_EQ(linked, 12);
    EXPECT_EQ(open, 0);
    RecordingReporter reporter;
    out.check(reporter);
    EXPECT_TRUE(reporter.ended);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(reporter.calls.empty()) << reporter.calls.front();
}

TEST(TriangleGroups, SquareHoleJoinsTheOuterLoopWithOneSliver)
{
    const Soup s = SquareFrame();
    FACE_SET out;
    const GROUPED_TRIANGLES v = s.view();
    ASSERT_TRUE(MergeTriangleGroups(&v, &out));
    ASSERT_EQ(out.faces.count, 2);
    // The sliver comes before the merged loop.
    EXPECT_EQ(out.faces.data[0].count, 3);
    // The sliver takes one outer edge; two edges to a hole corner replace it, making 5, and the 4
    // hole edges follow: 9. That hole corner is passed twice, which leaves 8 distinct corners.
    EXPECT_EQ(out.faces.data[1].count, 9);
    std::set<int> corners(out.faces.data[1].ring(), out.faces.data[1].ring() + 9);
    EXPECT_EQ(corners.size(), 8u);
    EXPECT_GT(SignedArea(out, 0), 0);
    EXPECT_NEAR(TotalArea(out), 12.0, 1e-12);
}

TEST(TriangleGroups, HoleTouchingTheOuterLoopAtAVertexLeavesNoSliver)
{
    Soup s;
    // The triangles below leave the triangle 0, 4, 5 open. It meets the outline at vertex 0 and
    // has area 1.5, so 16 - 1.5 = 14.5 remains.
    s.points = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 1, 0}, {1, 2, 0}};
    s.add(0, 1, 4, 0);
    s.add(1, 2, 4, 0);
    s.add(4, 2, 5, 0);
    s.add(2, 3, 5, 0);
    s.add(3, 0, 5, 0);
    FACE_SET out;
    const GROUPED_TRIANGLES v = s.view();
    ASSERT_TRUE(MergeTriangleGroups(&v, &out));
    ASSERT_EQ(out.faces.count, 1);
    // Four outer and three hole edges, with vertex 0 passed twice and no connecting edge needed.
    EXPECT_EQ(out.faces.data[0].count, 7);
    EXPECT_NEAR(TotalArea(out), 14.5, 1e-12);
}

TEST(MergeHoles, SharedVertexSplicesTheWholeHoleAndDeletesItsList)
{
    const DEVORU p[6] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 1, 0}, {1, 2, 0}};
    LIST loops;
    loops.addLast(Loop({0, 1, 2, 3}));
    // Clockwise, as a hole must be; (0, 4, 5) would be an outer loop.
    loops.addLast(Loop({0, 5, 4}));
    MergeHolesIntoOuterLoops(p, loops);
    ASSERT_EQ(loops.listSize, 1u);
    EXPECT_EQ(static_cast<LIST*>(loops.fPtr)->listSize, 7u);
    ExpectClosedLoops(loops);
}

TEST(MergeHoles, SingleLoopAndHoleOutsideEveryOuterLoop)
{
    const DEVORU p[8] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                         {10, 0, 0}, {11, 0, 0}, {11, 1, 0}, {10, 1, 0}};
    {
        LIST loops;
        LOOP_LIST* only = Loop({0, 1, 2, 3});
        loops.addLast(only);
        MergeHolesIntoOuterLoops(p, loops);
        ASSERT_EQ(loops.listSize, 1u);
        // With nothing to merge, the same list object must stay in place, with its edges in their
        // old order.
        EXPECT_EQ(loops.fPtr, only);
        EXPECT_EQ(only->listSize, 4u);
        EXPECT_EQ(static_cast<EDGE_ITEM*>(only->fPtr)->from, 0);
    }
    // A clockwise loop beside the square: a hole of no outer loop, kept
    // as it is after the outer loops.
    Soup s;
    s.points.assign(p, p + 8);
    s.add(0, 1, 2, 0);
    s.add(0, 2, 3, 0);
    // Winding 4, 6, 5 is clockwise. The triangles carry group 0 like the square, although they
    // touch it nowhere.
    s.add(4, 6, 5, 0);
    s.add(4, 7, 6, 0);
    FACE_SET out;
    const GROUPED_TRIANGLES v = s.view();
    ASSERT_TRUE(MergeTriangleGroups(&v, &out));
    ASSERT_EQ(out.faces.count, 2);
    EXPECT_NEAR(SignedArea(out, 0), 16.0, 1e-12);
    EXPECT_NEAR(SignedArea(out, 1), -1.0, 1e-12);
    // The plane follows the ring's own direction, so the kept hole faces down.
    EXPECT_NEAR(out.faces.data[1].plane.normal.z, -1.0, 1e-12);
}

TEST(MergeHoles, TwoHolesNearOneOuterEdgeBothEndInTheOuterFace)
{
    // Both holes are closest to the bottom edge; the first merge moves that
    // edge into its sliver.
    const DEVORU p[12] = {{0, 0, 0},      {10, 0, 0},     {10, 4, 0},     {0, 4, 0},
                          {2, 0.1, 0},    {2, 1.1, 0},    {3, 1.1, 0},    {3, 0.1, 0},
                          {7, 0.1, 0},    {7, 1.1, 0},    {8, 1.1, 0},    {8, 0.1, 0}};
    LIST loops;
    loops.addLast(Loop({0, 1, 2, 3}));
    loops.addLast(Loop({4, 5, 6, 7}));
    loops.addLast(Loop({8, 9, 10, 11}));
    MergeHolesIntoOuterLoops(p, loops);
    ExpectClosedLoops(loops);
    ASSERT_EQ(loops.listSize, 3u);
    // The merged outline moves behind the slivers, so it is the last list.
    const LIST* outer = static_cast<const LIST*>(loops.lPtr);
    std::set<int> corners;
    for (const LIST_ITEM* e = outer->fPtr; e; e = e->nextPtr)
        corners.insert(static_cast<const EDGE_ITEM*>(e)->from);
    EXPECT_EQ(corners.size(), 12u);
    double area = 0;
    for (const LIST_ITEM* l = loops.fPtr; l; l = l->nextPtr)
        for (const LIST_ITEM* e = static_cast<const LIST*>(l)->fPtr; e; e = e->nextPtr) {
            const auto* edge = static_cast<const EDGE_ITEM*>(e);
            // Every edge carries both of its ends, so the shoelace terms can be added in any order
            // and across loops. The sum is 40 - 1 - 1 = 38, slivers included.
            area += (p[edge->from].x * p[edge->to].y - p[edge->to].x * p[edge->from].y) / 2;
        }
    EXPECT_NEAR(area, 38.0, 1e-12);
    for (const LIST_ITEM* l = loops.fPtr; l != loops.lPtr; l = l->nextPtr)
        EXPECT_EQ(static_cast<const LIST*>(l)->listSize, 3u);
}

TEST(PointSegmentDistance, BeforeAlongAndBeyondTheSegment)
{
    const DEVORU p[2] = {{0, 0, 0}, {2, 0, 0}};
    EDGE_ITEM e;
    e.from = 0;
    e.to = 1;
    // Squared distances. (-1, 1, 0) is nearest to the start: 1 + 1 = 2. (1, 3, 0) projects inside
    // the segment: 9. (4, 0, 1) is nearest to the end: 4 + 1 = 5.
    const struct {
        DEVORU point;
        double expected;
    } cases[] = {{{-1, 1, 0}, 2}, {{1, 3, 0}, 9}, {{4, 0, 1}, 5}, {{2, 0, 0}, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(PointSegmentDistance2(p, e, c.point), c.expected, 1e-12);
}

TEST(MergeHoles, HoleWhoseOuterEdgeWentIntoAnEarlierSliverStillJoinsTheOuterFace)
{
    // A notch puts outer vertex 4 just above hole A (a kind-2 contact on
    // edge 4 -> 5); hole B lies nearer still to that same edge (kind 1) and
    // merges first, moving the edge into its sliver. The edges B's merge
    // adds start at vertex 4 too and are no closer, so A's candidate keeps
    // naming the moved edge.
    const DEVORU p[15] = {{0, 0, 0},     {10, 0, 0},      {10, 6, 0},      {6, 6, 0},      {5, 3, 0},
                          {4, 6, 0},     {0, 6, 0},       {4.5, 1.8, 0},   {4.5, 2.8, 0},  {5.5, 2.8, 0},
                          {5.5, 1.8, 0}, {4.45, 4.48, 0}, {4.45, 3.98, 0}, {3.45, 3.98, 0}, {3.45, 4.48, 0}};
    LIST loops;
    loops.addLast(Loop({0, 1, 2, 3, 4, 5, 6}));
    loops.addLast(Loop({7, 8, 9, 10}));
    loops.addLast(Loop({11, 12, 13, 14}));
    MergeHolesIntoOuterLoops(p, loops);
    // Merging relinks edges from one list to another, so the links of the lists are checked as
    // well as the geometry.
    EXPECT_EQ(loops.check(), nullptr);
    ExpectClosedLoops(loops);
    ASSERT_EQ(loops.listSize, 3u);
    const LIST* outer = static_cast<const LIST*>(loops.lPtr);
    EXPECT_EQ(outer->check(), nullptr);
    std::set<int> corners;
    for (const LIST_ITEM* e = outer->fPtr; e; e = e->nextPtr)
        corners.insert(static_cast<const EDGE_ITEM*>(e)->from);
    // 7 outer corners and 4 from each hole; a hole left unmerged would be missing here.
    EXPECT_EQ(corners.size(), 15u);
    double area = 0;
    for (const LIST_ITEM* l = loops.fPtr; l; l = l->nextPtr)
        for (const LIST_ITEM* e = static_cast<const LIST*>(l)->fPtr; e; e = e->nextPtr) {
            const auto* edge = static_cast<const EDGE_ITEM*>(e);
            area += (p[edge->from].x * p[edge->to].y - p[edge->to].x * p[edge->from].y) / 2;
        }
    // The 10 x 6 outline less the notch of 3 is 57; the holes take 1 and 0.5.
    EXPECT_NEAR(area, 55.5, 1e-9);
}
