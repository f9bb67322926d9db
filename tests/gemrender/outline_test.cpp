/*
 * Checks the planar outline code: edge lists built from points, cut by lines and segments,
 * intersected, measured against a point and chained into closed contours. An outline is a ZOList
 * of Otrezok edges. The helpers walk it through first and next and do not look at count, so the
 * tests check count separately. Edges allocated here are handed over by Append and not deleted by
 * the tests.
 */
#include "gemrender/Tarl.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace outline_test {

using namespace gemrender;

namespace {

const double kSquare[8] = {0, 0, 1, 0, 1, 1, 0, 1};

// There is no bounds check: i must be below the list's count, so the tests assert the count before
// reading edges.
const Otrezok& at(const ZOList& l, int i)
{
    const TarlItem* t = l.first;
    while (i-- > 0)
        t = t->next;
    return *static_cast<const Otrezok*>(t);
}

// Wraps from the last edge to the first and compares coordinates exactly, so joined ends must be
// equal to the last bit. An empty list does not pass as a loop.
bool closedLoop(const ZOList& l)
{
    for (const TarlItem* t = l.first; t; t = t->next) {
        const auto* s = static_cast<const Otrezok*>(t);
        const auto* n = static_cast<const Otrezok*>(t->next ? t->next : l.first);
        if (s->x2 != n->x1 || s->y2 != n->y1)
            return false;
    }
    return l.first != nullptr;
}

// Merging the node addresses of several lists shows whether nodes merely moved between them,
// whatever their order.
std::set<const TarlItem*> nodes(std::initializer_list<const ZOList*> lists)
{
    std::set<const TarlItem*> out;
    for (const ZOList* l : lists)
        for (const TarlItem* t = l->first; t; t = t->next)
            out.insert(t);
    return out;
}

}  // namespace

TEST(OutlineTest, SquareOutlineStartsWithTheClosingEdge)
{
    ZOList sq(4, kSquare);
    ASSERT_EQ(sq.count, 4);
    // Edge 0 runs from the last point (0, 1) to the first (0, 0).
    EXPECT_EQ(at(sq, 0).x1, 0);
    EXPECT_EQ(at(sq, 0).y1, 1);
    EXPECT_EQ(at(sq, 0).y2, 0);
    // The point (1, 0) occurs twice in a row; its zero-length edge is dropped, so 5 points give 4
    // edges.
    const double repeated[10] = {0, 0, 1, 0, 1, 0, 1, 1, 0, 1};
    ZOList r(5, repeated);
    EXPECT_EQ(r.count, 4);
}

TEST(OutlineTest, ChordsAndSegments)
{
    ZOList sq(4, kSquare);
    const double half[3] = {1, 0, -0.5};  // y = 0.5 along +x
    ZOList chords;
    ZOList::ClipByLine(half, sq, chords);
    ASSERT_EQ(chords.count, 1);
    EXPECT_EQ(at(chords, 0).x1, 0);
    EXPECT_EQ(at(chords, 0).x2, 1);
    EXPECT_EQ(at(chords, 0).y1, 0.5);
    ZOList pooledChords, pool;
    pool.Append(new Otrezok());
    ZOList::ClipByLinePooled(half, pooledChords, pool, sq);
    ASSERT_EQ(pooledChords.count, 1);
    EXPECT_EQ(at(pooledChords, 0).x2, 1);
    EXPECT_EQ(pooledChords.count + pool.count, 2);  // one node from the pool, one made, one absorbed back
    const double top[3] = {1, 0, -1};  // along the top edge
    ZOList none;
    ZOList::ClipByLine(top, sq, none);
    // A line that runs along an edge yields no chord.
    EXPECT_EQ(none.count, 0);

    Otrezok s;
    s.x1 = -1, s.y1 = 0.5, s.x2 = 2, s.y2 = 0.5;
    ZOList out;
    ZOList::ClipSegment(sq, s, out);
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(at(out, 0).x1, 0);
    EXPECT_EQ(at(out, 0).x2, 1);
    Otrezok inner;
    inner.x1 = 0.2, inner.y1 = 0.5, inner.x2 = 0.4, inner.y2 = 0.5;
    ZOList in;
    ZOList::ClipSegment(sq, inner, in);
    ASSERT_EQ(in.count, 1);
    EXPECT_EQ(at(in, 0).x1, 0.2);
    EXPECT_EQ(at(in, 0).x2, 0.4);
}

TEST(OutlineTest, IntersectionsAndPooledForm)
{
    ZOList a(4, kSquare), b(4, kSquare), out;
    ZOList::IntersectOutlines(a, b, out);
    EXPECT_EQ(out.count, 4);
    const double far[8] = {5, 5, 6, 5, 6, 6, 5, 6};
    ZOList c(4, far);
    // out still holds 4 edges here, so a count of 0 also shows that earlier contents are
    // discarded.
    ZOList::IntersectOutlines(a, c, out);
    EXPECT_EQ(out.count, 0);

    const double shifted[8] = {0.5, 0.5, 1.5, 0.5, 1.5, 1.5, 0.5, 1.5};
    ZOList d(4, shifted), plain, pooled, pool, contour;
    ZOList::IntersectOutlines(a, d, plain);
    for (int i = 0; i < 64; ++i)
        pool.Append(new Otrezok());
    // The second round starts with the first result still in pooled, so those nodes have to be
    // recycled as well.
    for (int round = 0; round < 2; ++round) {
        const auto before = nodes({&pooled, &pool});
        ZOList::IntersectOutlinesPooled(a, d, pooled, pool);
        EXPECT_EQ(nodes({&pooled, &pool}), before);  // nothing allocated, nothing lost
    }
    ASSERT_EQ(plain.count, pooled.count);
    ZOList::ChainContour(contour, plain);
    EXPECT_EQ(contour.count, 4);
    EXPECT_TRUE(closedLoop(contour));
}

TEST(OutlineTest, DistanceSigns)
{
    ZOList sq(4, kSquare);
    // The result is a squared distance, negative inside: 0.5 from the nearest edge gives -0.25,
    // and (2, 2) lies 1 + 1 = 2 from the corner (1, 1).
    EXPECT_NEAR(ZOList::DistanceTo(sq, 0.5, -1), 1, 1e-15);
    EXPECT_NEAR(ZOList::DistanceTo(sq, 0.5, 0.5), -0.25, 1e-15);
    EXPECT_NEAR(ZOList::DistanceTo(sq, 2, 2), 2, 1e-15);
}

TEST(OutlineTest, ChainingLooseEdges)
{
    // The square's edges 1..4 as 0->1, 1->2, 2->3, 3->0, given as 2, 4, 1, 3.
    const double e[4][4] = {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}};
    ZOList loose, contour;
    for (int k : {1, 3, 0, 2}) {
        auto* s = new Otrezok();
        s->x1 = e[k][0], s->y1 = e[k][1], s->x2 = e[k][2], s->y2 = e[k][3];
        loose.Append(s);
    }
    ZOList::ChainContour(contour, loose);
    EXPECT_EQ(contour.count, 4);
    EXPECT_TRUE(closedLoop(contour));
    // Chaining moves the nodes out of the source list.
    EXPECT_EQ(loose.count, 0);

    ZOList three;
    for (int k : {0, 1, 2}) {
        auto* s = new Otrezok();
        s->x1 = e[k][0], s->y1 = e[k][1], s->x2 = e[k][2], s->y2 = e[k][3];
        three.Append(s);
    }
    // contour still holds the previous four edges; they are replaced by these three and one from
    // (0, 1) back to (0, 0).
    ZOList::ChainContour(contour, three);
    EXPECT_EQ(contour.count, 4);  // a closing edge added
    EXPECT_TRUE(closedLoop(contour));

    ZOList::SetCount(contour, 2);
    EXPECT_EQ(contour.count, 2);
    ZOList::SetCount(contour, 0);
    EXPECT_EQ(contour.count, 0);
}

}  // namespace outline_test
