/*
 * Tests how outlines are thinned: point chains by their deviation from a chord, linked rings by
 * area, and convex outlines either from plane points or from body vertices projected through a
 * placement. Small squares and lines are used, so the points kept can be worked out by hand.
 * Several tests pass the same output buffer again or fill it first, since a result has to replace
 * the old contents.
 */
#include "Geometry/Body.h"
#include "Geometry/BodyOutlines.h"
#include "Geometry/base/Hulls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<unsigned> Indices(const INDEX_BUFFER& b) { return std::vector<unsigned>(b.data, b.data + b.count); }

// The kept indices as a ring, rotated to start at its smallest.
std::vector<unsigned> FromSmallest(std::vector<unsigned> v)
{
    // A closed ring may start at any of its points. Rotating removes that freedom but keeps the
    // order, so a reversed or shuffled ring would still fail.
    std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
    return v;
}

// The unit square's corners with a point in the middle of every side.
const std::vector<DEVORU2> kSquareWithMiddles = {DEVORU2(0, 0), DEVORU2(0.5, 0), DEVORU2(1, 0), DEVORU2(1, 0.5),
                                                 DEVORU2(1, 1), DEVORU2(0.5, 1), DEVORU2(0, 1), DEVORU2(0, 0.5)};

// Each point gets its own item on the heap, which is handed over to the list.
void AddPoint(LIST& list, const DEVORU2& p)
{
    POINT2_ITEM* item = new POINT2_ITEM;
    item->point = p;
    list.addLast(item);
}

}  // namespace

TEST(SimplifyByDeviation, ClosedSquareKeepsItsCorners)
{
    INDEX_BUFFER kept;
    SimplifyByDeviation(kSquareWithMiddles.data(), 8, 0.01, true, kept);
    EXPECT_EQ(FromSmallest(Indices(kept)), (std::vector<unsigned>{0, 2, 4, 6}));

    // With tolerance 0 even the middles stay, although they lie exactly on the sides.
    SimplifyByDeviation(kSquareWithMiddles.data(), 8, 0, true, kept);
    EXPECT_EQ(FromSmallest(Indices(kept)), (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7}));

    DEVORU2_ARRAY points;
    SimplifyByDeviationPoints(kSquareWithMiddles.data(), 8, 0.01, true, points);
    ASSERT_EQ(points.count, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(points.data[i].x == 0 || points.data[i].x == 1);
}

TEST(SimplifyByDeviation, OpenPolylines)
{
    INDEX_BUFFER kept;
    const std::vector<DEVORU2> three = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(2, 0)};
    // Three points come back whole, although the middle one lies on the chord and the tolerance is
    // 1.
    SimplifyByDeviation(three.data(), 3, 1, false, kept);
    EXPECT_EQ(Indices(kept), (std::vector<unsigned>{0, 1, 2}));

    std::vector<DEVORU2> line;
    for (int i = 0; i < 10; ++i)
        line.emplace_back(i, 2 * i);
    SimplifyByDeviation(line.data(), 10, 0.5, false, kept);
    // A straight line still keeps one inner point besides its two ends. Which one it is stays open
    // here.
    ASSERT_EQ(kept.count, 3u);
    EXPECT_EQ(kept.data[0], 0u);
    EXPECT_GT(kept.data[1], 0u);
    EXPECT_LT(kept.data[1], 9u);
    EXPECT_EQ(kept.data[2], 9u);

    // A bend deeper than the tolerance stays.
    const std::vector<DEVORU2> bent = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(2, 1), DEVORU2(3, 0), DEVORU2(4, 0)};
    // The point (2, 1) is 1 away from the chord between the ends and stays. Then (1, 0) is only 1
    // / sqrt(5) = 0.447 from the chord to it, less than 0.5, and goes; (3, 0) mirrors it.
    SimplifyByDeviation(bent.data(), 5, 0.5, false, kept);
    EXPECT_EQ(Indices(kept), (std::vector<unsigned>{0, 2, 4}));
}

TEST(ReduceByArea, ClockwiseRingIsLeft)
{
    const DEVORU2 p[4] = {DEVORU2(0, 0), DEVORU2(0, 1), DEVORU2(1, 1), DEVORU2(1, 0)};
    AREA_NODE nodes[4];
    // Each node holds the indices of its neighbours, with the ring closed by the remainder: node 0
    // has 3 before it and 1 after it.
    for (int i = 0; i < 4; ++i)
        nodes[i] = AREA_NODE{(i + 3) % 4, (i + 1) % 4, p[i], -1};
    // In this order the signed area is -1. The count and all links have to stay as they were.
    EXPECT_EQ(ReduceByArea(nodes, 4, 5), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(nodes[i].prev, (i + 3) % 4);
        EXPECT_EQ(nodes[i].next, (i + 1) % 4);
    }
}

TEST(SimplifyConvexOutline, UnitSquareByFraction)
{
    LIST square;
    // The fifth point is the centre, which is not on the convex hull and so never appears in the
    // output.
    for (const DEVORU2& p : {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1), DEVORU2(0.5, 0.5)})
        AddPoint(square, p);
    const struct {
        double fraction;
        uint32_t count;
    } cases[] = {{0, 4}, {1, 3}, {2, 0}};
    for (const auto& c : cases) {
        DEVORU2_BUFFER out;
        *out.addNew() = DEVORU2(9, 9);
        SimplifyConvexOutline(square, c.fraction, out);
        EXPECT_EQ(out.count, c.count) << c.fraction;
        // The corners kept are points of the input, not moved ones. The check would also catch the
        // (9, 9) put in beforehand.
        for (uint32_t i = 0; i < out.count; ++i)
            EXPECT_TRUE(out.data[i].x == 0 || out.data[i].x == 1) << c.fraction;
    }

    LIST two;
    AddPoint(two, DEVORU2(0, 0));
    AddPoint(two, DEVORU2(1, 0));
    DEVORU2_BUFFER out;
    // Two points enclose no area, so the outline is empty.
    EXPECT_EQ(SimplifyConvexOutline(two, 0, out).count, 0u);
}

TEST(SimplifyProjectedOutline, VerticesSeenThroughAPlacement)
{
    // The unit cube's vertices seen along x: the square (y, z).
    LIST vertices;
    for (double x : {0.0, 1.0})
        for (double y : {0.0, 1.0})
            for (double z : {0.0, 1.0})
                vertices.addLast(new BODY_VERTEX(DEVORU(x, y, z)));
    SPIN identity;
    identity.setIdentity();
    const PLACEMENT_MATRIX m = PlacementOfSpin(identity, 1, DEVORU(0, 0, 0));
    DEVORU2_BUFFER out;
    SimplifyProjectedOutline(vertices, m, 0, out);
    // The eight vertices fall on four points in pairs, one from x = 0 and one from x = 1, and each
    // pair counts once.
    EXPECT_EQ(out.count, 4u);

    FIXED_ARRAY<LINE2> lines;
    SimplifiedOutlineLines(vertices, m, 0, lines);
    ASSERT_EQ(lines.count, 4);
    // Every line passes through its two corners; the square lies on their
    // left (negative values).
    for (int i = 0; i < 4; ++i) {
        // The lines are compared with the corners in out from the call above, so both functions
        // have to give the same order and start. The brackets around the dot product are needed,
        // because | binds more weakly than +.
        const LINE2& l = lines.data[i];
        EXPECT_NEAR((l.normal | out.data[i]) + l.c, 0, 1e-15);
        EXPECT_NEAR((l.normal | out.data[(i + 1) % 4]) + l.c, 0, 1e-15);
        EXPECT_LT((l.normal | DEVORU2(0.5, 0.5)) + l.c, 0);
    }
}
