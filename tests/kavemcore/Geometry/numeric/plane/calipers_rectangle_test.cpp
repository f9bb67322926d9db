// The smallest enclosing rectangle of a convex polygon by rotating calipers.
#include "Geometry/numeric/plane/CalipersRectangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace calipers_rectangle_test {

// Every point lies in the rectangle (up to rounding).
void expectEncloses(const RECT2& r, const std::vector<DEVORU2>& points)
{
    // The unit axes of the rectangle: u along its width, v a quarter turn counter-clockwise from
    // u. The stored sine has the opposite sign to u.y, so cosine 0 and sine 1 mean u = (0, -1).
    const DEVORU2 u(r.cosine, -r.sine), v(r.sine, r.cosine);
    for (const DEVORU2& p : points) {
        const DEVORU2 d = p - r.centre;
        EXPECT_LE(std::fabs(d | u), r.halfWidth + 1e-9);
        EXPECT_LE(std::fabs(d | v), r.halfHeight + 1e-9);
    }
}

// A w x h rectangle centred at c, turned by a (counter-clockwise).
std::vector<DEVORU2> turnedRectangle(double w, double h, double a, const DEVORU2& c)
{
    // The corners start at (-w/2, -h/2) and run counter-clockwise; a turn and a shift keep that
    // order.
    const double cs = std::cos(a), sn = std::sin(a);
    std::vector<DEVORU2> points;
    const double xs[4] = {-w / 2, w / 2, w / 2, -w / 2}, ys[4] = {-h / 2, -h / 2, h / 2, h / 2};
    for (int i = 0; i < 4; ++i)
        points.push_back(DEVORU2(c.x + cs * xs[i] - sn * ys[i], c.y + sn * xs[i] + cs * ys[i]));
    return points;
}

TEST(CalipersRectangle, AxisAlignedSquareTakesTheClosingEdge)
{
    const DEVORU2 square[4] = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2)};
    DEVORU2 u, v;
    double lowU, highU, lowV, highV;
    // All four edges of the square give area 4, so the direction that comes back shows which of
    // the tied edges is kept.
    CalipersEnclosingRectangle2D(square, 4, RectangleAreaCost(), u, v, lowU, highU, lowV, highV);
    // The closing edge runs from (0, 2) down to (0, 0).
    EXPECT_EQ(u.x, 0);
    EXPECT_EQ(u.y, -1);
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 0);
    // Along u = (0, -1) the points project to -y, from -2 to 0, and along v = (1, 0) to x, from 0
    // to 2. The area is 2 * 2, exact in floating point.
    EXPECT_EQ((highU - lowU) * (highV - lowV), 4);
    EXPECT_EQ(lowV, 0);
    EXPECT_EQ(highV, 2);

    const RECT2 r = MinAreaRectangle2D(square, 4);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.halfWidth * r.halfHeight * 4, 4);
    EXPECT_NEAR(r.centre.x, 1, 1e-15);
    EXPECT_NEAR(r.centre.y, 1, 1e-15);
    // The width runs along u = (0, -1): the axis of angle -90 degrees.
    EXPECT_NEAR(r.cosine, 0, 1e-15);
    EXPECT_NEAR(r.sine, 1, 1e-15);
}

TEST(CalipersRectangle, TurnedThinRectangleByBothCosts)
{
    // 30 degrees, so that no side is parallel to a coordinate axis.
    const double a = std::acos(-1.0) / 6;
    const std::vector<DEVORU2> points = turnedRectangle(10, 1, a, DEVORU2(3, -2));
    // The points are themselves the corners of a rectangle, so the least area and the least
    // perimeter must both give it back.
    for (const RECT2& r : {MinAreaRectangle2D(points.data(), 4), MinPerimeterRectangle2D(points.data(), 4)}) {
        ASSERT_TRUE(r.valid);
        EXPECT_NEAR(r.centre.x, 3, 1e-12);
        EXPECT_NEAR(r.centre.y, -2, 1e-12);
        // A quarter of the area 10 * 1, since both factors are half lengths.
        EXPECT_NEAR(r.halfWidth * r.halfHeight, 2.5, 1e-12);
        EXPECT_NEAR(std::max(r.halfWidth, r.halfHeight), 5, 1e-12);
        // The long side along the 30-degree direction, either way round.
        const DEVORU2 u(r.cosine, -r.sine);
        // The width may have been laid along either side. When it is the short one, the long side
        // is u turned by a quarter, (-u.y, u.x).
        const DEVORU2 longSide = r.halfWidth > r.halfHeight ? u : DEVORU2(-u.y, u.x);
        EXPECT_NEAR(std::fabs(longSide.x * std::cos(a) + longSide.y * std::sin(a)), 1, 1e-12);
        expectEncloses(r, points);
    }
}

TEST(CalipersRectangle, RepeatedClosingPointsAndFewPoints)
{
    std::vector<DEVORU2> polygon = {DEVORU2(0, 0), DEVORU2(3, 0), DEVORU2(4, 2), DEVORU2(1, 3)};
    const RECT2 plain = MinAreaRectangle2D(polygon.data(), 4);
    polygon.push_back(DEVORU2(0, 0));
    polygon.push_back(DEVORU2(0, 0));
    // The two added points equal the first one and form edges of zero length. The comparisons are
    // exact, so these edges may not change even the rounding of the result.
    const RECT2 repeated = MinAreaRectangle2D(polygon.data(), 6);
    EXPECT_EQ(repeated.halfWidth, plain.halfWidth);
    EXPECT_EQ(repeated.halfHeight, plain.halfHeight);
    EXPECT_EQ(repeated.cosine, plain.cosine);
    EXPECT_EQ(repeated.centre.x, plain.centre.x);

    const DEVORU2 twoSame[2] = {DEVORU2(5, 7), DEVORU2(5, 7)};
    DEVORU2 u, v;
    double lowU, highU, lowV, highV;
    // Two equal points give no edge direction. The expected axes are then the coordinate axes, and
    // the ranges shrink to the point itself, 5 along u and 7 along v.
    CalipersEnclosingRectangle2D(twoSame, 2, RectangleAreaCost(), u, v, lowU, highU, lowV, highV);
    EXPECT_EQ(u.x, 1);
    EXPECT_EQ(lowU, 5);
    EXPECT_EQ(highU, 5);
    EXPECT_EQ(lowV, 7);
    EXPECT_EQ(highV, 7);
    // Three points whose last repeats the first: the segment p0 p1.
    const DEVORU2 closed[3] = {DEVORU2(1, 1), DEVORU2(4, 5), DEVORU2(1, 1)};
    CalipersEnclosingRectangle2D(closed, 3, RectangleAreaCost(), u, v, lowU, highU, lowV, highV);
    // From (1, 1) to (4, 5) the step is (3, 4), of length 5; across it the range has no width at
    // all.
    EXPECT_NEAR(highU - lowU, 5, 1e-15);
    EXPECT_EQ(lowV, highV);

    const RECT2 empty = MinAreaRectangle2D(nullptr, 0);
    // No points give an invalid record that still holds a usable direction, cosine 1 and sine 0.
    // The pointer may be null when the count is 0.
    EXPECT_EQ(empty.valid, 0);
    EXPECT_EQ(empty.cosine, 1);
    EXPECT_EQ(empty.sine, 0);
    EXPECT_EQ(MinAreaRectangleOfPoints2D(nullptr, 0).valid, 0);
    EXPECT_EQ(MinPerimeterRectangleOfPointSet2D(nullptr, 0).valid, 0);
}

TEST(CalipersRectangle, CostsDifferOnAnElongatedHexagonAndBothEnclose)
{
    const std::vector<DEVORU2> hexagon = {DEVORU2(0, 0),  DEVORU2(6, 0.5),  DEVORU2(9, 2.5),
                                          DEVORU2(8, 4), DEVORU2(2, 3.5), DEVORU2(-1, 1.5)};
    const RECT2 area = MinAreaRectangle2D(hexagon.data(), 6);
    const RECT2 perimeter = MinPerimeterRectangle2D(hexagon.data(), 6);
    expectEncloses(area, hexagon);
    expectEncloses(perimeter, hexagon);
    // Each rectangle must be at least as good as the other by its own measure. Half lengths serve
    // as well as full ones, since both sides scale alike, and the slack covers rounding when the
    // two choices coincide.
    EXPECT_LE(area.halfWidth * area.halfHeight, perimeter.halfWidth * perimeter.halfHeight + 1e-12);
    EXPECT_LE(perimeter.halfWidth + perimeter.halfHeight, area.halfWidth + area.halfHeight + 1e-12);
}

TEST(CalipersRectangle, PointFrontEndsMatchTheBestEdgeOfTheHull)
{
    // The best rectangle has a side on a hull edge: compare with trying
    // every edge direction of the hull.
    std::mt19937 random(12);
    std::normal_distribution<double> draw(0, 1);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<DEVORU2> points;
        for (int i = 0; i < 25; ++i)
            points.push_back(DEVORU2(3 * draw(random), draw(random) + 0.5 * points.size() * 0.01));
        const RECT2 r = MinAreaRectangleOfPointSet2D(points.data(), 25);
        ASSERT_TRUE(r.valid);
        expectEncloses(r, points);
        double best = 1e300;
        // Tries all 25 * 24 ordered pairs of points, without building a hull. The hull's edge
        // directions are among them, and the extra directions do no harm: a rectangle laid along
        // them also encloses the points, so it cannot be smaller than the true minimum.
        for (size_t i = 0; i < points.size(); ++i)
            for (size_t j = 0; j < points.size(); ++j) {
                // A point paired with itself gives a zero vector, which has no direction to
                // normalise.
                if (i == j)
                    continue;
                DEVORU2 u = points[j] - points[i];
                u.setLength(1);
                const DEVORU2 v(-u.y, u.x);
                // Reversed limits, so that the first point projected sets both ends of each range.
                double lu = 1e300, hu = -1e300, lv = 1e300, hv = -1e300;
                for (const DEVORU2& p : points) {
                    lu = std::min(lu, u | p);
                    hu = std::max(hu, u | p);
                    lv = std::min(lv, v | p);
                    hv = std::max(hv, v | p);
                }
                best = std::min(best, (hu - lu) * (hv - lv));
            }
        // The factor 4 turns the product of half lengths into the full area; the tolerance is
        // relative to that area.
        EXPECT_NEAR(4 * r.halfWidth * r.halfHeight, best, 1e-9 * best) << trial;
    }

    // A clockwise triangle, taken as it is by the hull of a polygon, is
    // turned round first.
    const DEVORU2 clockwise[3] = {DEVORU2(0, 0), DEVORU2(0, 2), DEVORU2(3, 0)};
    const RECT2 t = MinAreaRectangleOfPoints2D(clockwise, 3);
    ASSERT_TRUE(t.valid);
    // A right triangle with legs 2 and 3. Laid along the legs the rectangle has area 2 * 3 = 6;
    // along the hypotenuse it is sqrt(13) * 6 / sqrt(13), also 6.
    EXPECT_NEAR(4 * t.halfWidth * t.halfHeight, 6, 1e-12);
    const RECT2 s = MinPerimeterRectangleOfPointSet2D(clockwise, 3);
    // Here the measure is width plus height. The legs give 2 + 3 = 5, the hypotenuse about 3.61 +
    // 1.66 = 5.27, so the legs win.
    EXPECT_NEAR(2 * (s.halfWidth + s.halfHeight), 5, 1e-12);
    const RECT2 q = MinPerimeterRectangleOfPoints2D(clockwise, 3);
    EXPECT_NEAR(2 * (q.halfWidth + q.halfHeight), 5, 1e-12);
}

}  // namespace calipers_rectangle_test
