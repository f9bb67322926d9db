/*
 * Tests the smallest-area ellipse around a set of points and the steps beneath it. Known shapes
 * come first: a triangle, regular polygons with their circumcircle, and sets too flat to have an
 * area. Random clouds are then checked for enclosure through Level(), which measures a point in
 * the ellipse's own axes. The last tests go a level down, to the best ellipse through four points
 * and to the one-variable search for a zero of a slope.
 */
#include "Geometry/numeric/plane/EnclosingEllipse2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace enclosing_ellipse_test {

typedef std::vector<DEVORU2> Points;

// (u / a)^2 + (v / b)^2 of p in the ellipse's own axes.
double Level(const ELLIPSE2& e, const DEVORU2& p)
{
    const DEVORU2 d = p - e.centre;
    // As the signs show, the a axis points along (axis.x, -axis.y) and the b axis along (axis.y,
    // axis.x). Level 1 is the boundary and less is inside. Both a and b must be nonzero, so the
    // flat records below are not measured this way.
    const double u = d.x * e.axis.x - d.y * e.axis.y, v = d.x * e.axis.y + d.y * e.axis.x;
    return u * u / (e.a * e.a) + v * v / (e.b * e.b);
}

Points Regular(int n, double r, double phase = 0)
{
    Points p;
    for (int i = 0; i < n; ++i) {
        const double t = phase + 2 * std::numbers::pi * i / n;
        p.push_back(DEVORU2(r * std::cos(t), r * std::sin(t)));
    }
    return p;
}

TEST(EnclosingEllipse, ThreePointsGiveTheSteinerEllipse)
{
    const Points p = {DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(1, 3)};
    const ELLIPSE2_RESULT r = MinAreaEnclosingEllipse2D(p.data(), 3);
    ASSERT_EQ(r.valid, 1);
    // The centre is the centroid of the triangle, ((0 + 4 + 1) / 3, (0 + 0 + 3) / 3).
    EXPECT_NEAR(r.ellipse.centre.x, 5.0 / 3, 1e-12);
    EXPECT_NEAR(r.ellipse.centre.y, 1.0, 1e-12);
    for (const DEVORU2& q : p)
        EXPECT_NEAR(Level(r.ellipse, q), 1, 1e-12);
    // The Steiner ellipse's area is 4 pi / (3 sqrt 3) of the triangle's.
    EXPECT_NEAR(std::numbers::pi * r.ellipse.a * r.ellipse.b, 6 * 4 * std::numbers::pi / (3 * std::sqrt(3.0)), 1e-9);
}

TEST(EnclosingEllipse, RegularShapesGiveTheirCircumcircle)
{
    Points square = {DEVORU2(1, 1), DEVORU2(3, 1), DEVORU2(3, 3), DEVORU2(1, 3)};
    Points pentagon = Regular(5, 2, 0.3);
    // Three points well inside the pentagon, the farthest about 0.64 from the centre; they must
    // not change the answer.
    pentagon.insert(pentagon.end(), {DEVORU2(0.1, 0.2), DEVORU2(-0.5, 0.4), DEVORU2(0, 0)});
    struct Case {
        const Points* points;
        double radius, cx, cy;
    } cases[] = {{&square, std::sqrt(2.0), 2, 2}, {&pentagon, 2, 0, 0}};
    for (const Case& c : cases) {
        const ELLIPSE2_RESULT r = MinAreaEnclosingEllipse2D(c.points->data(), int(c.points->size()));
        ASSERT_EQ(r.valid, 1);
        // Both half axes are compared with one radius. The axis direction is left out, since a
        // circle has none to prefer.
        EXPECT_NEAR(r.ellipse.a, c.radius, 1e-9);
        EXPECT_NEAR(r.ellipse.b, c.radius, 1e-9);
        EXPECT_NEAR(r.ellipse.centre.x, c.cx, 1e-9);
        EXPECT_NEAR(r.ellipse.centre.y, c.cy, 1e-9);
    }
}

TEST(EnclosingEllipse, DegenerateSetsGiveTheirRecords)
{
    // The ends (0, 0) and (3, 3) are not the first and last points, so the full extent has to be
    // found: length sqrt(18), half of it about 2.12, centre (1.5, 1.5).
    const Points collinear = {DEVORU2(0, 0), DEVORU2(1, 1), DEVORU2(3, 3), DEVORU2(2, 2)};
    const Points two = {DEVORU2(1, 0), DEVORU2(1, 4)};
    const Points copies = {DEVORU2(2, 5), DEVORU2(2, 5), DEVORU2(2, 5)};
    const Points one = {DEVORU2(-1, 7)};
    struct Case {
        const Points* points;
        int valid;
        double a, cx, cy;
    } cases[] = {{&collinear, 0, std::sqrt(18.0) / 2, 1.5, 1.5}, {&two, 1, 2, 1, 2}, {&copies, 0, 0, 2, 5}, {&one, 1, 0, -1, 7}};
    for (const Case& c : cases) {
        const ELLIPSE2_RESULT r = MinAreaEnclosingEllipse2D(c.points->data(), int(c.points->size()));
        // One or two points count as valid with b = 0, while three or more without area are
        // reported as not valid, yet their record still holds the segment or the point.
        EXPECT_EQ(r.valid, c.valid) << c.points->size();
        EXPECT_NEAR(r.ellipse.a, c.a, 1e-12);
        EXPECT_EQ(r.ellipse.b, 0);
        EXPECT_NEAR(r.ellipse.centre.x, c.cx, 1e-12);
        EXPECT_NEAR(r.ellipse.centre.y, c.cy, 1e-12);
    }
    // The segment's axis runs along it.
    const ELLIPSE2_RESULT r = MinAreaEnclosingEllipse2D(two.data(), 2);
    EXPECT_NEAR(r.ellipse.axis.x, 0, 1e-12);
    // The segment may be followed either way, so the sign is not fixed.
    EXPECT_NEAR(std::fabs(r.ellipse.axis.y), 1, 1e-12);
    EXPECT_EQ(MinAreaEnclosingEllipse2D(nullptr, 0).valid, 0);
}

TEST(EnclosingEllipse, RandomSetsAreEnclosed)
{
    int valid = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> u(-1, 1);
        // Varies the shape and the place: x is stretched by up to 28, y by up to 3, and the centre
        // moves as far as (400, -400), where rounding weighs more. The sets have 8 to 204 points.
        const double sx = 1 + 9 * (seed % 4), sy = 1 + (seed % 3), shift = 100.0 * (seed % 5);
        Points p;
        for (int i = 0; i < 5 + int(seed * 7 % 200); ++i)
            p.push_back(DEVORU2(shift + sx * u(gen), sy * u(gen) - shift));
        const ELLIPSE2_RESULT r = MinAreaEnclosingEllipse2D(p.data(), int(p.size()));
        if (!r.valid)
            continue;
        ++valid;
        for (const DEVORU2& q : p)
            ASSERT_LE(Level(r.ellipse, q), 1 + 1e-9) << "seed " << seed;
    }
    // Sets reported as not valid are skipped above, so this floor keeps the test from passing with
    // little checked: at most 5 of the 60 may be skipped.
    EXPECT_GE(valid, 55);
}

// The four-point pencil's least-area member lies anywhere in the interval
// of ellipses: a near-parallelogram puts it mid-way, a kite with one corner
// close to the opposite side near an end.
TEST(EnclosingEllipse, FourPointPencilConverges)
{
    const Points sets[] = {
        {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 1), DEVORU2(0, 1)},
        {DEVORU2(0, 0), DEVORU2(10, 0), DEVORU2(5, 0.01), DEVORU2(5, -3)},
        {DEVORU2(-3, 0), DEVORU2(0, -0.001), DEVORU2(3, 0), DEVORU2(0, 5)},
        {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1000, 1), DEVORU2(0, 1)},
    };
    for (const Points& p : sets) {
        const ELLIPSE_FORM2 f = EllipseThroughFourPoints2D(ELLIPSE_FORM2(), p[0], p[1], p[2], p[3]);
        ASSERT_TRUE(f.valid);
        for (const DEVORU2& q : p)
            EXPECT_NEAR(f.value(q), 1, 1e-7);
        // Every other ellipse through the four points (fixed by a fifth
        // point) is larger.
        std::mt19937 gen(11);
        std::uniform_real_distribution<double> u(-1, 1);
        // Fifth points are drawn around the middle of the four, in a square that scales with the
        // two diagonals, so that long thin sets are sampled at their own size.
        const DEVORU2 mid = (p[0] + p[1] + p[2] + p[3]) * 0.25;
        const double size = abs(p[2] - p[0]) + abs(p[3] - p[1]);
        int members = 0;
        for (int k = 0; k < 4000; ++k) {
            const DEVORU2 e = mid + DEVORU2(u(gen), u(gen)) * size;
            const ELLIPSE_FORM2 g = EllipseThroughFivePoints2D(nullptr, p[0], p[1], p[2], p[3], e);
            // Many fifth points give no ellipse through all five; only those that do can be
            // compared.
            if (!g.valid)
                continue;
            ++members;
            // The form has value 1 on the boundary, so a larger ellipse has a smaller determinant.
            // The smallest area therefore shows as the largest determinant.
            EXPECT_LE(g.determinant(), f.determinant() * (1 + 1e-9));
        }
        // Without at least one ellipse to compare, the loop would have proved nothing.
        EXPECT_GT(members, 0);
    }
    // Not in convex position: no ellipse.
    EXPECT_FALSE(EllipseThroughFourPoints2D(ELLIPSE_FORM2(), DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(0, 4), DEVORU2(1, 1)).valid);
}

}  // namespace enclosing_ellipse_test

namespace enclosing_ellipse_test {

// A slope with its zero a hair inside either end of the interval.
class ShiftedSlope : public PENCIL_SLOPE {
public:
    double zero;
    explicit ShiftedSlope(double z) : zero(z) {}
    // Negative below zero and positive above it, but almost a step: far away it is close to pi / 2
    // in size and nearly flat. With zero only 1e-9 above lo, the value at lo is about -0.001 and
    // at hi about 1.57, so the two ends are very uneven.
    double slope(double t) const override { return std::atan(1e6 * (t - zero)); }
};

TEST(EnclosingEllipse, PencilSearchFindsOptimaNearEitherEnd)
{
    const double lo = -0.7 + 1e-9, hi = 0.9 - 1e-9;
    for (double zero : {lo + 1e-9, lo + 1e-6, hi - 1e-6, hi - 1e-9, 0.1}) {
        double t = 0;
        ASSERT_TRUE(PencilExtremum(ShiftedSlope(zero), lo, hi, t)) << zero;
        // Much tighter than the 1e-9 between the zero and the end of the interval, so returning
        // the end itself would fail.
        EXPECT_NEAR(t, zero, 1e-12);
    }
    double t = 0;
    // The zero lies 1e-3 beyond hi, so the slope is negative over the whole interval and there is
    // no change of sign to find.
    EXPECT_FALSE(PencilExtremum(ShiftedSlope(hi + 1e-3), lo, hi, t));
}

}  // namespace enclosing_ellipse_test
