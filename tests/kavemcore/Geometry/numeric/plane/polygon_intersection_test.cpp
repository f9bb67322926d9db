/*
 * Checks the intersection of two polygon rings, where a counter-clockwise ring stands for its
 * inside and a clockwise one for its outside, so that intersecting with a reversed ring cuts a
 * hole. Results are judged by the number of rings, their summed signed area and the position of
 * their vertices, and for wavy stars by a count of grid points. The tests of degenerate and
 * self-crossing input first put a stale polygon into the output list, so that a routine which
 * forgets to clear it is noticed. An empty overlap counts as success with no polygons, while
 * crossings that cannot be paired count as failure.
 */
#include "Geometry/base/PlanePrimitives.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/plane/PolygonIntersection2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace polygon_intersection_test {

typedef std::vector<DEVORU2> Ring;

// The sign is kept: a hole ring comes out negative, so adding up the rings of a result subtracts
// its holes.
double RingArea(const DEVORU2_BUFFER& p) { return PolygonArea2D(p.data, static_cast<int>(p.count)); }

// The vertex order is kept, so a shifted hole is still a hole.
Ring Shifted(const Ring& ring, double dx, double dy)
{
    Ring out;
    for (const DEVORU2& p : ring)
        out.emplace_back(p.x + dx, p.y + dy);
    return out;
}

// A polygon of one point at the end of the list, for a routine to clear.
DEVORU2* AppendStale(POLYGON2_LIST& out)
{
    // Emptying the buffer first leaves it with exactly one point. The returned pointer leads into
    // the list's storage, so callers write through it at once.
    DEVORU2_BUFFER* polygon = out.appendNew();
    polygon->setCount(0);
    return polygon->appendNew();
}

// Turns a counter-clockwise ring into a clockwise one, that is a region into a hole, and back.
Ring Reversed(const Ring& ring) { return Ring(ring.rbegin(), ring.rend()); }

const Ring lShape = {DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(4, 1), DEVORU2(1, 1), DEVORU2(1, 4), DEVORU2(0, 4)};
// A U opening upwards, and a bar with a dent across both prongs.
const Ring uShape = {DEVORU2(0, 0), DEVORU2(3, 0), DEVORU2(3, 3), DEVORU2(2, 3),
                     DEVORU2(2, 1), DEVORU2(1, 1), DEVORU2(1, 3), DEVORU2(0, 3)};
// The upper edge dips to 2.4 at x = 1.5. Over each prong of the U it lies 0.46 to 0.42 above the
// lower edge, a mean of 0.44, so the two overlaps add up to 0.88.
const Ring dentedBar = {DEVORU2(-1, 2), DEVORU2(4, 2), DEVORU2(4, 2.5), DEVORU2(1.5, 2.4), DEVORU2(-1, 2.5)};

struct Expected {
    const char* name;
    Ring a, b;
    // The number of rings expected, hole rings included: a square with a hole strictly inside
    // counts as 2.
    int polygons;
    double area; // summed signed area of the result
};

// Every point of every result polygon lies in (or on) both inputs' regions
// (a clockwise input's region is its outside).
void ExpectInsideBoth(const POLYGON2_LIST& out, const Ring& a, const Ring& b)
{
    auto inRegion = [](const Ring& r, const DEVORU2& p) {
        const bool inRing = PointInPolygon2D(p, r.data(), static_cast<int>(r.size()));
        if (PolygonArea2D(r.data(), static_cast<int>(r.size())) > 0)
            return inRing;
        return true; // on or outside a hole's ring: points of its ring itself count too
    };
    for (uint32_t k = 0; k < out.count; ++k)
        for (uint32_t m = 0; m < out.data[k].count; ++m) {
            EXPECT_TRUE(inRegion(a, out.data[k].data[m])) << k << " " << m;
            EXPECT_TRUE(inRegion(b, out.data[k].data[m])) << k << " " << m;
        }
}

TEST(IntersectPolygons, RegionsAndHoles)
{
    const Ring square02 = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2)};
    const Ring big = {DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(4, 4), DEVORU2(0, 4)};
    const Ring innerHole = Reversed({DEVORU2(1, 1), DEVORU2(2, 1), DEVORU2(2, 2), DEVORU2(1, 2)});
    const Ring crossingHole = Reversed({DEVORU2(2, 1), DEVORU2(6, 1), DEVORU2(6, 3), DEVORU2(2, 3)});
    // The overlap of the two Ls is two strips of 3.5 by 0.5 sharing a square of side 0.5: 1.75 +
    // 1.75 - 0.25 = 3.25. Swapped pairs must give the same result, as the order of the inputs does
    // not matter.
    const Expected cases[] = {
        {"ConvexSquares", square02, Shifted(square02, 1, 1), 1, 1},
        {"LShapesCrossingTwice", lShape, Shifted(lShape, 0.5, 0.5), 1, 3.25},
        {"LShapesSwapped", Shifted(lShape, 0.5, 0.5), lShape, 1, 3.25},
        {"HoleInside", big, innerHole, 2, 16 - 1},
        {"HoleFirst", innerHole, big, 2, 16 - 1},
        {"HoleAcrossTheEdge", big, crossingHole, 1, 16 - 4},
        {"UAndBarFourCrossings", uShape, dentedBar, 2, 0.88},
        {"BarAndU", dentedBar, uShape, 2, 0.88},
        {"LInsideL", lShape, Shifted(Ring{DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 0.5), DEVORU2(0.5, 0.5), DEVORU2(0.5, 2), DEVORU2(0, 2)}, 0.2, 0.2), 1, 1.75},
        {"DisjointLs", lShape, Shifted(lShape, 10, 0), 0, 0},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        POLYGON2_LIST out;
        // Success is asked of the disjoint pair too: no overlap is an answer, not an error.
        ASSERT_TRUE(IntersectPolygons2D(c.a.data(), static_cast<int>(c.a.size()), c.b.data(),
                                        static_cast<int>(c.b.size()), out));
        ASSERT_EQ(static_cast<int>(out.count), c.polygons);
        double area = 0;
        for (uint32_t k = 0; k < out.count; ++k)
            area += RingArea(out.data[k]);
        EXPECT_NEAR(area, c.area, 1e-12);
        ExpectInsideBoth(out, c.a, c.b);
    }
}

// A star-shaped (so simple) polygon with wobbling radii about centre.
Ring Star(int n, int lobes, double depth, double turn, const DEVORU2& centre)
{
    Ring p;
    for (int i = 0; i < n; ++i) {
        const double t = turn + 6.283185307179586 * i / n;
        // With depth below 1 the radius stays positive, and the angles increase, so the ring
        // cannot cross itself.
        const double r = 1 + depth * std::sin(lobes * t);
        p.emplace_back(centre.x + r * std::cos(t), centre.y + r * std::sin(t));
    }
    return p;
}

// Two non-convex stars crossing many times, and one as a hole: the summed
// area of the result matches a count of grid points in both regions.
TEST(IntersectPolygons, StarsMatchAGridCount)
{
    const Ring a = Star(40, 5, 0.3, 0, DEVORU2(0, 0));
    const Ring b = Star(36, 3, 0.35, 0.2, DEVORU2(0.6, 0.3));
    // Each grid point stands for a cell of h * h = 0.000025, so the tolerance of 0.01 below allows
    // for 400 miscounted points along the boundary.
    const double h = 0.005;
    for (bool hole : {false, true}) {
        SCOPED_TRACE(hole ? "hole" : "region");
        const Ring bb = hole ? Reversed(b) : b;
        POLYGON2_LIST out;
        ASSERT_TRUE(IntersectPolygons2D(a.data(), 40, bb.data(), 36, out));
        EXPECT_GE(out.count, 1u);
        double area = 0;
        for (uint32_t k = 0; k < out.count; ++k) {
            // Holds for the hole as well: its ring crosses the outline of a, so it is merged into
            // the result's outer rings and does not come back as a ring of its own.
            EXPECT_GT(RingArea(out.data[k]), 0);
            area += RingArea(out.data[k]);
        }
        int count = 0;
        for (double x = -1.5; x < 2.2; x += h)
            for (double y = -1.5; y < 2; y += h) {
                const DEVORU2 p(x, y);
                const bool inA = PointInPolygon2D(p, a.data(), 40);
                // Tested against b in its original order and negated for the hole, so the count
                // does not depend on how a clockwise ring is treated.
                const bool inB = PointInPolygon2D(p, b.data(), 36);
                count += inA && (hole ? !inB : inB);
            }
        EXPECT_NEAR(area, count * h * h, 0.01);
    }
}

TEST(IntersectPolygons, ConvexPairGivesTheOverlapSquare)
{
    const Ring a = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2)};
    const Ring b = Shifted(a, 1, 1);
    POLYGON2_LIST out;
    ASSERT_TRUE(IntersectPolygons2D(a.data(), 4, b.data(), 4, out));
    ASSERT_EQ(out.count, 1u);
    const DEVORU2_BUFFER& p = out.data[0];
    ASSERT_EQ(p.count, 4u);
    // The corner a ring starts at is left open. Four vertices among which four different corners
    // are found means that each occurs once.
    for (const DEVORU2 corner : {DEVORU2(1, 1), DEVORU2(2, 1), DEVORU2(2, 2), DEVORU2(1, 2)})
        EXPECT_NE(std::find(p.data, p.data + 4, corner), p.data + 4);
}

// The hole strictly inside the square comes back as itself (clockwise),
// beside the square.
TEST(IntersectPolygons, HoleInsideGivesBothRings)
{
    const Ring big = {DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(4, 4), DEVORU2(0, 4)};
    const Ring hole = Reversed({DEVORU2(1, 1), DEVORU2(2, 1), DEVORU2(2, 2), DEVORU2(1, 2)});
    POLYGON2_LIST out;
    ASSERT_TRUE(IntersectPolygons2D(big.data(), 4, hole.data(), 4, out));
    ASSERT_EQ(out.count, 2u);
    // The order is part of the check: the hole comes first with its negative area, then the
    // square.
    EXPECT_DOUBLE_EQ(RingArea(out.data[0]), -1);
    EXPECT_DOUBLE_EQ(RingArea(out.data[1]), 16);
}

TEST(IntersectPolygons, DegenerateInputGivesNothing)
{
    const Ring square = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2)};
    const Ring twoPoints = {DEVORU2(0, 0), DEVORU2(1, 1)};
    const Ring flat = {DEVORU2(0, 0), DEVORU2(1, 1), DEVORU2(2, 2), DEVORU2(3, 3)};
    const Ring repeated = {DEVORU2(1, 1), DEVORU2(1, 1), DEVORU2(1, 1), DEVORU2(5, 5)};
    for (const Ring* r : {&twoPoints, &flat, &repeated}) {
        POLYGON2_LIST out;
        *AppendStale(out) = DEVORU2(9, 9);
        // The first call has the stale polygon to clear. The second repeats the check with the
        // inputs swapped.
        EXPECT_TRUE(IntersectPolygons2D(square.data(), 4, r->data(), static_cast<int>(r->size()), out));
        EXPECT_EQ(out.count, 0u);
        EXPECT_TRUE(IntersectPolygons2D(r->data(), static_cast<int>(r->size()), square.data(), 4, out));
        EXPECT_EQ(out.count, 0u);
    }
}

// A self-crossing (bow-tie) polygon as the smaller input: its crossings
// with the bar do not alternate.
TEST(IntersectPolygons, NonAlternatingCrossingsFail)
{
    const Ring bar = {DEVORU2(-1, 0.2), DEVORU2(4, 0.2), DEVORU2(4, 0.4), DEVORU2(1, 0.35), DEVORU2(-1, 0.4)};
    const Ring bowTie = {DEVORU2(0, 0), DEVORU2(1.5, 1.5), DEVORU2(1.5, 0), DEVORU2(0, 1)};
    POLYGON2_LIST out;
    *AppendStale(out) = DEVORU2(9, 9);
    // A failed call must leave an empty list as well, not the stale polygon or a half-built
    // result.
    EXPECT_FALSE(IntersectPolygons2D(bar.data(), 5, bowTie.data(), 4, out));
    EXPECT_EQ(out.count, 0u);
}

} // namespace polygon_intersection_test
