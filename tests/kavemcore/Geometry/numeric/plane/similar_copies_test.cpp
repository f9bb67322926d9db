/*
 * Checks the two largest-copy searches and the smallest enclosing ellipse of a fixed axis ratio
 * against shapes whose answers can be worked out by hand. Each test asserts the valid flag first,
 * because ASSERT_EQ leaves the test before the fields of a refused result are read. Sizes, centres
 * and directions are then compared within small tolerances, and bad ratios, point sets and corner
 * orders must come back with valid equal to 0. Level, shared by the enclosing cases, is at most 1
 * for a point inside or on the ellipse.
 */
#include "Geometry/numeric/plane/SimilarCopies2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace similar_copies_test {

typedef std::vector<DEVORU2> Points;

// (u / a)^2 + (v / b)^2 of p in the ellipse's own axes.
double Level(const ELLIPSE2& e, const DEVORU2& p)
{
    const DEVORU2 d = p - e.centre;
    // Multiplies d by axis as complex numbers, so axis must have unit length. With axis (0, 1), u
    // is -d.y and v is d.x, which puts semi-axis a along y and b along x.
    const double u = d.x * e.axis.x - d.y * e.axis.y, v = d.x * e.axis.y + d.y * e.axis.x;
    return u * u / (e.a * e.a) + v * v / (e.b * e.b);
}

const Points kRectangle = {DEVORU2(1, 1), DEVORU2(5, 1), DEVORU2(5, 3), DEVORU2(1, 3)};

TEST(SimilarCopies, RatioEllipseInRectangle)
{
    const ELLIPSE2_RESULT r = LargestInscribedEllipseOfRatio2D(0.5, kRectangle.data(), 4);
    ASSERT_EQ(r.valid, 1);
    // The first semi-axis (ratio x scale) lies across the rectangle.
    EXPECT_NEAR(r.ellipse.a, 1, 1e-5);
    EXPECT_NEAR(r.ellipse.b, 2, 1e-5);
    EXPECT_NEAR(std::fabs(r.ellipse.axis.y), 1, 1e-5);
    EXPECT_NEAR(r.ellipse.centre.x, 3, 1e-5);
    EXPECT_NEAR(r.ellipse.centre.y, 2, 1e-5);
    // 0.995 is refused although it is below 1, so the accepted range stops short of the circle.
    // NaN fails every ordered comparison and has to be refused as well.
    for (double ratio : {0.0, 1.0, 0.995, -0.5, std::nan("")})
        EXPECT_EQ(LargestInscribedEllipseOfRatio2D(ratio, kRectangle.data(), 4).valid, 0) << ratio;
}

TEST(SimilarCopies, SquareInLargerSquare)
{
    const Points small = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
    const Points large = {DEVORU2(10, 10), DEVORU2(13, 10), DEVORU2(13, 13), DEVORU2(10, 13)};
    const PLANE_SIMILARITY s = LargestSimilarPolygonInPolygon2D(small.data(), 4, large.data(), 4);
    ASSERT_EQ(s.valid, 1);
    EXPECT_NEAR(s.scale, 3, 1e-5);
    // Either orientation of the square fills the larger one: its corners
    // land on the larger square's corners.
    for (const DEVORU2& p : small) {
        const DEVORU2 q = s.apply(p);
        double nearest = 1e9;
        for (const DEVORU2& c : large)
            nearest = std::fmin(nearest, abs(q - c));
        EXPECT_LT(nearest, 1e-4);
    }
    // Two equal points have no extent, so no largest scale exists.
    const Points point = {DEVORU2(1, 1), DEVORU2(1, 1)};
    EXPECT_EQ(LargestSimilarPolygonInPolygon2D(point.data(), 2, large.data(), 4).valid, 0);
    // The same square with its corners reversed: the outer polygon must be given
    // counter-clockwise.
    const Points clockwise(large.rbegin(), large.rend());
    EXPECT_EQ(LargestSimilarPolygonInPolygon2D(small.data(), 4, clockwise.data(), 4).valid, 0);
}

TEST(SimilarCopies, RatioEllipseRoundPoints)
{
    Points circle;
    for (int i = 0; i < 24; ++i)
        circle.push_back(DEVORU2(std::cos(i * std::numbers::pi / 12), std::sin(i * std::numbers::pi / 12)));
    // On the unit circle the short semi-axis has to be about 1, so b is about 1 / 0.99 = 1.0101,
    // between the bounds below.
    const ELLIPSE2_RESULT c = MinEnclosingEllipseOfRatio2D(0.99, circle.data(), int(circle.size()));
    ASSERT_EQ(c.valid, 1);
    EXPECT_NEAR(c.ellipse.a / c.ellipse.b, 0.99, 1e-12);
    EXPECT_GT(c.ellipse.b, 1);
    EXPECT_LT(c.ellipse.b, 1.02);
    for (const DEVORU2& p : circle)
        EXPECT_LE(Level(c.ellipse, p), 1 + 1e-6);

    // With a across and b along the rectangle, a corner gives 1 / 2 + 0.25 / 0.5 = 1, so all four
    // corners lie on the expected ellipse.
    const Points corners = {DEVORU2(-1, -0.5), DEVORU2(1, -0.5), DEVORU2(1, 0.5), DEVORU2(-1, 0.5)};
    const ELLIPSE2_RESULT r = MinEnclosingEllipseOfRatio2D(0.5, corners.data(), 4);
    ASSERT_EQ(r.valid, 1);
    EXPECT_NEAR(r.ellipse.a, std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(r.ellipse.b, std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(std::fabs(r.ellipse.axis.y), 1, 1e-5);  // the short axis across
    EXPECT_NEAR(r.ellipse.centre.x, 0, 1e-5);
    EXPECT_NEAR(r.ellipse.centre.y, 0, 1e-5);
    for (const DEVORU2& p : corners)
        EXPECT_LE(Level(r.ellipse, p), 1 + 1e-6);

    // A very thin ellipse is still accepted, while 0.995 is refused here too.
    EXPECT_EQ(MinEnclosingEllipseOfRatio2D(1e-6, corners.data(), 4).valid, 1);
    EXPECT_EQ(MinEnclosingEllipseOfRatio2D(0.995, corners.data(), 4).valid, 0);
    // One point, or three copies of it, spans no area to enclose.
    const Points copies = {DEVORU2(2, 3), DEVORU2(2, 3), DEVORU2(2, 3)};
    EXPECT_EQ(MinEnclosingEllipseOfRatio2D(0.5, copies.data(), 1).valid, 0);
    EXPECT_EQ(MinEnclosingEllipseOfRatio2D(0.5, copies.data(), 3).valid, 0);
}

}  // namespace similar_copies_test
