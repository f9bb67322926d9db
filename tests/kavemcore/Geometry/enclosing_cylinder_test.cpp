// The thinnest cylinder around points in space.
#include "Geometry/numeric/plane/EnclosingCircles.h"
#include "Geometry/numeric/space/EnclosingCylinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace enclosing_cylinder_test {

// Compares one component at a time, so the tolerance bounds each axis and not the distance. A
// tolerance of 0 demands equal values.
void expectNear(const DEVORU& a, const DEVORU& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(MinimalEnclosingCylinder, DegenerateSets)
{
    // The odd start value shows that a call on no points leaves the radius as it was.
    double radius = -7;
    EXPECT_FALSE(MinimalEnclosingCylinder(nullptr, 0, radius).valid);
    EXPECT_EQ(radius, -7);

    // Collinear: through the midpoint of the extreme pair.
    const DEVORU line[4] = {DEVORU(1, 1, 1), DEVORU(3, 3, 3), DEVORU(-1, -1, -1), DEVORU(2, 2, 2)};
    // The extreme points are (-1, -1, -1) and (3, 3, 3), so the axis must pass through (1, 1, 1),
    // whatever the order of the points in the array.
    LINE3_RESULT r = MinimalEnclosingCylinder(line, 4, radius);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(radius, 0);
    expectNear(r.line.point, DEVORU(1, 1, 1), 1e-15);
    // Either sign of the direction describes the same axis, hence the absolute value.
    EXPECT_NEAR(std::fabs(r.line.direction.x), 1 / std::sqrt(3.0), 1e-15);

    // Coincident points give no direction to follow, so the expected axis is +z through the point.
    // Repeats must behave like the single point.
    const DEVORU same[3] = {DEVORU(4, 5, 6), DEVORU(4, 5, 6), DEVORU(4, 5, 6)};
    for (int n : {1, 2, 3}) {
        r = MinimalEnclosingCylinder(same, n, radius);
        ASSERT_TRUE(r.valid);
        EXPECT_EQ(radius, 0);
        expectNear(r.line.direction, DEVORU(0, 0, 1), 0);
        expectNear(r.line.point, DEVORU(4, 5, 6), 0);
    }
    // Two points give their midpoint and the unit vector from the first to the second. The
    // tolerance of 0 pins the sign too.
    const DEVORU two[2] = {DEVORU(0, 0, 0), DEVORU(0, 4, 0)};
    r = MinimalEnclosingCylinder(two, 2, radius);
    ASSERT_TRUE(r.valid);
    expectNear(r.line.point, DEVORU(0, 2, 0), 0);
    expectNear(r.line.direction, DEVORU(0, 1, 0), 0);
}

TEST(MinimalEnclosingCylinder, TriangleThreeFourFive)
{
    const DEVORU triangle[3] = {DEVORU(0, 0, 0), DEVORU(3, 0, 0), DEVORU(0, 4, 0)};
    double radius = 0;
    const LINE3_RESULT r = MinimalEnclosingCylinder(triangle, 3, radius);
    ASSERT_TRUE(r.valid);
    // The triangle's height over its longest side is 3 * 4 / 5 = 2.4. The axis runs halfway up
    // that height, so the radius is 1.2 and all three corners lie at squared distance 1.44.
    EXPECT_NEAR(radius, 1.2, 1e-15);
    // Along the side of length 5.
    EXPECT_NEAR(std::fabs(r.line.direction | DEVORU(-0.6, 0.8, 0)), 1, 1e-15);
    for (const DEVORU& p : triangle)
        EXPECT_NEAR(r.line.distance2(p), 1.44, 1e-14);
}

TEST(MinimalEnclosingCylinder, PointOnTheCylinderStaysOut)
{
    // The 3-4-5 triangle's cylinder, and a point exactly on it further along
    // the axis: the same cylinder.
    const DEVORU points[4] = {DEVORU(0, 0, 0), DEVORU(3, 0, 0), DEVORU(0, 4, 0), DEVORU(0, 4, 0) + DEVORU(-3, 4, 0)};
    // The fourth point is (-3, 8, 0), on the line from (3, 0, 0) through (0, 4, 0). That line is
    // parallel to the axis at distance 1.2, so nothing may grow.
    double radius = 0;
    const LINE3_RESULT r = MinimalEnclosingCylinder(points, 4, radius);
    ASSERT_TRUE(r.valid);
    EXPECT_NEAR(radius, 1.2, 1e-15);
}

TEST(MinimalEnclosingCylinder, RandomCloudsAreHeld)
{
    std::mt19937 random(5);
    std::normal_distribution<double> draw(0, 1);
    int valid = 0;
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<DEVORU> points;
        // Cloud sizes run from 6 to 45 points, stretched along z and flattened along y.
        for (int i = 0; i < 6 + trial; ++i)
            points.push_back(DEVORU(draw(random), 0.5 * draw(random), 3 * draw(random)));
        double radius = -1;
        const LINE3_RESULT r = MinimalEnclosingCylinder(points.data(), static_cast<int>(points.size()), radius);
        // A refused cloud is skipped, not failed. The count after the loop keeps such skips below
        // ten of the forty.
        if (!r.valid)
            continue;
        ++valid;
        EXPECT_NEAR(r.line.direction | r.line.direction, 1, 1e-12);
        // This checks only that the cylinder holds the points, not that it is the thinnest. The
        // slack is relative, to absorb rounding at the surface.
        for (const DEVORU& p : points)
            EXPECT_LE(std::sqrt(r.line.distance2(p)), radius * (1 + 1e-9)) << trial;
    }
    EXPECT_GT(valid, 30);
}

TEST(CylinderOfSupport, NeverWiderThanTheBestPairAndDiameterCase)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> draw(-1, 1);
    // Indices into p. With count 4 only the first four entries and points take part.
    const int support[5] = {0, 1, 2, 3, 4};
    for (int trial = 0; trial < 60; ++trial) {
        DEVORU p[5];
        for (DEVORU& x : p)
            x = DEVORU(draw(random), draw(random), 2 * draw(random));
        for (int count : {4, 5}) {
            // The best pair direction alone: the smallest circle of the
            // points projected along it.
            double best = 1e300;
            for (int i = 1; i < count; ++i)
                for (int j = 0; j < i; ++j) {
                    // Each pair is tried once: 6 directions for four points, 10 for five.
                    DEVORU d = p[i] - p[j];
                    d.setLength(1);
                    // u and v must be unit vectors across d, or the projected radius would not be
                    // a distance from an axis along d.
                    const DEVORU u = d.orthogonal(), v = d & u;
                    DEVORU2 projected[5];
                    for (int k = 0; k < count; ++k)
                        projected[k] = DEVORU2(u | p[k], v | p[k]);
                    best = std::min(best, MinimalEnclosingCircle(projected, count).radius);
                }
            LINE3 axis;
            double r2 = 0;
            CylinderOfSupport(support, count, p, count, axis, r2);
            // An infinite r2 would pass the containment check below, so it is ruled out first.
            ASSERT_TRUE(std::isfinite(r2));
            for (int k = 0; k < count; ++k)
                EXPECT_LE(axis.distance2(p[k]), r2 * (1 + 1e-9) + 1e-15) << trial << " " << count;
            // r2 is a squared radius while best is a plain one. The pair directions set an upper
            // bound that refinement may only lower.
            EXPECT_LE(r2, best * best * (1 + 1e-12)) << trial << " " << count;
        }
    }

    // A long thin rectangle's corners: the best pair runs along its long
    // side and its circle is the diameter across: the pair axis stands.
    const DEVORU four[4] = {DEVORU(1, 0, -5), DEVORU(-1, 0, -5), DEVORU(1, 0, 5), DEVORU(-1, 0, 5)};
    LINE3 axis;
    double r2 = 0;
    CylinderOfSupport(support, 4, four, 4, axis, r2);
    // Along z the corners project onto (1, 0) and (-1, 0), giving radius 1. Along x the radius
    // would be 5, and along a diagonal about 1.96.
    EXPECT_NEAR(r2, 1, 1e-15);
    EXPECT_NEAR(std::fabs(axis.direction.z), 1, 1e-15);
}

TEST(CylinderOfSupport, DiameterPairCircleRunsNoRefinement)
{
    // Four support points whose best pair direction has a circle on two
    // projected points: the pair axis is the answer, even in the cases
    // where the four-point refinement would find a thinner cylinder.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> draw(-1, 1);
    const int support[4] = {0, 1, 2, 3};
    int diameters = 0, refinable = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        DEVORU p[4];
        for (DEVORU& x : p)
            x = DEVORU(draw(random), draw(random), 2 * draw(random));
        // The best pair axis is worked out here independently, so that the answer can be compared
        // with it below.
        double best = 1e300;
        int on = 0;
        DEVORU bestDirection;
        for (int i = 1; i < 4; ++i)
            for (int j = 0; j < i; ++j) {
                DEVORU d = p[i] - p[j];
                d.setLength(1);
                const DEVORU u = d.orthogonal(), v = d & u;
                DEVORU2 projected[3];
                int m = 0;
                for (int k = 0; k < 4; ++k)
                    if (k != i)
                        projected[m++] = DEVORU2(u | p[k], v | p[k]);
                double radius;
                DEVORU2 centre;
                // The return value counts the points that define the circle. Two means they span a
                // diameter, the case this test is after.
                const int defining = EnclosingCircleOfFour(projected, 3, radius, centre);
                // The strict comparison keeps the first of equal circles, with its count and
                // direction.
                if (radius < best) {
                    best = radius;
                    on = defining;
                    bestDirection = d;
                }
            }
        if (on != 2)
            continue;
        ++diameters;
        LINE3 axis;
        double r2 = 0;
        CylinderOfSupport(support, 4, p, 4, axis, r2);
        ASSERT_DOUBLE_EQ(r2, best * best) << trial;
        // The sign is compared as well, so the axis must run from p[j] to p[i] with i above j, as
        // in the loop above.
        expectNear(axis.direction, bestDirection, 1e-15);
        LINE3 refined = axis;
        double refinedR2 = r2;
        // Refinement is run on copies, starting from the pair axis, to learn whether it could have
        // made this cylinder thinner.
        RefineCylinderFourPoints(support, 4, p, 4, refined, refinedR2);
        // Adds one when the gain exceeds rounding noise.
        refinable += refinedR2 < r2 * (1 - 1e-12);
    }
    // Guards against an empty test: enough trials must reach the diameter case, and at least one
    // must be refinable, or the equality above would not show that refinement was left out.
    EXPECT_GT(diameters, 500);
    EXPECT_GT(refinable, 0);
}

TEST(TryCylinderDirection, RefusesNonFiniteDirectionsAndWiderCircles)
{
    // Seen along z these are (1, 0), (-1, 0) and (0, 1), whose smallest circle is the unit circle
    // about the origin.
    const DEVORU p[3] = {DEVORU(1, 0, 0), DEVORU(-1, 0, 3), DEVORU(0, 1, -2)};
    const int support[3] = {0, 1, 2};
    const LINE3 start{DEVORU(0, 0, 1), DEVORU(0, 0, 0)};
    LINE3 axis = start;
    double r2 = 1.0;
    const double nan = std::nan("");
    EXPECT_FALSE(TryCylinderDirection(support, 3, p, 3, DEVORU(nan, 0, 0), DEVORU(0, 1, 0), axis, r2));
    // Parallel vectors have a zero cross product, which cannot be scaled to unit length.
    EXPECT_FALSE(TryCylinderDirection(support, 3, p, 3, DEVORU(1, 0, 0), DEVORU(2, 0, 0), axis, r2));
    // Along z the circle of radius 1 is not strictly smaller.
    EXPECT_FALSE(TryCylinderDirection(support, 3, p, 3, DEVORU(1, 0, 0), DEVORU(0, 1, 0), axis, r2));
    // After three refusals both the bound and the axis must be unchanged.
    EXPECT_EQ(r2, 1.0);
    expectNear(axis.direction, start.direction, 0);
    // With the bound raised to 1.5 the same circle is strictly smaller, so it is accepted and r2
    // drops to 1.
    r2 = 1.5;
    EXPECT_TRUE(TryCylinderDirection(support, 3, p, 3, DEVORU(1, 0, 0), DEVORU(0, 1, 0), axis, r2));
    EXPECT_NEAR(r2, 1, 1e-15);
}

}  // namespace enclosing_cylinder_test
