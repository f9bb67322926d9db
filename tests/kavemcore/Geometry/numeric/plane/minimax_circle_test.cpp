// The smallest circle meeting a set of plane lines.
#include "Geometry/numeric/plane/MinimaxCircle2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace minimax_circle_test {

// Scales all three coefficients, which leaves the line in place and makes its value at a point a
// signed distance: (3, 4, -12) becomes (0.6, 0.8, -2.4). a and b must not both be zero.
LINE2 unitLine(double a, double b, double c)
{
    const double s = std::hypot(a, b);
    return LINE2(DEVORU2(a / s, b / s), c / s);
}

// With unit normals this is the radius a circle about p needs to reach all the lines. An empty
// list gives 0.
double largestValue(const std::vector<LINE2>& lines, const DEVORU2& p)
{
    double largest = 0;
    for (const LINE2& l : lines)
        largest = std::max(largest, std::fabs(l.normal.x * p.x + l.normal.y * p.y + l.c));
    return largest;
}

TEST(MinimaxCircleOfLines2D, TriangleGivesItsIncircle)
{
    // The 3-4-5 triangle at the origin: inradius 1 at (1, 1), whatever the
    // signs of the lines.
    const LINE2 lines[3] = {unitLine(0, 1, 0), unitLine(-1, 0, 0), unitLine(3, 4, -12)};
    const CIRCLE2 c = MinimaxCircleOfLines2D(lines, 3);
    ASSERT_TRUE(c.valid);
    // At (1, 1) the three line values are 1, -1 and 0.6 + 0.8 - 2.4 = -1.
    EXPECT_NEAR(c.radius, 1, 1e-15);
    EXPECT_NEAR(c.centre.x, 1, 1e-15);
    EXPECT_NEAR(c.centre.y, 1, 1e-15);
}

TEST(MinimaxCircleOfLines2D, ConcurrentAndTwoLines)
{
    // Three lines through (2, -1).
    const LINE2 lines[3] = {unitLine(1, 0, -2), unitLine(0, 1, 1), unitLine(1, 1, -1)};
    CIRCLE2 c = MinimaxCircleOfLines2D(lines, 3);
    ASSERT_TRUE(c.valid);
    EXPECT_NEAR(c.radius, 0, 1e-15);
    EXPECT_NEAR(c.centre.x, 2, 1e-15);
    EXPECT_NEAR(c.centre.y, -1, 1e-15);
    // The first two lines, x = 2 and y = -1, cross at a point, so the radius is exactly 0.
    c = MinimaxCircleOfLines2D(lines, 2);
    ASSERT_TRUE(c.valid);
    EXPECT_EQ(c.radius, 0);
    EXPECT_NEAR(c.centre.x, 2, 1e-15);
}

TEST(MinimaxCircleOfLines2D, TooFewDirectionsAreNotFound)
{
    const LINE2 parallel[4] = {unitLine(1, 0, 0), unitLine(1, 0, -1), unitLine(-2, 0, 5), unitLine(1, 0, 3)};
    EXPECT_FALSE(MinimaxCircleOfLines2D(parallel, 4).valid);
    EXPECT_FALSE(MinimaxCircleOfLines2D(parallel, 2).valid);
    // The lines are x = 0, y = 1, x = 4 and y = 3. Opposite normals count as one direction, so
    // four lines give just two.
    const LINE2 twoWays[4] = {unitLine(1, 0, 0), unitLine(0, 1, -1), unitLine(1, 0, -4), unitLine(0, -1, 3)};
    EXPECT_FALSE(MinimaxCircleOfLines2D(twoWays, 4).valid);
    EXPECT_FALSE(MinimaxCircleOfLines2D(twoWays, 1).valid);
    EXPECT_FALSE(MinimaxCircleOfLines2D(nullptr, 0).valid);
}

TEST(MinimaxCircleOfLines2D, FarLineGrowsTheCircleToTheOptimum)
{
    std::vector<LINE2> lines = {unitLine(0, 1, 0), unitLine(-1, 0, 0), unitLine(3, 4, -12), unitLine(1, 0, -10)};
    const CIRCLE2 c = MinimaxCircleOfLines2D(lines.data(), 4);
    ASSERT_TRUE(c.valid);
    // The lines x = 0 and x = 10 are 10 apart, so a circle meeting both needs a radius of at least
    // 5.
    EXPECT_GT(c.radius, 1);
    EXPECT_NEAR(largestValue(lines, c.centre), c.radius, 1e-12);

    // Random line sets: no point nearby has a smaller largest value.
    std::mt19937 random(6);
    std::uniform_real_distribution<double> draw(-1, 1);
    int found = 0;
    for (int trial = 0; trial < 40; ++trial) {
        lines.clear();
        for (int i = 0; i < 4 + trial % 7; ++i)
            lines.push_back(unitLine(draw(random), draw(random), 3 * draw(random)));
        const CIRCLE2 r = MinimaxCircleOfLines2D(lines.data(), static_cast<int>(lines.size()));
        if (!r.valid)
            continue;
        ++found;
        EXPECT_NEAR(largestValue(lines, r.centre), r.radius, 1e-9 * std::max(1.0, r.radius));
        // The largest distance to a set of lines is a convex function of the point, so a minimum
        // among near points is a minimum over the whole plane.
        for (int probe = 0; probe < 50; ++probe) {
            const DEVORU2 p(r.centre.x + 0.01 * draw(random), r.centre.y + 0.01 * draw(random));
            EXPECT_GE(largestValue(lines, p), r.radius - 1e-9);
        }
    }
    EXPECT_GT(found, 30);
}

}  // namespace minimax_circle_test
