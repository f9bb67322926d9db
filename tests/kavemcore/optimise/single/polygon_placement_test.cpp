// Plane outlines placed in a region with holes, one outline or a blend of
// two.

#include "optimise/single/PolygonPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace polygon_placement_test {

// Clockwise, as region outlines run.
const std::vector<DEVORU2> kSquareRegion = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
// The same with a notch down from the top middle: a hole of the region.
const std::vector<DEVORU2> kNotchedRegion = {{0, 0}, {0, 4}, {1.5, 4}, {1.5, 2}, {2.5, 2}, {2.5, 4}, {4, 4}, {4, 0}};
const std::vector<DEVORU2> kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

struct Placement {
    double a = 0, b = 0, shift[2] = {0, 0};
    DEVORU2 at(const DEVORU2& p) const { return DEVORU2(a * p.x - b * p.y + shift[0], b * p.x + a * p.y + shift[1]); }
};

struct Node {
    TREE_NODE root{&GeomObjectType};
    TREE_NODE* node;
    std::vector<DEVORU2> first, second;

    Node(std::vector<DEVORU2> o1, std::vector<DEVORU2> o2, double w0, double w1)
            : first(std::move(o1)), second(std::move(o2))
    {
        node = new TREE_NODE(&OptPolygonPar1Type);
        root.first.reset(node);
        node->ints[POLYGON_COUNT] = node->ints[POLYGON_SECOND_COUNT] = static_cast<int>(first.size());
        node->ints[POLYGON_REGION_COUNT] = static_cast<int>(kSquareRegion.size());
        node->ints[POLYGON_SYMMETRY] = 1;
        node->ints[POLYGON_BUDGET] = 800;
        node->doubles[POLYGON_W0] = w0;
        node->doubles[POLYGON_W1] = w1;
        node->doubles[POLYGON_SIZE] = 20;
        node->doubles[POLYGON_EPS] = 0.001;
        node->pointers[POLYGON_OUTLINE1] = first.data();
        node->pointers[POLYGON_OUTLINE2] = second.data();
        node->pointers[POLYGON_REGION] = const_cast<DEVORU2*>(kSquareRegion.data());
    }
};

std::vector<DEVORU2> Scaled(const std::vector<DEVORU2>& o, double f)
{
    std::vector<DEVORU2> r;
    for (const DEVORU2& p : o)
        r.push_back(DEVORU2(p.x * f, p.y * f));
    return r;
}

// The unit square fills the 4 x 4 region; a repeated vertex (an edge of
// length 0) changes nothing.
TEST(PlacePolygonFull, UnitSquareFillsTheSquareRegion)
{
    std::vector<DEVORU2> repeated = kUnitSquare;
    repeated.insert(repeated.begin() + 1, repeated[1]);
    const std::vector<DEVORU2>* outlines[] = {&kUnitSquare, &repeated};
    for (const std::vector<DEVORU2>* outline : outlines) {
        Placement p;
        ASSERT_TRUE(placePolygonFull(1, kSquareRegion.data(), 4, outline->data(), static_cast<int>(outline->size()), 20,
                                     0.001, p.shift, &p.a, &p.b));
        EXPECT_NEAR(p.a * p.a + p.b * p.b, 16, 0.02);
        for (const DEVORU2& v : *outline) {
            const DEVORU2 w = p.at(v);
            EXPECT_GE(w.x, -0.01);
            EXPECT_LE(w.x, 4.01);
            EXPECT_GE(w.y, -0.01);
            EXPECT_LE(w.y, 4.01);
        }
    }
}

// With a notch in the region neither a vertex nor an edge of the placed
// square enters it; the square fills the band below.
TEST(PlacePolygonFull, PlacedOutlineKeepsClearOfTheHole)
{
    Placement p;
    ASSERT_TRUE(placePolygonFull(1, kNotchedRegion.data(), static_cast<int>(kNotchedRegion.size()), kUnitSquare.data(),
                                 4, 20, 0.001, p.shift, &p.a, &p.b));
    EXPECT_GT(p.a * p.a + p.b * p.b, 3.9);
    const double margin = 0.02;
    for (int i = 0; i < 4; ++i) {
        const DEVORU2 from = p.at(kUnitSquare[i]), to = p.at(kUnitSquare[(i + 1) % 4]);
        for (int k = 0; k <= 100; ++k) {
            const double t = k / 100.0;
            const double x = from.x + t * (to.x - from.x), y = from.y + t * (to.y - from.y);
            const bool inNotch = x > 1.5 + margin && x < 2.5 - margin && y > 2 + margin;
            EXPECT_FALSE(inNotch) << "edge " << i << " at " << x << ", " << y;
        }
    }
}

TEST(PlacePolygonFull, MissingOutlineWritesNothing)
{
    Placement p;
    p.a = 7;
    EXPECT_FALSE(placePolygonFull(1, kSquareRegion.data(), 4, nullptr, 0, 20, 0.001, p.shift, &p.a, &p.b));
    EXPECT_EQ(p.a, 7);
}

// A blend whose second weight is 0 is best at tau 0, where the blend is
// the first outline: the unit square at full size, not its double.
TEST(PlacePolygonPair, AtTauZeroTheBlendIsTheFirstOutline)
{
    Node n(kUnitSquare, Scaled(kUnitSquare, 2), 1, 0);
    EXPECT_EQ(placePolygonPair(&n.root), 1);
    EXPECT_GT(n.node->ints[POLYGON_RESULT], 0);
    const double* r = n.node->doubles.get() + POLYGON_A;
    EXPECT_NEAR(r[4], 0, 1e-6);
    EXPECT_NEAR(r[0] * r[0] + r[1] * r[1], 16, 0.05);
}

// Weights of the two areas: the placed blend fills the region whatever tau
// it ends at, inside it.
TEST(PlacePolygonPair, PlacedBlendStaysInTheRegion)
{
    Node n(kUnitSquare, Scaled(kUnitSquare, 2), 1, 4);
    ASSERT_EQ(placePolygonPair(&n.root), 1);
    ASSERT_GT(n.node->ints[POLYGON_RESULT], 0);
    const double* r = n.node->doubles.get() + POLYGON_A;
    const double tau = r[4];
    EXPECT_GE(tau, -1e-9);
    EXPECT_LE(tau, 1 + 1e-9);
    Placement p;
    p.a = r[0], p.b = r[1], p.shift[0] = r[2], p.shift[1] = r[3];
    for (size_t i = 0; i < 4; ++i) {
        const DEVORU2 v((1 - tau) * n.first[i].x + tau * n.second[i].x, (1 - tau) * n.first[i].y + tau * n.second[i].y);
        const DEVORU2 w = p.at(v);
        EXPECT_GE(w.x, -0.01);
        EXPECT_LE(w.x, 4.01);
        EXPECT_GE(w.y, -0.01);
        EXPECT_LE(w.y, 4.01);
    }
    EXPECT_NEAR((1 + tau) * (1 + tau) * (r[0] * r[0] + r[1] * r[1]), 16, 0.1);
}

// No node: 0 and nothing changed. A failed search (every new vertex
// dropped by the threshold) sets the result flag to 0 and leaves the
// result numbers.
TEST(PlacePolygonPair, MissingNodeAndFailedSearch)
{
    TREE_NODE bare(&GeomObjectType);
    EXPECT_EQ(placePolygonPair(&bare), 0);
    EXPECT_EQ(placePolygonPair(nullptr), 0);

    Node n(kUnitSquare, kUnitSquare, 1, 1);
    n.node->ints[POLYGON_THRESHOLD] = 1000000;
    n.node->ints[POLYGON_RESULT] = 5;
    for (int k = POLYGON_A; k <= POLYGON_TAU; ++k)
        n.node->doubles[k] = 7;
    EXPECT_EQ(placePolygonPair(&n.root), 1);
    EXPECT_EQ(n.node->ints[POLYGON_RESULT], 0);
    for (int k = POLYGON_A; k <= POLYGON_TAU; ++k)
        EXPECT_EQ(n.node->doubles[k], 7);
}

TEST(PlacePolygonFull, OffCentreRegion)
{
    const std::vector<DEVORU2> region = {{10, 0}, {10, 4}, {14, 4}, {14, 0}};
    Placement p;
    ASSERT_TRUE(placePolygonFull(1, region.data(), 4, kUnitSquare.data(), 4, 20, 0.001, p.shift, &p.a, &p.b));
    EXPECT_NEAR(p.a * p.a + p.b * p.b, 16, 0.02);
    for (const DEVORU2& v : kUnitSquare) {
        const DEVORU2 w = p.at(v);
        EXPECT_GE(w.x, 10 - 0.01) << p.a << " " << p.b << " " << p.shift[0] << " " << p.shift[1];
        EXPECT_LE(w.x, 14.01);
    }
}

}  // namespace polygon_placement_test
