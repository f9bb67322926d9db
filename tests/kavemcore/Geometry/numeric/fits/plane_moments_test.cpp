// Centroids, principal axes and equivalent shapes of plane figures, and
// the sums and integrals of a line's value.
#include "Geometry/numeric/fits/PlaneMoments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace plane_moments_test {

namespace {

// For positive half sides the corners run counter-clockwise from the lower left. The tests of
// signed moments and integrals depend on that order.
std::vector<DEVORU2> rectangle(double hx, double hy, const DEVORU2& centre)
{
    return {DEVORU2(centre.x - hx, centre.y - hy), DEVORU2(centre.x + hx, centre.y - hy),
            DEVORU2(centre.x + hx, centre.y + hy), DEVORU2(centre.x - hx, centre.y + hy)};
}

// n points of the ellipse of semi-axes a, b turned by t radians
// counter-clockwise, in counter-clockwise order.
std::vector<DEVORU2> ellipse(double a, double b, double t, const DEVORU2& centre, int n)
{
    std::vector<DEVORU2> v;
    for (int i = 0; i < n; ++i) {
        // The angle stops one step short of a full turn, so the first point isn't repeated at the
        // end.
        const double u = 2 * std::numbers::pi * i / n;
        const double x = a * std::cos(u), y = b * std::sin(u);
        v.emplace_back(centre.x + x * std::cos(t) - y * std::sin(t), centre.y + x * std::sin(t) + y * std::cos(t));
    }
    return v;
}

// Reversing the vertex order keeps the outline but flips the sign of its area.
std::vector<DEVORU2> reversed(std::vector<DEVORU2> v) { return {v.rbegin(), v.rend()}; }

int count(const std::vector<DEVORU2>& v) { return static_cast<int>(v.size()); }

}  // namespace

TEST(PlaneCentroids, OfPointsWeightedPointsAndSegments)
{
    const std::vector<DEVORU2> p{DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(4, 2), DEVORU2(0, 6)};
    CENTROID2 c = Centroid2OfPoints(p.data(), 4);
    ASSERT_TRUE(c.valid);
    EXPECT_DOUBLE_EQ(c.x, 2);
    EXPECT_DOUBLE_EQ(c.y, 2);
    EXPECT_FALSE(Centroid2OfPoints(p.data(), 0).valid);

    // Only the first and last points count: y = (1 * 0 + 3 * 6) / 4 = 4.5.
    const double w[] = {1, 0, 0, 3};
    c = Centroid2OfWeightedPoints(p.data(), 4, w);
    ASSERT_TRUE(c.valid);
    EXPECT_DOUBLE_EQ(c.x, 0);
    EXPECT_DOUBLE_EQ(c.y, 4.5);
    // These weights sum to zero, so there is no total to divide by, although no weight is itself
    // zero.
    const double cancelling[] = {1, -1, 2, -2};
    EXPECT_FALSE(Centroid2OfWeightedPoints(p.data(), 4, cancelling).valid);
    EXPECT_FALSE(Centroid2OfWeightedPoints(p.data(), 0, w).valid);

    // Lengths 2 and 6: the long segment pulls the centroid.
    const SEGMENT2 s[] = {{DEVORU2(0, 0), DEVORU2(2, 0)}, {DEVORU2(10, 0), DEVORU2(10, 6)}};
    c = Centroid2OfSegments(s, 2);
    ASSERT_TRUE(c.valid);
    EXPECT_DOUBLE_EQ(c.x, (2 * 1 + 6 * 10) / 8.0);
    EXPECT_DOUBLE_EQ(c.y, (2 * 0 + 6 * 3) / 8.0);
    // Segments are weighted by length, and two dots have a total length of zero, even though they
    // lie at different places.
    const SEGMENT2 dots[] = {{DEVORU2(1, 1), DEVORU2(1, 1)}, {DEVORU2(3, 2), DEVORU2(3, 2)}};
    EXPECT_FALSE(Centroid2OfSegments(dots, 2).valid);
    EXPECT_FALSE(Centroid2OfSegments(s, 0).valid);
}

TEST(PlaneCentroids, PolygonAreaCentroidForEitherOrientation)
{
    // An L shape: squares [0,2]x[0,1] and [0,1]x[1,2], areas 2 and 1.
    const std::vector<DEVORU2> l{DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 1),
                                 DEVORU2(1, 1), DEVORU2(1, 2), DEVORU2(0, 2)};
    // Reversal changes the sign of both the area and the first moments, so their quotient stays
    // the same. Both coordinates come to 2.5 / 3.
    for (const auto& polygon : {l, reversed(l)}) {
        const CENTROID2 c = Centroid2OfPolygon(polygon.data(), count(polygon));
        ASSERT_TRUE(c.valid);
        EXPECT_NEAR(c.x, (2 * 1 + 1 * 0.5) / 3, 1e-15);
        EXPECT_NEAR(c.y, (2 * 0.5 + 1 * 1.5) / 3, 1e-15);
    }
    const std::vector<DEVORU2> flat{DEVORU2(0, 0), DEVORU2(1, 1), DEVORU2(3, 3)};
    EXPECT_FALSE(Centroid2OfPolygon(flat.data(), 3).valid);
    EXPECT_FALSE(Centroid2OfPolygon(l.data(), 2).valid);
    // A bow tie of two opposite triangles has zero signed area.
    const std::vector<DEVORU2> bowTie{DEVORU2(0, 0), DEVORU2(1, 1), DEVORU2(1, 0), DEVORU2(0, 1)};
    EXPECT_FALSE(Centroid2OfPolygon(bowTie.data(), 4).valid);
    EXPECT_FALSE(PrincipalAxes2OfPolygon(bowTie.data(), 4).valid);
}

TEST(PlaneAxes, FromMomentsGivesEigenpairs)
{
    struct Case {
        double p, q, r;
    };
    // The cases cover diagonal matrices in both orders, positive and negative q, equal
    // eigenvalues, the zero matrix and negative moments such as a clockwise polygon gives.
    const Case cases[] = {{4, 0, 36}, {36, 0, 4}, {5, 2, 1}, {1, -3, 1}, {2, 0, 2}, {0, 0, 0}, {-4, 1, -9}};
    for (const Case& c : cases) {
        const PRINCIPAL_AXES2 a = PrincipalAxes2FromMoments(c.p, c.q, c.r, DEVORU2(7, 8));
        // Moments alone don't mark the result valid, even when the eigenpairs are good. The
        // functions that take a figure return valid axes, as the tests below expect.
        EXPECT_FALSE(a.valid);
        EXPECT_EQ(a.centre.x, 7);
        EXPECT_EQ(a.centre.y, 8);
        // The order is by signed value, not by size: for {-4, 1, -9} moment1 is about -9.19 and
        // moment2 about -3.81.
        EXPECT_LE(a.moment1, a.moment2);
        EXPECT_NEAR(a.moment1 + a.moment2, c.p + c.r, 1e-12);
        // Unit, perpendicular eigenvectors of [[p, q], [q, r]].
        EXPECT_NEAR(abs(a.axis1), 1, 1e-15);
        EXPECT_NEAR(a.axis1 | a.axis2, 0, 1e-15);
        EXPECT_NEAR(c.p * a.axis1.x + c.q * a.axis1.y, a.moment1 * a.axis1.x, 1e-12);
        EXPECT_NEAR(c.q * a.axis1.x + c.r * a.axis1.y, a.moment1 * a.axis1.y, 1e-12);
        EXPECT_NEAR(c.p * a.axis2.x + c.q * a.axis2.y, a.moment2 * a.axis2.x, 1e-12);
        EXPECT_NEAR(c.q * a.axis2.x + c.r * a.axis2.y, a.moment2 * a.axis2.y, 1e-12);
    }
}

TEST(PlaneAxes, OfPointsFollowTheSpread)
{
    // No spread along y.
    const std::vector<DEVORU2> row{DEVORU2(-1, 3), DEVORU2(0, 3), DEVORU2(4, 3)};
    // Each moment sums the squared distances from its own axis. The axis along the spread
    // therefore has the smaller moment, here exactly 0 because all the points share y = 3.
    PRINCIPAL_AXES2 a = PrincipalAxes2OfPoints(row.data(), 3);
    ASSERT_TRUE(a.valid);
    EXPECT_EQ(a.axis1.x, 1);
    EXPECT_EQ(a.axis1.y, 0);
    EXPECT_EQ(a.moment1, 0);
    EXPECT_DOUBLE_EQ(a.centre.x, 1);
    EXPECT_DOUBLE_EQ(a.centre.y, 3);

    // Points on the diagonal y = x: axis1 along it, axis2 across.
    const std::vector<DEVORU2> diagonal{DEVORU2(0, 0), DEVORU2(1, 1), DEVORU2(3, 3)};
    a = PrincipalAxes2OfPoints(diagonal.data(), 3);
    ASSERT_TRUE(a.valid);
    // For a unit vector the product of the components reaches 0.5 in size only on a diagonal. Its
    // positive sign picks y = x over y = -x, whichever way the axis points.
    EXPECT_NEAR(std::fabs(a.axis1.x * a.axis1.y), 0.5, 1e-12);
    EXPECT_GT(a.axis1.x * a.axis1.y, 0);
    EXPECT_NEAR(a.moment1, 0, 1e-12);
    // The mean is 4/3, so the x offsets are -4/3, -1/3 and 5/3. The y offsets are equal to them,
    // hence the factor 2.
    EXPECT_NEAR(a.moment2, 2 * (16.0 / 9 + 1.0 / 9 + 25.0 / 9), 1e-12);

    // A weight of zero removes a point from the figure.
    const std::vector<DEVORU2> withOutlier{DEVORU2(-1, 3), DEVORU2(0, 3), DEVORU2(4, 3), DEVORU2(0, 50)};
    const double w[] = {1, 1, 1, 0};
    a = PrincipalAxes2OfWeightedPoints(withOutlier.data(), 4, w);
    ASSERT_TRUE(a.valid);
    EXPECT_EQ(a.axis1.x, 1);
    EXPECT_EQ(a.axis1.y, 0);
    const double zero[] = {0, 0, 0, 0};
    EXPECT_FALSE(PrincipalAxes2OfWeightedPoints(withOutlier.data(), 4, zero).valid);
    EXPECT_FALSE(PrincipalAxes2OfPoints(row.data(), 0).valid);
}

TEST(PlaneAxes, OfSegmentsIntegrateAlongThem)
{
    // One segment along (1, 1): second moments L^3/12 along it.
    const SEGMENT2 s[] = {{DEVORU2(0, 0), DEVORU2(2, 2)}};
    const PRINCIPAL_AXES2 a = PrincipalAxes2OfSegments(s, 1);
    ASSERT_TRUE(a.valid);
    EXPECT_NEAR(std::fabs(a.axis1.x), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(std::fabs(a.axis1.y), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(a.moment1, 0, 1e-12);
    const double l = std::sqrt(8.0);
    EXPECT_NEAR(a.moment2, l * l * l / 12, 1e-12);
    EXPECT_DOUBLE_EQ(a.centre.x, 1);
    const SEGMENT2 dot[] = {{DEVORU2(1, 1), DEVORU2(1, 1)}};
    EXPECT_FALSE(PrincipalAxes2OfSegments(dot, 1).valid);
}

TEST(EquivalentShapes, RectangleGivesItsHalfSides)
{
    const std::vector<DEVORU2> r = rectangle(3, 1, DEVORU2(5, -2));
    const PRINCIPAL_AXES2 axes = PrincipalAxes2OfPolygon(r.data(), 4);
    ASSERT_TRUE(axes.valid);
    EXPECT_NEAR(axes.moment1, 4, 1e-12);   // integral of y^2
    EXPECT_NEAR(axes.moment2, 36, 1e-12);  // integral of x^2
    // A rectangle of half sides a and b has moments 4ab^3/3 and 4a^3b/3. With a = 3 and b = 1
    // these are 4 and 36, and the conversion has to undo that.
    const ORIENTED_SHAPE2 rect = EquivalentRectangle2(axes);
    ASSERT_TRUE(rect.valid);
    EXPECT_NEAR(rect.halfSize1, 3, 1e-12);
    EXPECT_NEAR(rect.halfSize2, 1, 1e-12);
    EXPECT_NEAR(rect.direction.x, 1, 1e-15);
    EXPECT_NEAR(rect.direction.y, 0, 1e-15);
    EXPECT_NEAR(rect.centre.x, 5, 1e-12);
    EXPECT_NEAR(rect.centre.y, -2, 1e-12);

    // Clockwise, the moments change sign and the shape comes out with its
    // sides named the other way round, still the same rectangle.
    const std::vector<DEVORU2> cw = reversed(r);
    // The moments are now -4 and -36. Sorting by signed value puts -36 first, so axis1 turns to y
    // and halfSize1 becomes the short side.
    const ORIENTED_SHAPE2 back = EquivalentRectangle2(PrincipalAxes2OfPolygon(cw.data(), 4));
    ASSERT_TRUE(back.valid);
    EXPECT_NEAR(back.halfSize1, 1, 1e-12);
    EXPECT_NEAR(back.halfSize2, 3, 1e-12);
    EXPECT_NEAR(std::fabs(back.direction.y), 1, 1e-15);  // halfSize1 along y
}

TEST(EquivalentShapes, FinePolygonOnAnEllipse)
{
    struct Case {
        double turn;
    };
    // The polygon is inscribed and so slightly smaller than the ellipse, which is why the sizes
    // get a looser tolerance than the centre. The turn of 2 radians goes past a right angle, where
    // the axis may come out pointing the opposite way.
    for (const Case c : {Case{0}, Case{0.5}, Case{2}}) {
        const std::vector<DEVORU2> e = ellipse(3, 1, c.turn, DEVORU2(-1, 4), 4000);
        const ORIENTED_SHAPE2 shape = EquivalentEllipse2(PrincipalAxes2OfPolygon(e.data(), count(e)));
        ASSERT_TRUE(shape.valid);
        EXPECT_NEAR(shape.halfSize1, 3, 1e-5);
        EXPECT_NEAR(shape.halfSize2, 1, 1e-5);
        EXPECT_NEAR(shape.centre.x, -1, 1e-9);
        EXPECT_NEAR(shape.centre.y, 4, 1e-9);
        // The direction of the long axis, in the setAngle convention, up
        // to its sign.
        EXPECT_NEAR(std::fabs(shape.direction.x * std::cos(c.turn) - shape.direction.y * std::sin(c.turn)), 1, 1e-9);
    }
    // Default axes are not valid, and both conversions must pass that on instead of giving a
    // shape.
    EXPECT_FALSE(EquivalentEllipse2(PRINCIPAL_AXES2()).valid);
    EXPECT_FALSE(EquivalentRectangle2(PRINCIPAL_AXES2()).valid);
}

TEST(LineValueSums, OverPointsSegmentsAndAreas)
{
    const LINE2 xMinusOne(DEVORU2(1, 0), -1);  // value x - 1
    const std::vector<DEVORU2> p{DEVORU2(0, 5), DEVORU2(3, -2), DEVORU2(1, 1)};
    const double w[] = {2, 0.5, 7};
    // The line's values at the points are -1, 2 and 0. The plain sums are 1 + 2 = 3 and 1 + 4 = 5,
    // the weighted ones 2 * 1 + 0.5 * 2 = 3 and 2 * 1 + 0.5 * 4 = 4. The weight 7 falls on a zero
    // value and adds nothing.
    EXPECT_DOUBLE_EQ(SumAbsLineValue2(p.data(), 3, xMinusOne), 3);
    EXPECT_DOUBLE_EQ(SumWeightedAbsLineValue2(p.data(), 3, w, xMinusOne), 3);
    EXPECT_DOUBLE_EQ(SumSquaredLineValue2(p.data(), 3, xMinusOne), 5);
    EXPECT_DOUBLE_EQ(SumWeightedSquaredLineValue2(p.data(), 3, w, xMinusOne), 4);
    EXPECT_EQ(SumAbsLineValue2(p.data(), 0, xMinusOne), 0);

    // The integral of x^2 along [0, 2] of the x axis, twice.
    const LINE2 x(DEVORU2(1, 0), 0);
    // Each segment gives 8/3. The second runs backwards at y = 7, so neither its direction nor its
    // height may change the sum.
    const SEGMENT2 s[] = {{DEVORU2(0, 0), DEVORU2(2, 0)}, {DEVORU2(2, 7), DEVORU2(0, 7)}};
    EXPECT_DOUBLE_EQ(SegmentsLineValueIntegral2(s, 2, x), 16.0 / 3);

    // The integral of (x + y)^2 over the unit square: 7/6; negative
    // clockwise.
    const LINE2 sum(DEVORU2(1, 1), 0);
    const std::vector<DEVORU2> square = rectangle(0.5, 0.5, DEVORU2(0.5, 0.5));
    EXPECT_NEAR(PolygonLineValueIntegral2(square.data(), 4, sum), 7.0 / 6, 1e-15);
    const std::vector<DEVORU2> cw = reversed(square);
    EXPECT_NEAR(PolygonLineValueIntegral2(cw.data(), 4, sum), -7.0 / 6, 1e-15);
    // Two vertices enclose no area, so the integral is exactly 0.
    EXPECT_EQ(PolygonLineValueIntegral2(square.data(), 2, sum), 0);
}

}  // namespace plane_moments_test
