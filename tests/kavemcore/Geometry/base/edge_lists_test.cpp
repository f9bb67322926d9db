// Plane edge lists: construction, measures, clipping and splitting, the
// cancelling soup, loop taking, chords and the boolean boundaries, the
// centroid and the chaining of soups into loops.
#include "Geometry/base/EdgeLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A plain copy of the ends of an edge, so that expected lists can be written as tables.
struct Seg {
    double x0, y0, x1, y1;
};

std::vector<Seg> Segs(const EDGE2_LIST& list)
{
    std::vector<Seg> out;
    for (const LIST_ITEM* p = list.fPtr; p; p = p->nextPtr) {
        // The links are typed as LIST_ITEM, so the cast is valid only while the list holds nothing
        // but EDGE2 items.
        const EDGE2* e = static_cast<const EDGE2*>(p);
        out.push_back({e->start.x, e->start.y, e->end.x, e->end.y});
    }
    return out;
}

// The comparison goes by position, so an expected table must have the right starting edge as well
// as the right edges. A different length ends the helper at once, before the loop could read past
// the shorter table.
void ExpectSegs(const EDGE2_LIST& list, const std::vector<Seg>& expected)
{
    const std::vector<Seg> got = Segs(list);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x0, expected[i].x0, 1e-12) << "edge " << i;
        EXPECT_NEAR(got[i].y0, expected[i].y0, 1e-12) << "edge " << i;
        EXPECT_NEAR(got[i].x1, expected[i].x1, 1e-12) << "edge " << i;
        EXPECT_NEAR(got[i].y1, expected[i].y1, 1e-12) << "edge " << i;
    }
}

void Add(EDGE2_LIST& list, double x0, double y0, double x1, double y1, int key = KEY_UNSET)
{
    // The list links this very item, not a copy, which is what lets the tests follow an edge from
    // list to list by its address.
    EDGE2* e = new EDGE2(DEVORU2(x0, y0), DEVORU2(x1, y1));
    e->key = key;
    list.addLast(e);
}

// Every end meets the next start, the last end the first start.
bool IsClosed(const EDGE2_LIST& list)
{
    // An empty list does not count as closed, so a result that lost all its edges cannot pass.
    if (!list.fPtr)
        return false;
    for (const LIST_ITEM* p = list.fPtr; p; p = p->nextPtr) {
        const LIST_ITEM* next = p->nextPtr ? p->nextPtr : list.fPtr;
        if (!SamePoint2(static_cast<const EDGE2*>(p)->end, static_cast<const EDGE2*>(next)->start))
            return false;
    }
    return true;
}

// A counter-clockwise axis-parallel rectangle.
void Box(EDGE2_LIST& list, double x0, double y0, double x1, double y1)
{
    // This order gives a positive EdgeListArea2 and puts the interior on the left of the edges;
    // tests that need it on the right call reverse() afterwards.
    const DEVORU2 p[4] = {DEVORU2(x0, y0), DEVORU2(x1, y0), DEVORU2(x1, y1), DEVORU2(x0, y1)};
    list.setPoints(p, 4);
}

const EDGE2* Find(const EDGE2_LIST& list, double x0, double y0, double x1, double y1)
{
    for (const LIST_ITEM* p = list.fPtr; p; p = p->nextPtr) {
        const EDGE2* e = static_cast<const EDGE2*>(p);
        // Direction matters: an edge from end to start is no match. The item itself is returned,
        // so callers can check its key and its address.
        if (SamePoint2(e->start, DEVORU2(x0, y0)) && SamePoint2(e->end, DEVORU2(x1, y1)))
            return e;
    }
    return nullptr;
}

TEST(EdgeLists, PointsGiveEdgesSkippingRepeats)
{
    // Two of the five possible edges have no length: the one between the repeated (1, 0) and the
    // closing one from the last point to the equal first point. Three remain.
    const DEVORU2 p[5] = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 0)};
    const std::vector<Seg> expected = {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}};
    ExpectSegs(EDGE2_LIST(p, 5), expected);
    ExpectSegs(EDGE2_LIST(5, p), expected);

    // Spare items are reused with their keys.
    EDGE2_LIST spare;
    // The key 7 shows that a reused item gets new ends but keeps its old key, so a caller that
    // reuses items has to set keys itself.
    Add(spare, 9, 9, 9, 9, 7);
    const LIST_ITEM* reused = spare.fPtr;
    EDGE2_LIST fromSpare(p, 5, &spare);
    EXPECT_EQ(fromSpare.fPtr, reused);
    EXPECT_EQ(fromSpare.fPtr->key, 7);
    EXPECT_EQ(spare.listSize, 0u);
    ExpectSegs(fromSpare, expected);

    // setPoints makes exactly n edges, without a duplicate test, and
    // toPoints gives the starts back.
    EDGE2_LIST list;
    list.setPoints(p, 5);
    EXPECT_EQ(list.listSize, 5u);
    // Going from five edges to two moves the three surplus items to the spare list. Two points
    // give an edge there and one back.
    list.setPoints(p, 2, spare);
    ExpectSegs(list, {{0, 0, 1, 0}, {1, 0, 0, 0}});
    EXPECT_EQ(spare.listSize, 3u);
    DEVORU2_ARRAY points;
    list.toPoints(points);
    ASSERT_EQ(points.count, 2);
    EXPECT_EQ(points.data[1].x, 1);

    // assign copies ends and keys item by item.
    list.first()->key = 5;
    // The copy takes its two items from the three spare ones, which leaves one.
    EDGE2_LIST copy(list, spare);
    ExpectSegs(copy, Segs(list));
    EXPECT_EQ(copy.fPtr->key, 5);
    EXPECT_EQ(spare.listSize, 1u);
    // Assigning a list to itself must be harmless. The next call then has to grow the copy from
    // two edges to three.
    copy.assign(copy);
    copy.assign(fromSpare);
    ExpectSegs(copy, expected);
}

TEST(EdgeLists, AreaAndSignedSquaredDistance)
{
    EDGE2_LIST square;
    Box(square, 0, 0, 1, 1);
    // The function returns twice the signed area, so the unit square gives 2 and, once reversed,
    // -2.
    EXPECT_EQ(EdgeListArea2(square), 2);
    EXPECT_EQ(EdgeListArea2(EDGE2_LIST()), 0);

    // The size is the squared distance and the sign is negative inside: 0.5 from the nearest edge
    // gives -0.25, and the corner distance from (2, 2) is 1 + 1 = 2.
    struct Case {
        double x, y, expected;
    } cases[] = {
        {0.5, 0.5, -0.25},  // inside: nearest edge
        {2, 0.5, 1},        // outside: nearest edge
        {2, 2, 2},          // outside: nearest corner
        {0.5, 0, 0},        // on the boundary
    };
    for (const Case& c : cases)
        EXPECT_NEAR(square.signedSquaredDistance(DEVORU2(c.x, c.y)), c.expected, 1e-12) << c.x << ", " << c.y;

    // Inside an L near its reflex corner (1, 1), which is nearest.
    const DEVORU2 l[6] = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 1), DEVORU2(1, 1), DEVORU2(1, 2), DEVORU2(0, 2)};
    EDGE2_LIST shape(l, 6);
    // Two edges meet in the nearest point and are equally near, so the sign must not depend on
    // which one is looked at. The size is 0.1^2 + 0.1^2 = 0.02.
    EXPECT_NEAR(shape.signedSquaredDistance(DEVORU2(0.9, 0.9)), -0.02, 1e-12);
    EXPECT_EQ(EDGE2_LIST().signedSquaredDistance(DEVORU2(1, 1)), 0);

    square.reverse();
    EXPECT_EQ(EdgeListArea2(square), -2);
    EXPECT_TRUE(IsClosed(square));
    // Both the edges and their order are reversed. Turning the edges alone would break the chain,
    // since an end would no longer meet the next start.
    ExpectSegs(square, {{0, 0, 0, 1}, {0, 1, 1, 1}, {1, 1, 1, 0}, {1, 0, 0, 0}});
}

TEST(EdgeLists, EdgePredicates)
{
    const EDGE2 e(DEVORU2(0, 0), DEVORU2(2, 0));
    // Points 5e-10 apart count as equal and points 2e-9 apart do not, which brackets the
    // tolerance.
    EXPECT_TRUE(e == EDGE2(DEVORU2(0, 5e-10), DEVORU2(2, 0)));
    EXPECT_TRUE(e != EDGE2(DEVORU2(0, 2e-9), DEVORU2(2, 0)));
    EXPECT_TRUE(e.isReverseOf(EDGE2(DEVORU2(2, 0), DEVORU2(0, 0))));
    EXPECT_FALSE(e.isReverseOf(e));
    // Parallel ignores direction: this edge runs along -x. Collinear needs the same line as well,
    // so the copy at y = 1 fails and the one at y = 0 passes.
    EXPECT_TRUE(e.isParallelTo(EDGE2(DEVORU2(5, 1), DEVORU2(3, 1))));
    EXPECT_FALSE(e.isCollinearWith(EDGE2(DEVORU2(5, 1), DEVORU2(3, 1))));
    EXPECT_TRUE(e.isCollinearWith(EDGE2(DEVORU2(5, 0), DEVORU2(3, 0))));
    EXPECT_FALSE(e.isParallelTo(EDGE2(DEVORU2(0, 0), DEVORU2(1, 1))));
}

TEST(EdgeLists, MergeCollinear)
{
    const DEVORU2 split[5] = {DEVORU2(0, 0), DEVORU2(0.5, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
    EDGE2_LIST square(split, 5);
    square.mergeCollinear();
    EXPECT_EQ(square.listSize, 4u);
    EXPECT_EQ(EdgeListArea2(square), 2);
    EXPECT_TRUE(IsClosed(square));

    // The split edge is the first and the last: the wrap joins them.
    const DEVORU2 wrapped[5] = {DEVORU2(0.5, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1), DEVORU2(0, 0)};
    EDGE2_LIST other(wrapped, 5);
    other.mergeCollinear();
    EXPECT_EQ(other.listSize, 4u);
    EXPECT_TRUE(IsClosed(other));

    // Two edges that run there and back enclose nothing, so both must go.
    EDGE2_LIST two;
    Add(two, 0, 0, 1, 0);
    Add(two, 1, 0, 0, 0);
    two.mergeCollinear();
    EXPECT_EQ(two.listSize, 0u);

    // A flat triangle folds away.
    const DEVORU2 flat[3] = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(2, 0)};
    EDGE2_LIST spike(flat, 3);
    // Joining the first two edges gives (0, 0) to (2, 0), which the third edge runs back over; the
    // remaining pair then vanishes like the one above.
    spike.mergeCollinear();
    EXPECT_EQ(spike.listSize, 0u);
}

TEST(EdgeLists, ClipByLine)
{
    // The part with x + c < 0 is kept: c = -0.5 cuts the square at x = 0.5, c = -2 keeps all of it
    // and c = 1 keeps nothing. The tables start with the edge (0, 1) to (0, 0), as the comparison
    // goes by position.
    struct Case {
        double c;
        std::vector<Seg> expected;
    } cases[] = {
        {-0.5, {{0, 1, 0, 0}, {0, 0, 0.5, 0}, {0.5, 0, 0.5, 1}, {0.5, 1, 0, 1}}},
        {-2, {{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}}},
        {1, {}},
        // The edge on the line is deleted and comes back as a closing edge.
        {-1, {{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        const DEVORU2 p[4] = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
        EDGE2_LIST square(p, 4);
        square.clipByLine(LINE2(DEVORU2(1, 0), c.c), 42);
        ExpectSegs(square, c.expected);
        int keyed = 0;
        for (const LIST_ITEM* q = square.fPtr; q; q = q->nextPtr)
            keyed += q->key == 42;
        // Only a closing edge made by the cut gets the given key. None is made when the whole
        // square is kept or lost.
        EXPECT_EQ(keyed, c.c == -0.5 || c.c == -1 ? 1 : 0);
    }

    // With a spare list the removed edge goes there and the closing edge
    // comes from it.
    const DEVORU2 p[4] = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
    EDGE2_LIST square(p, 4), spare;
    Add(spare, 0, 0, 0, 0);
    const LIST_ITEM* warm = spare.fPtr;
    // The list starts with the edge from the last point back to the first, so the third item is
    // (1, 0) to (1, 1), which lies wholly beyond x = 0.5.
    const LIST_ITEM* removed = square.fPtr->nextPtr->nextPtr;
    square.clipByLine(LINE2(DEVORU2(1, 0), -0.5), 3, spare);
    EXPECT_EQ(Find(square, 0.5, 0, 0.5, 1), warm);
    EXPECT_EQ(warm->key, 3);
    ASSERT_EQ(spare.listSize, 1u);
    EXPECT_EQ(spare.fPtr, removed);
}

TEST(EdgeLists, SplitByLineClosesBothHalves)
{
    const DEVORU2 p[4] = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
    EDGE2_LIST square(p, 4), other;
    Add(other, 7, 7, 8, 8);
    // The square keeps x < 0.5 and the other list receives the rest. Its earlier edge must be
    // gone, as the count of four below confirms. The two closing edges run in opposite directions,
    // so both halves stay counter-clockwise, and both carry the key.
    SplitByLine(square, LINE2(DEVORU2(1, 0), -0.5), other, 9);
    EXPECT_TRUE(IsClosed(square));
    EXPECT_TRUE(IsClosed(other));
    EXPECT_NEAR(EdgeListArea2(square), 1, 1e-12);
    EXPECT_NEAR(EdgeListArea2(other), 1, 1e-12);
    ASSERT_NE(Find(square, 0.5, 0, 0.5, 1), nullptr);
    EXPECT_EQ(Find(square, 0.5, 0, 0.5, 1)->key, 9);
    ASSERT_NE(Find(other, 0.5, 1, 0.5, 0), nullptr);
    EXPECT_EQ(Find(other, 0.5, 1, 0.5, 0)->key, 9);
    EXPECT_EQ(other.listSize, 4u);
}

TEST(EdgeLists, AddCancelling)
{
    EDGE2_LIST soup, incoming;
    Add(soup, 3, 0, 1, 0);
    Add(incoming, 0, 0, 2, 0);
    Add(incoming, 5, 5, 5, 5 + 1e-10);  // zero length: dropped
    // The tests put cPtr on the first edge of the list to be consumed before addCancelling and
    // ChainEdgesToLoops. Keep this step in new cases.
    incoming.cPtr = incoming.fPtr;
    // The soup runs from 3 to 1 and the new edge from 0 to 2, in opposite directions. The common
    // stretch from 1 to 2 cancels, which leaves 0 to 1 and 3 to 2.
    soup.addCancelling(incoming);
    EXPECT_EQ(incoming.listSize, 0u);
    ASSERT_EQ(soup.listSize, 2u);
    EXPECT_NE(Find(soup, 0, 0, 1, 0), nullptr);
    EXPECT_NE(Find(soup, 3, 0, 2, 0), nullptr);

    // Exact opposites vanish; an edge off the line stays.
    EDGE2_LIST pair, more;
    Add(pair, 0, 0, 1, 0);
    Add(pair, 0, 1, 1, 1);
    Add(more, 1, 0, 0, 0);
    more.cPtr = more.fPtr;
    pair.addCancelling(more);
    ExpectSegs(pair, {{0, 1, 1, 1}});
}

TEST(EdgeLists, TakeLoop)
{
    EDGE2_LIST loop, soup;
    Add(soup, 0, 0, 1, 0);
    // One edge cannot form a loop, so it is dropped from the soup and the result is empty.
    loop.takeLoop(soup);
    EXPECT_EQ(loop.listSize, 0u);
    EXPECT_EQ(soup.listSize, 0u);

    // An open chain, given from its middle, is closed by a new edge.
    Add(soup, 1, 0, 1, 1);
    Add(soup, 0, 0, 1, 0);
    Add(soup, 1, 1, 0, 1, 4);
    // The chain grows at both ends: the second edge goes in front of the first, the third behind
    // it. The closing edge has no key of its own and does not take the 4 of its neighbour.
    loop.takeLoop(soup);
    ExpectSegs(loop, {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}});
    EXPECT_EQ(loop.lPtr->key, KEY_UNSET);

    // A lone edge is dropped and the loop behind it found.
    Add(soup, 5, 5, 6, 6);
    Add(soup, 0, 0, 2, 0);
    Add(soup, 2, 0, 0, 2);
    Add(soup, 0, 2, 1e-10, 0);
    // The old four edges of loop must be replaced. The last edge ends 1e-10 from the start, which
    // is near enough to close the loop without a fourth edge.
    loop.takeLoop(soup);
    EXPECT_EQ(soup.listSize, 0u);
    ASSERT_EQ(loop.listSize, 3u);
    EXPECT_TRUE(loop.last()->end == loop.first()->start);
}

TEST(EdgeLists, ChordsAndInsideParts)
{
    EDGE2_LIST square, chords;
    Box(square, 0, 0, 1, 1);
    // The first two numbers are the direction and the third is the constant: with dy = 0 the line
    // is dx y + c = 0, here y = 0.5. The chord runs in the direction given.
    square.lineChords(1, 0, -0.5, chords);
    ExpectSegs(chords, {{0, 0.5, 1, 0.5}});

    // Along -x through a U: two chords in order along the line.
    const DEVORU2 u[8] = {DEVORU2(0, 0), DEVORU2(3, 0), DEVORU2(3, 2), DEVORU2(2, 2),
                          DEVORU2(2, 1), DEVORU2(1, 1), DEVORU2(1, 2), DEVORU2(0, 2)};
    EDGE2_LIST shape(u, 8), parts;
    chords.deleteAll();
    shape.lineChords(-1, 0, 1.5, chords);
    ExpectSegs(chords, {{3, 1.5, 2, 1.5}, {1, 1.5, 0, 1.5}});

    // The segment starts outside and ends in the right arm of the U. The gap from 1 to 2 is left
    // out, and the last piece stops at the segment's own end 2.5, not at the boundary 3.
    shape.insideParts(EDGE2(DEVORU2(-1, 1.5), DEVORU2(2.5, 1.5)), parts);
    ExpectSegs(parts, {{0, 1.5, 1, 1.5}, {2, 1.5, 2.5, 1.5}});
    parts.deleteAll();
    // A segment without length gives no pieces, even in a corner of the shape.
    shape.insideParts(EDGE2(DEVORU2(1, 1), DEVORU2(1, 1)), parts);
    EXPECT_EQ(parts.listSize, 0u);

    // The older method, for interior on the right.
    EDGE2_LIST clockwise;
    Box(clockwise, 0, 0, 1, 1);
    clockwise.reverse();
    SegmentInsidePieces(clockwise, EDGE2(DEVORU2(-1, 0.5), DEVORU2(0.5, 0.5)), parts);
    ExpectSegs(parts, {{0, 0.5, 0.5, 0.5}});
}

TEST(EdgeLists, BooleanBoundaries)
{
    // Expected values are twice the areas. In the first row the squares share 1 x 1, so the
    // overlap is 2, the union 2 (4 + 4 - 1) = 14 and the difference 2 (4 - 1) = 6. Where the
    // squares share no area, UnionBoundary is expected to give 0.
    struct Case {
        double x0, y0;  // corner of the second 2 x 2 square
        double overlap2, union2, difference2;
    } cases[] = {
        {1, 1, 2, 14, 6},   // overlapping
        {5, 0, 0, 0, 8},    // disjoint
        {2, 0, 0, 0, 8},    // touching along an edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x0);
        EDGE2_LIST first, second, out, loop;
        Box(first, 0, 0, 2, 2);
        Box(second, c.x0, c.y0, c.x0 + 2, c.y0 + 2);
        OverlapBoundary(first, second, out);
        EXPECT_NEAR(EdgeListArea2(out), c.overlap2, 1e-9);
        UnionBoundary(first, second, out);
        EXPECT_NEAR(EdgeListArea2(out), c.union2, 1e-9);
        // With no union boundary there would be no loop to take. Otherwise one loop must use up
        // all the edges, and merging leaves the eight sides of the stepped outline.
        if (c.union2 > 0) {
            loop.takeLoop(out);
            EXPECT_TRUE(IsClosed(loop));
            EXPECT_NEAR(EdgeListArea2(loop), c.union2, 1e-9);
            EXPECT_EQ(out.listSize, 0u);
            loop.mergeCollinear();
            EXPECT_EQ(loop.listSize, 8u);
        }
        DifferenceBoundary(first, second, out);
        EXPECT_NEAR(EdgeListArea2(out), c.difference2, 1e-9);

        // The older pair on clockwise copies gives the overlap reversed.
        first.reverse();
        second.reverse();
        IntersectionBoundary2(first, second, out);
        EXPECT_NEAR(EdgeListArea2(out), -c.overlap2, 1e-9);
    }

    EDGE2_LIST empty, square, out;
    Box(square, 0, 0, 1, 1);
    // The leftover edge shows that an empty operand still clears the output.
    Add(out, 1, 1, 2, 2);
    OverlapBoundary(empty, square, out);
    EXPECT_EQ(out.listSize, 0u);
}

TEST(EdgeLists, CentroidAndSquare)
{
    EDGE2_LIST square;
    // The size argument is half the side: the square runs from -1 to 1, so its area is 4 and
    // EdgeListArea2 gives 8.
    MakeSquareEdgeList(square, 1, 6);
    EXPECT_EQ(square.listSize, 4u);
    EXPECT_EQ(EdgeListArea2(square), 8);
    EXPECT_EQ(square.lPtr->key, 6);
    DEVORU2 c(9, 9);
    ASSERT_TRUE(EdgeListCentroid(square, c));
    EXPECT_NEAR(c.x, 0, 1e-15);
    EXPECT_NEAR(c.y, 0, 1e-15);

    EDGE2_LIST two;
    Add(two, 0, 0, 2, 0);
    Add(two, 2, 0, 0, 0);
    // This list has no area to divide by, so the result is the middle of the edge.
    ASSERT_TRUE(EdgeListCentroid(two, c));
    EXPECT_EQ(c.x, 1);
    EXPECT_EQ(c.y, 0);

    EDGE2_LIST triangle;
    const DEVORU2 t[3] = {DEVORU2(0, 0), DEVORU2(3, 0), DEVORU2(0, 3)};
    triangle.setPoints(t, 3);
    ASSERT_TRUE(EdgeListCentroid(triangle, c));
    EXPECT_NEAR(c.x, 1, 1e-12);
    EXPECT_NEAR(c.y, 1, 1e-12);

    EXPECT_FALSE(EdgeListCentroid(EDGE2_LIST(), c));
}

TEST(EdgeLists, ChainEdgesToLoops)
{
    EDGE2_LIST soup, spare;
    LIST loops;
    // A square given out of order, an open two-edge chain and a lone edge.
    Add(soup, 1, 1, 0, 1);
    Add(soup, 10, 0, 11, 0);
    Add(soup, 0, 0, 1, 0);
    Add(soup, 20, 0, 21, 0);
    Add(soup, 0, 1, 0, 0);
    Add(soup, 11, 0, 11, 1);
    Add(soup, 1, 0, 1 + 1e-10, 1);
    soup.cPtr = soup.fPtr;
    ChainEdgesToLoops(soup, spare, loops);
    // The soup is used up: the square and the open chain become loops, and the lone edge goes to
    // the spare list.
    EXPECT_EQ(soup.listSize, 0u);
    EXPECT_EQ(spare.listSize, 1u);
    ASSERT_EQ(loops.listSize, 2u);
    double areas = 0;
    for (const LIST_ITEM* p = loops.fPtr; p; p = p->nextPtr) {
        const EDGE2_LIST* loop = static_cast<const EDGE2_LIST*>(p);
        EXPECT_TRUE(IsClosed(*loop));
        areas += EdgeListArea2(*loop);
    }
    // The square gives 2. The chain (10, 0), (11, 0), (11, 1) is closed to a triangle of area 0.5
    // and gives 1.
    EXPECT_NEAR(areas, 2 + 1, 1e-9);

    // The closing edge comes from the end of the spare list.
    const LIST_ITEM* closing = spare.lPtr;
    Add(soup, 0, 0, 1, 0);
    Add(soup, 1, 0, 1, 1);
    soup.cPtr = soup.fPtr;
    // New loops are added behind the two already there. The only spare item, the former lone edge,
    // becomes the third side of the triangle and stands last in its loop.
    ChainEdgesToLoops(soup, spare, loops);
    ASSERT_EQ(loops.listSize, 3u);
    EXPECT_EQ(static_cast<EDGE2_LIST*>(loops.lPtr)->lPtr, closing);
    EXPECT_EQ(spare.listSize, 0u);
}

}  // namespace
