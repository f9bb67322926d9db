// Rings of section points, their convex intersection, and the projection
// that reports a zero direction.
#include "../../optimise/TerminalCapture.h"
#include "scan/defects/PointRings.h"

#include "Geometry/polyhedron/PlaneSection.h"
#include "crystal/SurfaceDistance.h"
#include "mainlib/TerminalOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace point_rings_test {

std::unique_ptr<POINT_RING> Ring(const std::vector<DEVORU>& points)
{
    auto ring = std::make_unique<POINT_RING>();
    for (const DEVORU& p : points)
        ring->append(p);
    return ring;
}

bool Same(const DEVORU& a, const DEVORU& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool Same(const std::vector<DEVORU>& a, const std::vector<DEVORU>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DEVORU& p, const DEVORU& q) { return Same(p, q); });
}

std::vector<DEVORU> Square(double x0, double y0, double side)
{
    return {{x0, y0, 0}, {x0 + side, y0, 0}, {x0 + side, y0 + side, 0}, {x0, y0 + side, 0}};
}

// The points sorted, to compare rings whatever node they start at.
std::vector<std::pair<double, double>> Sorted(const std::vector<DEVORU>& points)
{
    std::vector<std::pair<double, double>> out;
    for (const DEVORU& p : points)
        out.emplace_back(std::round(p.x * 1e6) / 1e6, std::round(p.y * 1e6) / 1e6);
    std::sort(out.begin(), out.end());
    return out;
}

// Each node is its previous node's next, and the ring turns one way.
void ExpectConvexLinks(const POINT_RING& ring)
{
    const std::vector<DEVORU> p = ring.points();
    RING_NODE* node = ring.head;
    for (size_t i = 0; i < p.size(); ++i, node = node->next)
        EXPECT_EQ(node->next->previous, node);
    for (size_t i = 0; i < p.size(); ++i) {
        const DEVORU& a = p[i];
        const DEVORU& b = p[(i + 1) % p.size()];
        const DEVORU& c = p[(i + 2) % p.size()];
        EXPECT_GE(((b - a) & (c - b)).z, -1e-12) << i;
    }
}

TEST(PointRing, AppendLinksAtTheEndAndTranslateMovesEveryPoint)
{
    POINT_RING ring;
    ring.append(DEVORU(1, 2, 3));
    ASSERT_NE(ring.head, nullptr);
    EXPECT_EQ(ring.head->next, ring.head);
    EXPECT_EQ(ring.head->previous, ring.head);
    RING_NODE* first = ring.head;
    ring.append(DEVORU(4, 5, 6));
    EXPECT_EQ(ring.head, first);
    EXPECT_EQ(first->next, first->previous);
    EXPECT_EQ(first->next->next, first);
    EXPECT_EQ(first->next->point->x, 4);
    ring.translate(DEVORU(1, 0, 0));
    EXPECT_TRUE(Same(ring.points(), {{2, 2, 3}, {5, 5, 6}}));
}

TEST(PointRing, FreeDeletesOnlyOwnedNodesAndABorrowedRingMovesWhatItViews)
{
    auto owned = Ring(Square(0, 0, 1));
    owned->append(DEVORU(0, 0, 0));
    owned->free();
    EXPECT_EQ(owned->head, nullptr);
    EXPECT_EQ(owned->count(), 0);

    SECTION_CONTOUR contour;
    for (const DEVORU& p : Square(0, 0, 1))
        contour.addPoint(p);
    CONTOUR_RING_VIEW view(contour);
    EXPECT_EQ(view.ring.borrowed, 1);
    EXPECT_EQ(view.ring.count(), 4);
    view.ring.translate(DEVORU(0, 0, 2));
    EXPECT_EQ(contour.point(2).z, 2);
    RING_NODE* head = view.ring.head;
    view.ring.free();
    EXPECT_EQ(view.ring.head, head);
    EXPECT_TRUE(Same(view.ring.points(), contour.points()));
}

TEST(ProjectOnto, AZeroDirectionIsReportedAndGivesTheZeroVector)
{
    const int output = DebugOutputSwitch.exchange(1);
    const int noBreak = DebugNoBreakSwitch.exchange(1);
    std::string printed;
    DEVORU zero(9, 9, 9), along(0, 0, 0);
    {
        polytest::TerminalCapture terminal;
        zero = ProjectOnto(DEVORU(0, 0, 0), DEVORU(1, 2, 3), "row 91");
        along = ProjectOnto(DEVORU(2, 0, 0), DEVORU(3, 4, 5), "row 92");
        // Two nodes at one point: the inside test reports its own label.
        auto doubled = Ring({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        IsInsideConvexRing(DEVORU(0.2, 0.2, 0), *doubled);
        printed = terminal.received;
    }
    DebugOutputSwitch = output;
    DebugNoBreakSwitch = noBreak;
    EXPECT_TRUE(Same(zero, DEVORU(0, 0, 0)));
    EXPECT_TRUE(Same(along, DEVORU(3, 0, 0)));
    EXPECT_EQ(printed, "( a | a ) == 0, row 91\n( a | a ) == 0, is inside\n");
}

TEST(ConvexRings, OverlappingSquaresMeetInTheirCommonSquare)
{
    auto a = Ring(Square(0, 0, 1)), b = Ring(Square(0.5, 0.5, 1));
    const std::unique_ptr<CROSSING_LIST> crossings = FindRingCrossings(*a, *b);
    EXPECT_EQ(crossings->count(), 2);
    for (const auto& [first, second] : {std::pair{a.get(), b.get()}, std::pair{b.get(), a.get()}}) {
        const std::unique_ptr<POINT_RING> common = IntersectConvexRings(*first, *second);
        EXPECT_EQ(common->borrowed, 0);
        EXPECT_EQ(Sorted(common->points()), Sorted(Square(0.5, 0.5, 0.5)));
        ExpectConvexLinks(*common);
    }
    // The inputs are left as they were.
    EXPECT_TRUE(Same(a->points(), Square(0, 0, 1)));
    EXPECT_TRUE(Same(b->points(), Square(0.5, 0.5, 1)));
}

TEST(ConvexRings, EqualRingsMeetInOneTurnOfTheirCorners)
{
    // Every corner is a crossing and lies inside the other ring: each is
    // taken once, whichever way the rings run.
    auto a = Ring(Square(-1, -1, 2));
    auto b = Ring({{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
    for (const POINT_RING* other : {a.get(), b.get()}) {
        const std::unique_ptr<POINT_RING> common = IntersectConvexRings(*a, *other);
        EXPECT_EQ(common->count(), 4);
        EXPECT_EQ(Sorted(common->points()), Sorted(Square(-1, -1, 2)));
    }
}

// The area of a plane ring in z = 0, either way round.
double Area(const std::vector<DEVORU>& p)
{
    double twice = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const DEVORU& a = p[i];
        const DEVORU& b = p[(i + 1) % p.size()];
        twice += a.x * b.y - a.y * b.x;
    }
    return std::fabs(twice) / 2;
}

// The common part of two counter-clockwise convex polygons, a clipped by
// each edge line of b.
std::vector<DEVORU> Clip(std::vector<DEVORU> a, const std::vector<DEVORU>& b)
{
    for (size_t i = 0; i < b.size() && !a.empty(); ++i) {
        const DEVORU& p = b[i];
        const DEVORU& q = b[(i + 1) % b.size()];
        auto side = [&](const DEVORU& x) { return (q.x - p.x) * (x.y - p.y) - (q.y - p.y) * (x.x - p.x); };
        std::vector<DEVORU> kept;
        for (size_t j = 0; j < a.size(); ++j) {
            const DEVORU& s = a[j];
            const DEVORU& e = a[(j + 1) % a.size()];
            const double ss = side(s), se = side(e);
            if (ss >= 0)
                kept.push_back(s);
            if ((ss >= 0) != (se >= 0))
                kept.push_back(s + (e - s) * (ss / (ss - se)));
        }
        a = kept;
    }
    return a;
}

// n corners of an ellipse-like convex polygon, counter-clockwise.
std::vector<DEVORU> RandomConvex(std::mt19937& g, int n)
{
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(2 * M_PI * u(g));
    std::sort(angles.begin(), angles.end());
    const double rx = 0.5 + u(g), ry = 0.5 + u(g), cx = u(g) * 2 - 1, cy = u(g) * 2 - 1;
    std::vector<DEVORU> out;
    for (double a : angles)
        out.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a), 0);
    return out;
}

TEST(ConvexRings, RandomRingsMeetInTheirClippedCommonPart)
{
    std::mt19937 g(376);
    for (int k = 0; k < 300; ++k) {
        const std::vector<DEVORU> pa = RandomConvex(g, 3 + k % 7), pb = RandomConvex(g, 3 + (k / 7) % 5);
        if (Area(pa) < 1e-3 || Area(pb) < 1e-3)
            continue;
        auto a = Ring(pa), b = Ring(pb);
        const std::unique_ptr<POINT_RING> common = IntersectConvexRings(*a, *b);
        const double expected = Area(Clip(pa, pb));
        EXPECT_NEAR(Area(common->points()), expected, 1e-6 * (1 + expected)) << k;
        if (!common->borrowed && common->count() >= 3)
            ExpectConvexLinks(*common);
        // The same rings in an upright plane (x-z), where the crossings are
        // solved in another coordinate plane.
        auto upright = [](std::vector<DEVORU> p) {
            for (DEVORU& v : p)
                v = DEVORU(v.x, 0.25 * v.x, v.y);
            return p;
        };
        auto ua = Ring(upright(pa)), ub = Ring(upright(pb));
        std::vector<DEVORU> flat = IntersectConvexRings(*ua, *ub)->points();
        for (DEVORU& v : flat)
            v = DEVORU(v.x, v.z, 0);
        EXPECT_NEAR(Area(flat), expected, 1e-6 * (1 + expected)) << k;
    }
}

TEST(ConvexRings, ARingInsideTheOtherIsViewedAndRingsApartGiveNothing)
{
    auto outer = Ring(Square(0, 0, 4)), inner = Ring(Square(1, 1, 1)), far = Ring(Square(10, 10, 1));
    for (const auto& [first, second] : {std::pair{outer.get(), inner.get()}, std::pair{inner.get(), outer.get()}}) {
        const std::unique_ptr<POINT_RING> common = IntersectConvexRings(*first, *second);
        EXPECT_EQ(common->borrowed, 1);
        EXPECT_EQ(common->head, inner->head);
    }
    const std::unique_ptr<POINT_RING> none = IntersectConvexRings(*outer, *far);
    EXPECT_EQ(none->borrowed, 0);
    EXPECT_EQ(none->head, nullptr);
    POINT_RING single;
    single.append(DEVORU(1, 1, 0));
    EXPECT_EQ(IntersectConvexRings(*outer, single)->head, nullptr);
}

TEST(ConvexRings, AnEdgeCrossesByItsParameterNotItsLength)
{
    // A first edge from (0, -1) along +y of the given length meets the
    // second edge on y = 0 at the parameter end.
    const struct {
        double length, end;
        int crosses;
    } cases[] = {
        {1, 1, 1},           // ends on the other edge
        {1, 1.00002, 0},     // ends 0.00002 short of it
        {10, 1.000002, 1},   // on a longer edge the same distance is a smaller parameter
        {1, -0.000005, 1},   // starts just past it
        {1, -0.00002, 0},
    };
    for (const auto& c : cases) {
        const double start = -c.end * c.length;
        auto a = Ring({{0, start, 0}, {0, start + c.length, 0}});
        auto b = Ring({{-1, 0, 0}, {1, 0, 0}});
        RING_CROSSING* crossing = nullptr;
        EXPECT_EQ(CrossRingEdges(a->head, b->head, crossing), c.crosses) << c.length << " " << c.end;
        if (crossing) {
            EXPECT_NEAR(crossing->position, c.end, 1e-9);
            EXPECT_NEAR(crossing->point.y, 0, 1e-9);
            EXPECT_EQ(crossing->edgeA, a->head);
            EXPECT_EQ(crossing->edgeB, b->head);
            delete crossing;
        }
    }
    // Parallel edges and edges crossing only in a plane other than x-y.
    auto a = Ring({{0, 0, 0}, {1, 0, 0}}), b = Ring({{0, 1, 0}, {1, 1, 0}});
    RING_CROSSING* crossing = nullptr;
    EXPECT_EQ(CrossRingEdges(a->head, b->head, crossing), 0);
    auto upright = Ring({{0, 0, -1}, {0, 0, 1}}), across = Ring({{0, -1, 0}, {0, 1, 0}});
    ASSERT_EQ(CrossRingEdges(upright->head, across->head, crossing), 1);
    EXPECT_NEAR(crossing->position, 0.5, 1e-12);
    delete crossing;
}

TEST(ConvexRings, CrossingsNearALaterOneAreDropped)
{
    CROSSING_LIST list;
    for (double x : {0.0, 0.000005, 1.0, 0.0}) {
        auto* c = new RING_CROSSING;
        c->point = DEVORU(x, 0, 0);
        list.pushFront(c);
    }
    // Front to back 0, 1, 0.000005, 0: the first 0 and 0.000005 go.
    DropNearCrossings(list);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.head->point.x, 1);
    EXPECT_EQ(list.head->next->point.x, 0);
    list.remove(nullptr);
    list.remove(list.head);
    EXPECT_EQ(list.count(), 1);
}

TEST(ConvexRings, InsideTakesTheBorderAndNeedsThreeNodes)
{
    auto square = Ring(Square(0, 0, 2));
    auto reversed = Ring({{0, 2, 0}, {2, 2, 0}, {2, 0, 0}, {0, 0, 0}});
    const struct {
        DEVORU point;
        int inside;
    } cases[] = {{{1, 1, 0}, 1}, {{1, 0, 0}, 1}, {{2, 2, 0}, 1}, {{0, 0, 0}, 1}, {{3, 1, 0}, 0}, {{1, -0.01, 0}, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsInsideConvexRing(c.point, *square), c.inside) << c.point.x << " " << c.point.y;
        EXPECT_EQ(IsInsideConvexRing(c.point, *reversed), c.inside) << c.point.x << " " << c.point.y;
    }
    auto two = Ring({{0, 0, 0}, {2, 0, 0}});
    EXPECT_EQ(IsInsideConvexRing(DEVORU(1, 0, 0), *two), 0);
    EXPECT_EQ(IsInsideConvexRing(DEVORU(0, 0, 0), *two), 0);
}

TEST(ConvexRings, WrappingKeepsTheHullInOrder)
{
    // The corners out of order, an inner point between them.
    auto ring = Ring({{0, 0, 0}, {2, 2, 0}, {1, 1, 0}, {2, 0, 0}, {0, 2, 0}});
    ring->head = WrapConvexRing(ring->head, DEVORU(0, 0, 1));
    EXPECT_EQ(Sorted(ring->points()), Sorted(Square(0, 0, 2)));
    ExpectConvexLinks(*ring);
    // Starting at the inner point, the first edge starts at a corner.
    auto inner = Ring({{1, 1, 0}, {0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    inner->head = WrapConvexRing(inner->head, DEVORU(0, 0, 1));
    EXPECT_EQ(Sorted(inner->points()), Sorted(Square(0, 0, 2)));
    // Corners given twice: one turn round them, repeats only side by side.
    auto twice = Ring({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    twice->head = WrapConvexRing(twice->head, DEVORU(0, 0, 1));
    std::vector<DEVORU> corners;
    for (const DEVORU& p : twice->points())
        if (corners.empty() || !Same(p, corners.back()))
            corners.push_back(p);
    if (corners.size() > 1 && Same(corners.front(), corners.back()))
        corners.pop_back();
    EXPECT_EQ(Sorted(corners), Sorted(Square(0, 0, 2)));
    // A normal with no direction: no first edge in one turn, the ring is
    // answered unchanged.
    auto unchanged = Ring(Square(0, 0, 1));
    RING_NODE* head = unchanged->head;
    EXPECT_EQ(WrapConvexRing(head, DEVORU(NAN, 0, 0)), head);
    EXPECT_TRUE(Same(unchanged->points(), Square(0, 0, 1)));
    EXPECT_EQ(WrapConvexRing(nullptr, DEVORU(0, 0, 1)), nullptr);
}

TEST(ConvexRings, TheNormalComesFromTheFirstCornerOffALine)
{
    // a's head lies on the line of its neighbours: the next corner gives
    // the normal and the common part is still found.
    auto a = Ring({{0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    auto b = Ring(Square(0.5, 0.5, 1));
    const std::unique_ptr<POINT_RING> common = IntersectConvexRings(*a, *b);
    EXPECT_EQ(Sorted(common->points()), Sorted(Square(0.5, 0.5, 0.5)));
    // Every corner of a on one line: no normal, an empty ring.
    auto flat = Ring({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    auto crossingIt = Ring({{0.5, -1, 0}, {1.5, 1, 0}, {0.5, 1, 0}});
    const std::unique_ptr<CROSSING_LIST> crossings = FindRingCrossings(*flat, *crossingIt);
    EXPECT_GE(crossings->count(), 2);
    const std::unique_ptr<POINT_RING> none = BuildRingIntersection(*flat, *crossingIt, *crossings);
    EXPECT_EQ(none->head, nullptr);
}

}  // namespace point_rings_test
