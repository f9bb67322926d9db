// Circle fits, the equal-area circle, the geometric median and the centre
// short forms.
#include "Geometry/numeric/fits/CircleFits2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace circle_fits_test {

// An invalid circle ends only this helper, because ASSERT_TRUE returns from the function it stands
// in. The calling test goes on with its next line, so one failed fit doesn't hide the others.
void expectCircle(const CIRCLE2& c, double x, double y, double r, double tolerance)
{
    ASSERT_TRUE(c.valid);
    EXPECT_NEAR(c.centre.x, x, tolerance);
    EXPECT_NEAR(c.centre.y, y, tolerance);
    EXPECT_NEAR(c.radius, r, tolerance);
}

TEST(CircleFits, PointsOnACircleGiveIt)
{
    // The points lie on the circle of centre (3, 1) and radius 2. The third uses 0.6^2 + 0.8^2 =
    // 1, which puts (1.8, -0.6) on it without any trigonometry.
    const DEVORU2 three[3] = {DEVORU2(3 + 2, 1), DEVORU2(3, 1 + 2), DEVORU2(3 - 2 * 0.6, 1 - 2 * 0.8)};
    const DEVORU2 square[4] = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2)};
    expectCircle(FitCircle2Algebraic(three, 3), 3, 1, 2, 1e-12);
    expectCircle(FitCircle2Geometric(three, 3), 3, 1, 2, 1e-12);
    expectCircle(FitCircle2L1Simple(three, 3), 3, 1, 2, 1e-12);
    expectCircle(FitCircle2Algebraic(square, 4), 1, 1, std::sqrt(2.0), 1e-12);
    expectCircle(FitCircle2Geometric(square, 4), 1, 1, std::sqrt(2.0), 1e-12);
    // The indices start at -1, so a fit that leaves them unwritten fails the checks below. Any
    // three corners of the square give the same circle, so expecting 0, 1, 2 fixes which of the
    // equal triples is reported.
    int i = -1, j = -1, k = -1;
    expectCircle(FitCircle2L1(square, 4, i, j, k), 1, 1, std::sqrt(2.0), 1e-12);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 1);
    EXPECT_EQ(k, 2);
}

TEST(CircleFits, DegenerateInputs)
{
    // Collinear points have no circle through them, and the calls with a count of 2 give fewer
    // points than a circle needs.
    const DEVORU2 line[4] = {DEVORU2(0, 0), DEVORU2(1, 1), DEVORU2(2, 2), DEVORU2(3, 3)};
    EXPECT_FALSE(FitCircle2L1Simple(line, 4).valid);
    EXPECT_FALSE(FitCircle2Algebraic(line, 2).valid);
    EXPECT_FALSE(FitCircle2Geometric(line, 2).valid);
    EXPECT_FALSE(FitCircle2L1Simple(line, 2).valid);
}

TEST(CircleFits, GeometricFitStopsWithinFifteenSolves)
{
    // Noisy points on a short arc: Gauss-Newton improves on the algebraic
    // circle in few solves and never more than fifteen.
    std::mt19937 random(9);
    // The seed makes runs repeatable, but the standard leaves the distribution's algorithm to the
    // library. The checks below are therefore bounds, not exact values.
    std::uniform_real_distribution<double> noise(-0.05, 0.05);
    std::vector<DEVORU2> points;
    for (int i = 0; i < 30; ++i) {
        const double a = 0.05 * i;
        points.push_back(DEVORU2(1 + 5 * std::cos(a) + noise(random), -2 + 5 * std::sin(a) + noise(random)));
    }
    // The sum of squared distances from the points to the circle, measured along the radius. Both
    // circles are judged by this one measure.
    auto squaredDeviation = [&](const CIRCLE2& c) {
        double sum = 0;
        for (const DEVORU2& p : points) {
            const double d = std::hypot(p.x - c.centre.x, p.y - c.centre.y) - c.radius;
            sum += d * d;
        }
        return sum;
    };
    int solves = -1;
    const CIRCLE2 geometric = FitCircle2Geometric(points.data(), 30, &solves);
    const CIRCLE2 algebraic = FitCircle2Algebraic(points.data(), 30);
    ASSERT_TRUE(geometric.valid);
    EXPECT_GE(solves, 1);
    EXPECT_LE(solves, 15);
    EXPECT_LE(squaredDeviation(geometric), squaredDeviation(algebraic));
    EXPECT_NEAR(geometric.radius, 5, 0.5);
}

TEST(GeometricMedian2, CentresAndSmallCases)
{
    const double h = std::sqrt(3.0);
    // An equilateral triangle of side 2. Its median is the centroid, at a third of the height.
    const DEVORU2 triangle[3] = {DEVORU2(-1, 0), DEVORU2(1, 0), DEVORU2(0, h)};
    POINT2_RESULT m = GeometricMedian2(triangle, 3, 0);
    ASSERT_TRUE(m.valid);
    EXPECT_NEAR(m.point.x, 0, 1e-15);
    EXPECT_NEAR(m.point.y, h / 3, 1e-15);

    const DEVORU2 same[3] = {DEVORU2(2, 5), DEVORU2(2, 5), DEVORU2(2, 5)};
    m = GeometricMedian2(same, 3, 0);
    ASSERT_TRUE(m.valid);
    EXPECT_EQ(m.point.x, 2);
    EXPECT_EQ(m.point.y, 5);
    EXPECT_FALSE(GeometricMedian2(same, 0, 0).valid);
    // With two points, every point between them has the same distance sum. The midpoint of (-1, 0)
    // and (1, 0) is the one expected.
    m = GeometricMedian2(triangle, 2, 0);
    EXPECT_TRUE(m.valid && m.point.x == 0 && m.point.y == 0);

    // Four corners of a rectangle and a far point: the median stays near the
    // corners' centre, unlike the mean.
    const DEVORU2 outlier[5] = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2), DEVORU2(100, 1)};
    // The mean would have x = 104 / 5 = 20.8. The points are symmetric about y = 1, so the median
    // must lie on that line.
    m = GeometricMedian2(outlier, 5, 1e-9);
    ASSERT_TRUE(m.valid);
    EXPECT_LT(m.point.x, 2.1);
    EXPECT_NEAR(m.point.y, 1, 1e-6);
}

TEST(EqualAreaCircle2, IgnoresOrientation)
{
    const DEVORU2 ccw[4] = {DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(4, 1), DEVORU2(0, 1)};
    const DEVORU2 cw[4] = {DEVORU2(0, 0), DEVORU2(0, 1), DEVORU2(4, 1), DEVORU2(4, 0)};
    // The area is 4 and acos(-1) is pi, so pi r^2 = 4 gives r of about 1.128. The clockwise list
    // has signed area -4 and must give the same radius.
    const double r = std::sqrt(4 / std::acos(-1.0));
    expectCircle(EqualAreaCircle2(ccw, 4), 2, 0.5, r, 1e-14);
    expectCircle(EqualAreaCircle2(cw, 4), 2, 0.5, r, 1e-14);
    EXPECT_FALSE(EqualAreaCircle2(ccw, 0).valid);
}

TEST(CircleFits, ShortForms)
{
    const DEVORU2 square[4] = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
    POINT2_RESULT c = MinimalEnclosingCircleCentre(square, 4);
    ASSERT_TRUE(c.valid);
    EXPECT_DOUBLE_EQ(c.point.x, 0.5);
    EXPECT_FALSE(MinimalEnclosingCircleCentre(square, 0).valid);
    const CENTROID2 centroid = PlaneCentroidOfPoints(square, 4);
    EXPECT_TRUE(centroid.valid);
    EXPECT_DOUBLE_EQ(centroid.y, 0.5);

    // The lines y = 0, x = 0 and 0.6 x + 0.8 y = 2.4 bound the triangle (0, 0), (4, 0), (0, 3).
    // The point whose greatest distance to them is least is the incentre (1, 1), at distance 1
    // from each.
    const LINE2 lines[3] = {LINE2(DEVORU2(0, 1), 0), LINE2(DEVORU2(-1, 0), 0), LINE2(DEVORU2(0.6, 0.8), -2.4)};
    c = MinimaxPointOfLines2D(lines, 3);
    ASSERT_TRUE(c.valid);
    EXPECT_NEAR(c.point.x, 1, 1e-15);
    EXPECT_FALSE(MinimaxPointOfLines2D(lines, 1).valid);

    const DEVORU2 box[4] = {DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(4, 2), DEVORU2(0, 2)};
    const ORIENTED_SHAPE2 rectangle = PolygonEquivalentRectangle(box, 4);
    ASSERT_TRUE(rectangle.valid);
    EXPECT_NEAR(rectangle.halfSize1, 2, 1e-12);
    EXPECT_NEAR(rectangle.halfSize2, 1, 1e-12);
    const ORIENTED_SHAPE2 ellipse = PolygonEquivalentEllipse(box, 4);
    ASSERT_TRUE(ellipse.valid);
    EXPECT_NEAR(ellipse.centre.x, 2, 1e-12);
    // The second moments of the 4 by 2 box are in the ratio 4 to 1, and the axes go with the
    // square root, hence 2.
    EXPECT_NEAR(ellipse.halfSize1 / ellipse.halfSize2, 2, 1e-12);
}

}  // namespace circle_fits_test
