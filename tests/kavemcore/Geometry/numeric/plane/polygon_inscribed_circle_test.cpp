#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/PlanePrimitives.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/plane/PolygonInscribedCircle2D.h"
#include "SmallStackThread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace polygon_inscribed_circle_test {

typedef std::vector<DEVORU2> Polygon;

// The distance from p to the nearest edge of the polygon.
double BoundaryDistance(const Polygon& polygon, const DEVORU2& p)
{
    double best = 1e300;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i)
        best = std::fmin(best, abs(SegmentClosestPoint2D(SEGMENT2{polygon[i], polygon[(i + 1) % n]}, p) - p));
    return best;
}

// The largest boundary distance over a grid of inside points of spacing h:
// the true radius lies between it and it + h.
double GridRadius(const Polygon& polygon, double h)
{
    BOX2 box;
    BoundingBox2D(box, polygon.data(), static_cast<int>(polygon.size()));
    double best = 0;
    for (double x = box.minX; x <= box.maxX; x += h)
        for (double y = box.minY; y <= box.maxY; y += h)
            if (PointInPolygon2D(DEVORU2(x, y), polygon.data(), static_cast<int>(polygon.size())))
                best = std::fmax(best, BoundaryDistance(polygon, DEVORU2(x, y)));
    return best;
}

// A star-shaped (so simple) polygon with radii wobbling around 1.
Polygon Star(int n, int lobes, double depth, double turn)
{
    Polygon p;
    for (int i = 0; i < n; ++i) {
        const double t = turn + 2 * std::numbers::pi * i / n;
        const double r = 1 + depth * std::sin(lobes * t) + 0.3 * depth * std::cos((2 * lobes + 1) * t);
        p.emplace_back(r * std::cos(t), r * std::sin(t));
    }
    return p;
}

TEST(InscribedCircleHelpers, CornerCircleAndSegmentProjection)
{
    // The corner of y >= 0 and x >= 0 at the origin, and x + y <= 2: the
    // incircle of the triangle (0, 0), (2, 0), (0, 2).
    const LINE2 bottom(DEVORU2(0, -1), 0), left(DEVORU2(-1, 0), 0);
    const LINE2 slant(DEVORU2(std::sqrt(0.5), std::sqrt(0.5)), -std::sqrt(2.0));
    const CIRCLE2 c = CircleInCornerTouchingLine2D(DEVORU2(0, 0), bottom, left, slant);
    ASSERT_TRUE(c.valid);
    EXPECT_NEAR(c.radius, 2 - std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(c.centre.x, c.radius, 1e-12);
    EXPECT_NEAR(c.centre.y, c.radius, 1e-12);
    EXPECT_FALSE(CircleInCornerTouchingLine2D(DEVORU2(0, 0), bottom, left, bottom).valid);

    const DEVORU2 a(0, 0), b(2, 0);
    EXPECT_FALSE(IsProjectionOutsideSegment2D(a, b, DEVORU2(0, 5)));
    EXPECT_FALSE(IsProjectionOutsideSegment2D(a, b, DEVORU2(2, -1)));
    EXPECT_TRUE(IsProjectionOutsideSegment2D(a, b, DEVORU2(-1e-9, 1)));
    EXPECT_TRUE(IsProjectionOutsideSegment2D(a, b, DEVORU2(2.5, 0)));
}

struct KnownPolygon {
    const char* name;
    Polygon points;
    double radius;
};

TEST(LargestInscribedCircle, KnownPolygons)
{
    const KnownPolygon cases[] = {
        {"Square", {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2)}, 1},
        // Arms of widths 2 and 1: the wide arm holds a circle of half its
        // width, which also touches the reflex vertex.
        {"LWideAndNarrowArms", {DEVORU2(0, 0), DEVORU2(6, 0), DEVORU2(6, 2), DEVORU2(1, 2), DEVORU2(1, 6), DEVORU2(0, 6)}, 1},
        // Equal arms of width 1: the corner circle through the reflex vertex
        // is larger than half the width.
        {"LEqualArms", {DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(4, 1), DEVORU2(1, 1), DEVORU2(1, 4), DEVORU2(0, 4)}, 2 - std::sqrt(2.0)},
        {"Triangle345", {DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(0, 3)}, 1},
        {"Rectangle", {DEVORU2(0, 0), DEVORU2(10, 0), DEVORU2(10, 3), DEVORU2(0, 3)}, 1.5},
    };
    for (const KnownPolygon& k : cases) {
        SCOPED_TRACE(k.name);
        const CIRCLE2 c = LargestInscribedCircle2D(k.points.data(), static_cast<int>(k.points.size()));
        ASSERT_TRUE(c.valid);
        EXPECT_NEAR(c.radius, k.radius, 1e-9);
        EXPECT_NEAR(BoundaryDistance(k.points, c.centre), c.radius, 1e-9);
    }
    const Polygon square = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2)};
    const CIRCLE2 c = LargestInscribedCircle2D(square.data(), 4);
    EXPECT_NEAR(c.centre.x, 1, 1e-12);
    EXPECT_NEAR(c.centre.y, 1, 1e-12);
}

// Non-convex star polygons: the circle touches the boundary at its radius,
// lies inside, and matches the best centre of a fine grid.
TEST(LargestInscribedCircle, StarPolygonsMatchAGridSearch)
{
    for (int lobes : {2, 3, 5}) {
        for (double depth : {0.2, 0.45}) {
            SCOPED_TRACE(testing::Message() << lobes << " lobes, depth " << depth);
            const Polygon p = Star(60, lobes, depth, 0.1 * lobes);
            const CIRCLE2 c = LargestInscribedCircle2D(p.data(), 60);
            ASSERT_TRUE(c.valid);
            EXPECT_TRUE(PointInPolygon2D(c.centre, p.data(), 60));
            EXPECT_NEAR(BoundaryDistance(p, c.centre), c.radius, 1e-9);
            const double h = 0.01;
            const double grid = GridRadius(p, h);
            EXPECT_GE(c.radius, grid - 1e-9);
            EXPECT_LE(c.radius, grid + h);
        }
    }
}

// A comb of teeth of different widths on a bar, and a U: many reflex
// vertices and chains that end in them.
TEST(LargestInscribedCircle, CombsMatchAGridSearch)
{
    Polygon comb = {DEVORU2(0, 0), DEVORU2(9, 0)};
    const double widths[] = {0.8, 1.3, 0.5, 1.9};
    double x = 9;
    for (double w : widths) {
        comb.emplace_back(x, 1);
        comb.emplace_back(x, 4);
        comb.emplace_back(x - w, 4);
        comb.emplace_back(x - w, 1);
        x -= w + 0.7;
    }
    comb.emplace_back(x, 1);
    comb.emplace_back(x, 3);
    comb.emplace_back(0, 3);
    const Polygon u{DEVORU2(0, 0), DEVORU2(5, 0), DEVORU2(5, 4), DEVORU2(4, 4),
                       DEVORU2(3.5, 1.2), DEVORU2(1.5, 1.2), DEVORU2(1, 4), DEVORU2(0, 4)};
    for (const Polygon* p : {static_cast<const Polygon*>(&comb), &u}) {
        const int n = static_cast<int>(p->size());
        ASSERT_GT(PolygonArea2D(p->data(), n), 0);
        const CIRCLE2 c = LargestInscribedCircle2D(p->data(), n);
        ASSERT_TRUE(c.valid) << n;
        EXPECT_NEAR(BoundaryDistance(*p, c.centre), c.radius, 1e-9);
        const double grid = GridRadius(*p, 0.02);
        EXPECT_GE(c.radius, grid - 1e-9) << n;
        EXPECT_LE(c.radius, grid + 0.02) << n;
    }
}

TEST(LargestInscribedCircle, DegenerateInputIsNotFound)
{
    const KnownPolygon cases[] = {
        {"Clockwise", {DEVORU2(0, 0), DEVORU2(0, 2), DEVORU2(2, 2), DEVORU2(2, 0)}, 0},
        {"Needle", {DEVORU2(0, 0), DEVORU2(1, 1), DEVORU2(0.5, 0.5 + 1e-10)}, 0},
        {"RepeatedVertex", {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2)}, 0},
        {"TwoPoints", {DEVORU2(0, 0), DEVORU2(2, 0)}, 0},
    };
    for (const KnownPolygon& k : cases) {
        SCOPED_TRACE(k.name);
        const CIRCLE2 c = LargestInscribedCircle2D(k.points.data(), static_cast<int>(k.points.size()));
        EXPECT_FALSE(c.valid);
    }
}

// A contour of 20000 vertices divides its chain of sites thousands of
// levels deep; the search must not need a call stack of that depth: it runs
// on a thread of 128 KiB.
TEST(LargestInscribedCircle, LongContourOnASmallStack)
{
    const Polygon p = Star(20000, 3, 0.05, 0);
    CIRCLE2 circle = InvalidCircle2();
    ASSERT_TRUE(RunOnSmallStack(128 * 1024, [&] { circle = LargestInscribedCircle2D(p.data(), 20000); }));
    ASSERT_TRUE(circle.valid);
    EXPECT_NEAR(BoundaryDistance(p, circle.centre), circle.radius, 1e-9);
    EXPECT_GT(circle.radius, 0.9);
}

} // namespace polygon_inscribed_circle_test
