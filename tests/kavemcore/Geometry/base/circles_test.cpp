// Circles through points and touching lines, the nearest point of an
// ellipse, and sample polygons.
#include "Geometry/base/Circles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// With a unit normal this is the signed distance from the line. Negative values are the inside,
// where the circles are sought, so a circle of radius r that touches the line from inside has
// value -r at its centre.
double value(const LINE2& line, const DEVORU2& p) { return line.normal.x * p.x + line.normal.y * p.y + line.c; }

double distance(const DEVORU2& a, const DEVORU2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A line with a unit normal at the given angle (degrees) through point q.
LINE2 unitLine(double degrees, const DEVORU2& q)
{
    // The constant is -(n . q), which makes value() zero at q. The inside lies opposite to the
    // direction of the angle.
    const double t = degrees * std::numbers::pi / 180;
    const DEVORU2 n(std::cos(t), std::sin(t));
    return LINE2(n, -(n.x * q.x + n.y * q.y));
}

}  // namespace

TEST(Circumcircle2D, RightTriangleAndCollinear)
{
    // The outputs start with marks that no result here equals, so a write is visible. In a right
    // triangle the centre is the middle of the longest side, here (1, 1), at squared distance 2
    // from the corners.
    DEVORU2 centre(7, 7);
    double squared = 9;
    ASSERT_TRUE(Circumcircle2D(DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(0, 2), centre, squared));
    EXPECT_EQ(centre.x, 1);
    EXPECT_EQ(centre.y, 1);
    EXPECT_EQ(squared, 2);

    // The marks are set again because the successful call replaced them. Points on y = x have no
    // circle, and the refusal must leave both outputs as they were.
    centre = DEVORU2(7, 7);
    squared = 9;
    EXPECT_FALSE(Circumcircle2D(DEVORU2(0, 0), DEVORU2(1, 1), DEVORU2(3, 3), centre, squared));
    EXPECT_EQ(centre.x, 7);
    EXPECT_EQ(squared, 9);

    // Any triangle: the centre is equally far from the three points.
    const DEVORU2 a(-3, 1.5), b(4, -2), c(0.25, 6);
    ASSERT_TRUE(Circumcircle2D(a, b, c, centre, squared));
    EXPECT_NEAR(distance(centre, a), std::sqrt(squared), 1e-12);
    EXPECT_NEAR(distance(centre, b), std::sqrt(squared), 1e-12);
    EXPECT_NEAR(distance(centre, c), std::sqrt(squared), 1e-12);
}

TEST(Circle2, SetThrough)
{
    // Unlike Circumcircle2D, setThrough overwrites the circle on failure too: three collinear
    // points leave radius 0, centre (0, 0) and valid 0 in place of the earlier circle.
    CIRCLE2 circle{5, DEVORU2(5, 5), 0};
    circle.setThrough(DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(0, 2));
    EXPECT_EQ(circle.valid, 1);
    EXPECT_DOUBLE_EQ(circle.radius, std::sqrt(2.0));
    EXPECT_EQ(circle.centre.x, 1);
    EXPECT_EQ(circle.centre.y, 1);
    circle.setThrough(DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(2, 0));
    EXPECT_EQ(circle.valid, 0);
    EXPECT_EQ(circle.radius, 0);
    EXPECT_EQ(circle.centre.x, 0);
    EXPECT_EQ(circle.centre.y, 0);
}

TEST(CirclesThroughTwoPointsTouchingLine, SegmentAlongTheLine)
{
    DEVORU2 centres[2];
    double radii[2];
    // The inside of this line is y < 0. The points are equally deep, so the centre is (0, y) with
    // 1 + (y + 2)^2 = y^2. The squares cancel, which leaves 4 y + 5 = 0, the single solution y =
    // -1.25.
    const LINE2 y0(DEVORU2(0, 1), 0);
    ASSERT_EQ(CirclesThroughTwoPointsTouchingLine(DEVORU2(-1, -2), DEVORU2(1, -2), y0, centres, radii), 1);
    EXPECT_DOUBLE_EQ(centres[0].x, 0);
    EXPECT_DOUBLE_EQ(centres[0].y, -1.25);
    EXPECT_DOUBLE_EQ(radii[0], 1.25);
}

TEST(CirclesThroughTwoPointsTouchingLine, TwoCirclesTouchFromInside)
{
    const LINE2 lines[] = {LINE2(DEVORU2(0, 1), 0), unitLine(30, DEVORU2(1, 2)), unitLine(-100, DEVORU2(0, -1))};
    const DEVORU2 pairs[][2] = {{{-1, -2}, {1, -3}}, {{0, 0}, {-1, 1.5}}, {{0.5, 0}, {-0.25, 0.75}}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const DEVORU2& a = pairs[k][0];
        const DEVORU2& b = pairs[k][1];
        // Both points must be strictly inside, or the count of two does not hold. These checks
        // guard the table when a row is added or changed.
        ASSERT_LT(value(lines[k], a), 0);
        ASSERT_LT(value(lines[k], b), 0);
        DEVORU2 centres[2];
        double radii[2];
        ASSERT_EQ(CirclesThroughTwoPointsTouchingLine(a, b, lines[k], centres, radii), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_GT(radii[i], 0);
            // A centre is accepted by what defines it, not by stored numbers: equal distance to
            // both points and value -r on the line. The tolerance grows with the radius because
            // the rounding error does.
            EXPECT_NEAR(distance(centres[i], a), radii[i], 1e-12 * (1 + radii[i]));
            EXPECT_NEAR(distance(centres[i], b), radii[i], 1e-12 * (1 + radii[i]));
            EXPECT_NEAR(value(lines[k], centres[i]), -radii[i], 1e-12 * (1 + radii[i]));
        }
        // Two different radii show that both solutions were written, rather than one of them
        // twice.
        EXPECT_NE(radii[0], radii[1]);
    }
}

TEST(CirclesThroughTwoPointsTouchingLine, PointsOnTheLineOrOutside)
{
    const LINE2 y0(DEVORU2(0, 1), 0);
    DEVORU2 centres[2];
    double radii[2];
    // One point on the line: the circle touches it there.
    ASSERT_EQ(CirclesThroughTwoPointsTouchingLine(DEVORU2(0, 0), DEVORU2(1, -1), y0, centres, radii), 1);
    // Touching at (0, 0) puts the centre straight below it at (0, -r). The distance to (1, -1) is
    // then r only for r = 1.
    EXPECT_DOUBLE_EQ(centres[0].x, 0);
    EXPECT_DOUBLE_EQ(centres[0].y, -1);
    EXPECT_DOUBLE_EQ(radii[0], 1);
    // Either argument may be the point on the line, so the exchanged call must find the same
    // circle.
    ASSERT_EQ(CirclesThroughTwoPointsTouchingLine(DEVORU2(1, -1), DEVORU2(0, 0), y0, centres, radii), 1);
    EXPECT_DOUBLE_EQ(centres[0].y, -1);
    // On the line with the other point outside: none.
    EXPECT_EQ(CirclesThroughTwoPointsTouchingLine(DEVORU2(0, 0), DEVORU2(1, 1), y0, centres, radii), 0);
    // Both on the line: one circle of radius 0 for one point, else none.
    ASSERT_EQ(CirclesThroughTwoPointsTouchingLine(DEVORU2(2, 0), DEVORU2(2, 0), y0, centres, radii), 1);
    EXPECT_EQ(centres[0].x, 2);
    EXPECT_EQ(radii[0], 0);
    EXPECT_EQ(CirclesThroughTwoPointsTouchingLine(DEVORU2(2, 0), DEVORU2(3, 0), y0, centres, radii), 0);
    // Both outside; one on each side.
    EXPECT_EQ(CirclesThroughTwoPointsTouchingLine(DEVORU2(0, 1), DEVORU2(1, 2), y0, centres, radii), 0);
    // A circle that touches a line stays on one side of it, so it cannot pass through points on
    // both sides.
    EXPECT_EQ(CirclesThroughTwoPointsTouchingLine(DEVORU2(0, 1), DEVORU2(1, -2), y0, centres, radii), 0);
}

TEST(CirclesThroughPointTouchingLines, PointOnOneLine)
{
    const LINE2 bottom(DEVORU2(0, -1), 0);  // inside: y > 0
    const LINE2 left(DEVORU2(-1, 0), 0);    // inside: x > 0
    DEVORU2 centres[2];
    double radii[2];
    // The circle must touch the bottom line at p = (2, 0), so its centre is (2, r). Its distance
    // to the left line is 2, which fixes r = 2. The next call does the same with p on the second
    // line.
    ASSERT_EQ(CirclesThroughPointTouchingLines(DEVORU2(2, 0), bottom, left, centres, radii), 1);
    EXPECT_DOUBLE_EQ(centres[0].x, 2);
    EXPECT_DOUBLE_EQ(centres[0].y, 2);
    EXPECT_DOUBLE_EQ(radii[0], 2);
    ASSERT_EQ(CirclesThroughPointTouchingLines(DEVORU2(0, 3), bottom, left, centres, radii), 1);
    EXPECT_DOUBLE_EQ(centres[0].x, 3);
    EXPECT_DOUBLE_EQ(centres[0].y, 3);
    EXPECT_DOUBLE_EQ(radii[0], 3);
    // The same line twice: no circle touches it at p and again.
    EXPECT_EQ(CirclesThroughPointTouchingLines(DEVORU2(2, 0), bottom, bottom, centres, radii), 0);
    // Outside a line.
    EXPECT_EQ(CirclesThroughPointTouchingLines(DEVORU2(2, -1), bottom, left, centres, radii), 0);
}

TEST(CirclesThroughPointTouchingLines, RightAngleWedgeHasRadiiOneAndFive)
{
    // Circles (r, r) of radius r through (1, 2): r^2 - 6 r + 5 = 0.
    const LINE2 bottom(DEVORU2(0, -1), 0);
    const LINE2 left(DEVORU2(-1, 0), 0);
    DEVORU2 centres[2];
    double radii[2];
    // The results come in order of radius, so index 0 is the small circle between the corner and
    // p, and index 1 the large one.
    ASSERT_EQ(CirclesThroughPointTouchingLines(DEVORU2(1, 2), bottom, left, centres, radii), 2);
    EXPECT_NEAR(radii[0], 1, 1e-14);
    EXPECT_NEAR(centres[0].x, 1, 1e-14);
    EXPECT_NEAR(centres[0].y, 1, 1e-14);
    EXPECT_NEAR(radii[1], 5, 1e-14);
    EXPECT_NEAR(centres[1].x, 5, 1e-14);
    EXPECT_NEAR(centres[1].y, 5, 1e-14);
}

TEST(CirclesThroughPointTouchingLines, WedgesOfEveryOpening)
{
    // The inside of line 1 is y > 0; line 2 turns by the angle between
    // the normals (from a 150 degree wedge to a strip).
    const LINE2 line1(DEVORU2(0, -1), 0);
    const double normalAngles[] = {-60, -80, -90, -120, -150, -179, 180};
    const DEVORU2 points[] = {{0.3, 0.2}, {-0.4, 0.1}, {0.05, 0.6}, {2, 0.01}};
    for (double angle : normalAngles) {
        const LINE2 line2 = unitLine(-90 + angle, DEVORU2(0, angle == 180 ? 1 : 0));
        for (const DEVORU2& p : points) {
            if (value(line2, p) >= 0)
                continue;
            SCOPED_TRACE(testing::Message() << "angle " << angle << " p " << p.x << "," << p.y);
            DEVORU2 centres[2];
            double radii[2];
            const int count = CirclesThroughPointTouchingLines(p, line1, line2, centres, radii);
            ASSERT_EQ(count, 2);
            EXPECT_LE(radii[0], radii[1]);
            for (int i = 0; i < count; ++i) {
                EXPECT_GT(radii[i], 0);
                EXPECT_NEAR(distance(centres[i], p), radii[i], 1e-9 * (1 + radii[i]));
                EXPECT_NEAR(value(line1, centres[i]), -radii[i], 1e-9 * (1 + radii[i]));
                EXPECT_NEAR(value(line2, centres[i]), -radii[i], 1e-9 * (1 + radii[i]));
            }
        }
    }
}

TEST(CirclesThroughPointTouchingLines, NearlyParallelLines)
{
    // The lines differ by an angle e, so the wedge is almost a half plane and one circle has its
    // centre near (0, 1) and radius near 1. The other root is near 8 / e^2 = 8e14, and the
    // expected count of 1 leaves it out.
    const double e = 1e-7;
    const LINE2 line1(DEVORU2(0, -1), 0);
    const LINE2 line2(DEVORU2(std::sin(e), -std::cos(e)), 0);
    const DEVORU2 p(1, 1);
    DEVORU2 centres[2];
    double radii[2];
    ASSERT_EQ(CirclesThroughPointTouchingLines(p, line1, line2, centres, radii), 1);
    EXPECT_NEAR(radii[0], 1, 1e-6);
    // Passing through p is held to 1e-12, while touching the two lines is held only to 1e-6, a
    // little above the angle between them.
    EXPECT_NEAR(distance(centres[0], p), radii[0], 1e-12);
    EXPECT_NEAR(value(line1, centres[0]), -radii[0], 1e-6);
    EXPECT_NEAR(value(line2, centres[0]), -radii[0], 1e-6);
}

TEST(CircleTouchingThreeLines, IncircleOfTriangle)
{
    // The triangle (0, 0), (4, 0), (0, 3), negative inside.
    const LINE2 bottom(DEVORU2(0, -1), 0);
    const LINE2 left(DEVORU2(-1, 0), 0);
    // The normal (0.6, 0.8) has length 1, so values are distances: at (1, 1) it gives 0.6 + 0.8 -
    // 2.4 = -1, the same as the other two lines, which makes 1 the radius.
    const LINE2 slant(DEVORU2(0.6, 0.8), -2.4);
    DEVORU2 centre;
    double radius = 0;
    ASSERT_TRUE(CircleTouchingThreeLines(bottom, left, slant, centre, radius));
    EXPECT_NEAR(centre.x, 1, 1e-15);
    EXPECT_NEAR(centre.y, 1, 1e-15);
    EXPECT_NEAR(radius, 1, 1e-15);
    // The record form gets the lines in another order and must still find the same circle.
    const CIRCLE2 record = CircleTouchingThreeLinesRecord(slant, bottom, left);
    EXPECT_EQ(record.valid, 1);
    EXPECT_NEAR(record.radius, 1, 1e-15);

    // Turned inside out, the equal value is positive.
    const LINE2 outward[] = {LINE2(DEVORU2(0, 1), 0), LINE2(DEVORU2(1, 0), 0), LINE2(DEVORU2(-0.6, -0.8), 2.4)};
    // With the normals reversed the common value at (1, 1) is +1, which would mean radius -1. The
    // call refuses it and leaves the centre mark alone.
    centre = DEVORU2(9, 9);
    EXPECT_FALSE(CircleTouchingThreeLines(outward[0], outward[1], outward[2], centre, radius));
    EXPECT_EQ(centre.x, 9);
    // Parallel lines: no single point.
    EXPECT_FALSE(CircleTouchingThreeLines(bottom, bottom, slant, centre, radius));
    // For the same parallel input the record form reports failure through valid 0 and zeroed
    // fields.
    const CIRCLE2 none = CircleTouchingThreeLinesRecord(bottom, bottom, slant);
    EXPECT_EQ(none.valid, 0);
    EXPECT_EQ(none.radius, 0);
    EXPECT_EQ(none.centre.x, 0);
    EXPECT_EQ(none.centre.y, 0);
}

TEST(NearestPointOnEllipse, GivenPoints)
{
    // The distance d is signed: positive outside the ellipse, negative inside and 0 on it. From
    // the centre both ends of the short axis are equally near, and the expected choice is the
    // positive one, (0, 1), with d = -1.
    double d = 0;
    DEVORU2 q;
    ASSERT_TRUE(NearestPointOnEllipse(2, 1, DEVORU2(0, 3), d, q));
    EXPECT_NEAR(q.x, 0, 1e-15);
    EXPECT_NEAR(q.y, 1, 1e-15);
    EXPECT_NEAR(d, 2, 1e-15);
    ASSERT_TRUE(NearestPointOnEllipse(2, 1, DEVORU2(0, 0), d, q));
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 1);
    EXPECT_EQ(d, -1);
    // On the ellipse.
    ASSERT_TRUE(NearestPointOnEllipse(2, 1, DEVORU2(2, 0), d, q));
    EXPECT_EQ(q.x, 2);
    EXPECT_EQ(d, 0);
    // On the long axis beyond the centre of curvature: the axis end.
    ASSERT_TRUE(NearestPointOnEllipse(2, 1, DEVORU2(-1.8, 0), d, q));
    // The centre of curvature for the end (-2, 0) is at x = -(4 - 1) / 2 = -1.5. Since -1.8 lies
    // beyond it, the axis end is nearest; a point closer to the middle would have its foot off the
    // axis.
    EXPECT_EQ(q.x, -2);
    EXPECT_EQ(q.y, 0);
    EXPECT_NEAR(d, -0.2, 1e-15);
    // The same with the axes exchanged.
    ASSERT_TRUE(NearestPointOnEllipse(1, 2, DEVORU2(0, 1.8), d, q));
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 2);
    EXPECT_NEAR(d, -0.2, 1e-15);
}

TEST(NearestPointOnEllipse, BadSemiAxesWriteNothing)
{
    // Zero, negative and NaN semi-axes and points that are not finite are all refused, and d and q
    // must keep their marks.
    double d = 5;
    DEVORU2 q(5, 5);
    EXPECT_FALSE(NearestPointOnEllipse(0, 1, DEVORU2(0, 3), d, q));
    EXPECT_FALSE(NearestPointOnEllipse(2, -1, DEVORU2(0, 3), d, q));
    EXPECT_FALSE(NearestPointOnEllipse(std::nan(""), 1, DEVORU2(0, 3), d, q));
    EXPECT_FALSE(NearestPointOnEllipse(2, 1, DEVORU2(INFINITY, 0), d, q));
    EXPECT_FALSE(NearestPointOnEllipse(2, 1, DEVORU2(0, std::nan("")), d, q));
    EXPECT_EQ(d, 5);
    EXPECT_EQ(q.x, 5);
}

// Against a dense sampling of the ellipse: the same distance, the point on
// the ellipse and p - nearest along its normal.
TEST(NearestPointOnEllipse, MatchesSampledEllipse)
{
    const double axes[][2] = {{2, 1}, {1, 3}, {1.5, 1.5}, {5, 0.5}};
    // On the axes the root of the foot equation is an end of its bracket.
    const DEVORU2 points[] = {{0.3, 0.2}, {-1.2, 0.5}, {0.1, -0.05}, {3, 2},  {-0.5, -4}, {0, 0.3}, {0.4, 0},
                              {7, -0.1},  {-0.01, 0.02}, {1.1, 1.1}, {3, 0}, {0, -0.7}, {-6, 0}, {0, 4}};
    // With the longest semi-axis 5, neighbouring samples are at most about 2 pi 5 / 100000 =
    // 3.1e-4 apart, which fits the tolerance of 1e-4 times the larger semi-axis used below.
    const int samples = 100000;
    for (const auto& ax : axes) {
        const double a = ax[0], b = ax[1];
        for (const DEVORU2& p : points) {
            SCOPED_TRACE(testing::Message() << a << " " << b << " (" << p.x << ", " << p.y << ")");
            double d = 0;
            DEVORU2 q;
            ASSERT_TRUE(NearestPointOnEllipse(a, b, p, d, q));
            double best = INFINITY;
            for (int i = 0; i < samples; ++i) {
                const double t = 2 * std::numbers::pi * i / samples;
                best = std::min(best, distance(p, DEVORU2(a * std::cos(t), b * std::sin(t))));
            }
            // The implicit equation decides inside or outside without the tested function, and so
            // checks the sign of d.
            const bool inside = p.x * p.x / (a * a) + p.y * p.y / (b * b) < 1;
            EXPECT_NEAR(std::fabs(d), best, 1e-4 * std::max(a, b));
            // Samples lie on the ellipse, so none can be nearer than the true foot. The result may
            // therefore exceed the best sample only by rounding, a far tighter bound than the one
            // above.
            EXPECT_LE(std::fabs(d), best + 1e-12);
            EXPECT_EQ(d < 0, inside);
            EXPECT_NEAR(q.x * q.x / (a * a) + q.y * q.y / (b * b), 1, 1e-12);
            EXPECT_NEAR(distance(p, q), std::fabs(d), 1e-12);
            // p - q is parallel to the gradient (q.x / a^2, q.y / b^2).
            const double cross = (p.x - q.x) * (q.y / (b * b)) - (p.y - q.y) * (q.x / (a * a));
            EXPECT_NEAR(cross, 0, 1e-9 * (1 + std::fabs(d)));
        }
    }
}

TEST(SamplePolygons, RegularAndElliptic)
{
    DEVORU2 points[4];
    // The wrong pointer and count show that the call fills in the view, which must refer to the
    // caller's array and not to a copy.
    DEVORU2_ARRAY_REF view{nullptr, 99};
    RegularPolygon2D(view, points, 4, 1);
    EXPECT_EQ(view.data, points);
    EXPECT_EQ(view.count, 4u);
    // The corners start on the positive x axis and run counter-clockwise. The ellipse uses the
    // same directions with x times 2 and y times 0.5, so one table serves both.
    const double expected[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, expected[i][0], 1e-15);
        EXPECT_NEAR(points[i].y, expected[i][1], 1e-15);
    }
    EllipsePolygon2D(view, points, 4, 2, 0.5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, 2 * expected[i][0], 1e-15);
        EXPECT_NEAR(points[i].y, 0.5 * expected[i][1], 1e-15);
    }
    // Zero corners is valid input and gives an empty view.
    RegularPolygon2D(view, points, 0, 1);
    EXPECT_EQ(view.count, 0u);
}
