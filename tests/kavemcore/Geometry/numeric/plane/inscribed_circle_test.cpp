/*
 * Runs three ways of finding the largest circle inside a convex polygon over the same inputs and
 * expects them to agree with known answers, with a search over triples of edge lines, and on which
 * polygons to refuse. The METHODS table gives the three a common signature, so a new method joins
 * the shared tests by adding a row. The edge lines and the tangent events are also tested on their
 * own. A line's value at a point is its signed distance, negative inside the polygon.
 */
#include "Geometry/numeric/plane/InscribedCircle2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace inscribed_circle_test {

typedef std::vector<DEVORU2> Polygon;

// Adapts the raw form, which takes the count first and writes through references, to the signature
// used in METHODS. Its return value becomes the valid flag.
CIRCLE2 raw(const DEVORU2* points, int n)
{
    CIRCLE2 circle{-1, DEVORU2(7, 7), 0};
    circle.valid = InscribedCircleOfConvexPolygonRaw2D(n, points, circle.centre, circle.radius);
    return circle;
}

struct Method {
    const char* name;
    CIRCLE2 (*run)(const DEVORU2*, int);
};

const Method METHODS[] = {
    {"elimination", InscribedCircleOfConvexPolygon2D},
    {"raw elimination", raw},
    {"search", InscribedCircleOfPolygonBySearch2D},
};

// The largest circle touching three of the lines that lies inside all.
double bruteForceRadius(const Polygon& polygon)
{
    LINE2_ARRAY lines;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot be
    // used in a function that returns double.
    EXPECT_TRUE(PolygonEdgeLines2D(polygon.data(), static_cast<int>(polygon.size()), lines));
    double best = -1;
    for (int i = 0; i < lines.count; ++i)
        for (int j = i + 1; j < lines.count; ++j)
            for (int k = j + 1; k < lines.count; ++k) {
                DEVORU2 centre;
                // The centre has the same signed distance to all three lines. Triples without a
                // single such point, for instance with two lines of equal normal, are skipped.
                if (!EqualValuePoint2D(lines.data[i], lines.data[j], lines.data[k], centre))
                    continue;
                const double r = -LineValue2D(lines.data[i], centre);
                // A circle of radius r stays inside when its centre is at least r behind every
                // line. The slack lets the three touched lines pass despite rounding.
                bool inside = true;
                for (int m = 0; m < lines.count && inside; ++m)
                    inside = LineValue2D(lines.data[m], centre) <= -r + 1e-9;
                if (inside)
                    best = std::max(best, r);
            }
    return best;
}

// A strictly convex counter-clockwise polygon: points of an ellipse at
// sorted random angles.
Polygon ellipsePolygon(unsigned seed, int n)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> angle(0, 2 * M_PI);
    std::vector<double> angles(static_cast<size_t>(n));
    for (double& a : angles)
        a = angle(random);
    // Ascending angles make the ring counter-clockwise and keep its edges from crossing. The
    // standard leaves the distribution's exact numbers to the library, so the polygon may differ
    // between platforms and its radius has to be computed.
    std::sort(angles.begin(), angles.end());
    Polygon polygon;
    for (double a : angles)
        polygon.emplace_back(3 + 4 * std::cos(a), -1 + 1.5 * std::sin(a));
    return polygon;
}

TEST(InscribedCircle, KnownPolygonsByEveryMethod)
{
    const double r3 = std::sqrt(3.0);
    struct Case {
        const char* name;
        Polygon polygon;
        double radius;
        DEVORU2 centre;
        bool centreAlongX;  // only y is fixed: any place on the middle line
    };
    const Case cases[] = {
        {"square", {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2)}, 1, DEVORU2(1, 1), false},
        {"equilateral", {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(1, r3)}, r3 / 3, DEVORU2(1, r3 / 3), false},
        {"long rectangle", {DEVORU2(0, 0), DEVORU2(10, 0), DEVORU2(10, 2), DEVORU2(0, 2)}, 1, DEVORU2(5, 1), true},
        {"hexagon",
         {DEVORU2(1, 0), DEVORU2(0.5, r3 / 2), DEVORU2(-0.5, r3 / 2), DEVORU2(-1, 0), DEVORU2(-0.5, -r3 / 2),
          DEVORU2(0.5, -r3 / 2)},
         r3 / 2,
         DEVORU2(0, 0),
         false},
    };
    for (const Case& c : cases)
        for (const Method& m : METHODS) {
            SCOPED_TRACE(std::string(c.name) + " by " + m.name);
            const CIRCLE2 circle = m.run(c.polygon.data(), static_cast<int>(c.polygon.size()));
            ASSERT_TRUE(circle.valid);
            EXPECT_NEAR(circle.radius, c.radius, 1e-12);
            EXPECT_NEAR(circle.centre.y, c.centre.y, 1e-12);
            // A circle of radius 1 fits the 10 by 2 rectangle with its centre anywhere from x = 1
            // to x = 9, and the methods may choose different places.
            if (c.centreAlongX) {
                EXPECT_GE(circle.centre.x, 1 - 1e-12);
                EXPECT_LE(circle.centre.x, 9 + 1e-12);
            } else {
                EXPECT_NEAR(circle.centre.x, c.centre.x, 1e-12);
            }
        }
}

TEST(InscribedCircle, IrregularPolygonsMatchTheBestTripleOfEdges)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // The sizes run from 4 corners (seed 9) to 12 (seed 8).
        const Polygon polygon = ellipsePolygon(seed, 4 + static_cast<int>(seed % 9));
        const double expected = bruteForceRadius(polygon);
        LINE2_ARRAY lines;
        ASSERT_TRUE(PolygonEdgeLines2D(polygon.data(), static_cast<int>(polygon.size()), lines));
        for (const Method& m : METHODS) {
            SCOPED_TRACE(std::string(m.name) + " seed " + std::to_string(seed));
            const CIRCLE2 circle = m.run(polygon.data(), static_cast<int>(polygon.size()));
            ASSERT_TRUE(circle.valid);
            EXPECT_NEAR(circle.radius, expected, 1e-9);
            // A matching radius alone would not show a misplaced centre, so the circle is also
            // held against each edge line.
            for (int j = 0; j < lines.count; ++j)
                EXPECT_LE(LineValue2D(lines.data[j], circle.centre), -circle.radius + 1e-9);
        }
    }
}

TEST(InscribedCircle, NotFound)
{
    struct Case {
        const char* name;
        Polygon polygon;
    };
    // The clockwise polygon must stay first: the check of the raw form below picks it by index.
    const Case cases[] = {
        {"clockwise", {DEVORU2(0, 0), DEVORU2(0, 2), DEVORU2(2, 2), DEVORU2(2, 0)}},
        {"edge of zero length", {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2)}},
        {"collinear edges", {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2)}},
        {"reflex corner", {DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(4, 4), DEVORU2(2, 1), DEVORU2(0, 4)}},
        {"two points", {DEVORU2(0, 0), DEVORU2(2, 0)}},
    };
    for (const Case& c : cases)
        for (const Method& m : METHODS) {
            SCOPED_TRACE(std::string(c.name) + " by " + m.name);
            const CIRCLE2 circle = m.run(c.polygon.data(), static_cast<int>(c.polygon.size()));
            EXPECT_FALSE(circle.valid);
        }
    // The raw form leaves its outputs alone.
    const Polygon clockwise = cases[0].polygon;
    // Called directly rather than through the adapter, so that the values set here can be seen to
    // survive the refusal.
    DEVORU2 centre(7, 7);
    double radius = -1;
    EXPECT_FALSE(InscribedCircleOfConvexPolygonRaw2D(4, clockwise.data(), centre, radius));
    EXPECT_EQ(centre.x, 7);
    EXPECT_EQ(radius, -1);
}

TEST(PolygonEdgeLines, OutwardUnitNormalsThroughTheFartherEnd)
{
    const DEVORU2 triangle[3] = {DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(0, 3)};
    LINE2_ARRAY lines;
    ASSERT_TRUE(PolygonEdgeLines2D(triangle, 3, lines));
    ASSERT_EQ(lines.count, 3);
    EXPECT_DOUBLE_EQ(lines.data[0].normal.x, 0);
    EXPECT_DOUBLE_EQ(lines.data[0].normal.y, -1);
    // The edge from (4, 0) to (0, 3) has direction (-4, 3) and length 5, hence the outward normal
    // (0.6, 0.8). At either end 0.6 x + 0.8 y = 2.4, so c is -2.4.
    EXPECT_DOUBLE_EQ(lines.data[1].normal.x, 0.6);
    EXPECT_DOUBLE_EQ(lines.data[1].normal.y, 0.8);
    EXPECT_DOUBLE_EQ(lines.data[1].c, -2.4);
    EXPECT_LT(LineValue2D(lines.data[2], DEVORU2(1, 1)), 0);
}

TEST(TangentEvent, CircleOfThreeLinesAndSingularSystems)
{
    // Lines x <= 2, y >= 0 and x >= 0 of a strip: the circle touching the
    // three has radius 1 at (1, 1).
    const LINE2 lines[4] = {LINE2(DEVORU2(1, 0), -2), LINE2(DEVORU2(0, -1), 0), LINE2(DEVORU2(-1, 0), 0),
                            LINE2(DEVORU2(1, 0), -5)};
    TANGENT_EVENT event;
    // Set beforehand to show that filling in the event leaves its heap position alone.
    event.heapPosition = 42;
    ASSERT_TRUE(TangentEventOfThreeLines2D(0, 1, 2, lines, event));
    // At (1, 1) the three line values are 1 - 2, -1 and -1. They agree on -1, and t is the
    // distance 1.
    EXPECT_DOUBLE_EQ(event.x, 1);
    EXPECT_DOUBLE_EQ(event.y, 1);
    EXPECT_DOUBLE_EQ(event.t, 1);
    EXPECT_EQ(event.previous, 0);
    EXPECT_EQ(event.own, 1);
    EXPECT_EQ(event.next, 2);
    EXPECT_EQ(event.heapPosition, 42);
    // Two lines of the same normal: no solution.
    EXPECT_FALSE(TangentEventOfThreeLines2D(0, 1, 3, lines, event));
    EXPECT_EQ(event.own, 1);
}

}  // namespace inscribed_circle_test
