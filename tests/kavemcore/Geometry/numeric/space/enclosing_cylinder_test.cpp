// The thinnest cylinder around points in space.
#include "Geometry/numeric/plane/EnclosingCircles.h"
#include "Geometry/numeric/space/EnclosingCylinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace enclosing_cylinder_test {

// With a tolerance of 0 this demands equal coordinates; a NaN fails at any tolerance.
void expectNear(const DEVORU& a, const DEVORU& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(MinimalEnclosingCylinder, DegenerateSets)
{
    // No radius is negative, so finding -7 again shows that the refused call did not write it.
    double radius = -7;
    EXPECT_FALSE(MinimalEnclosingCylinder(nullptr, 0, radius).valid);
    EXPECT_EQ(radius, -7);

    // Collinear: through the midpoint of the extreme pair.
    const DEVORU line[4] = {DEVORU(1, 1, 1), DEVORU(3, 3, 3), DEVORU(-1, -1, -1), DEVORU(2, 2, 2)};
    // The extremes are (3, 3, 3) and (-1, -1, -1), with midpoint (1, 1, 1). They are neither first
    // nor last in the list, so the ends have to be searched for.
    LINE3_RESULT r = MinimalEnclosingCylinder(line, 4, radius);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(radius, 0);
    expectNear(r.line.point, DEVORU(1, 1, 1), 1e-15);
    // An axis has no preferred sense, so the sign is dropped here.
    EXPECT_NEAR(std::fabs(r.line.direction.x), 1 / std::sqrt(3.0), 1e-15);

    const DEVORU same[3] = {DEVORU(4, 5, 6), DEVORU(4, 5, 6), DEVORU(4, 5, 6)};
    // Coinciding points give no pair to take a direction from. The result is still valid: the z
    // axis direction through the point, with radius 0.
    for (int n : {1, 2, 3}) {
        r = MinimalEnclosingCylinder(same, n, radius);
        ASSERT_TRUE(r.valid);
        EXPECT_EQ(radius, 0);
        expectNear(r.line.direction, DEVORU(0, 0, 1), 0);
        expectNear(r.line.point, DEVORU(4, 5, 6), 0);
    }
    const DEVORU two[2] = {DEVORU(0, 0, 0), DEVORU(0, 4, 0)};
    r = MinimalEnclosingCylinder(two, 2, radius);
    ASSERT_TRUE(r.valid);
    expectNear(r.line.point, DEVORU(0, 2, 0), 0);
    // Here the sign counts: the direction runs from the first point to the second.
    expectNear(r.line.direction, DEVORU(0, 1, 0), 0);
}

TEST(MinimalEnclosingCylinder, TriangleThreeFourFive)
{
    const DEVORU triangle[3] = {DEVORU(0, 0, 0), DEVORU(3, 0, 0), DEVORU(0, 4, 0)};
    double radius = 0;
    const LINE3_RESULT r = MinimalEnclosingCylinder(triangle, 3, radius);
    ASSERT_TRUE(r.valid);
    // The height over the side of length 5 is 3 * 4 / 5 = 2.4, and an axis halfway up it gives
    // 1.2. The other two sides have heights 4 and 3, hence radii 2 and 1.5.
    EXPECT_NEAR(radius, 1.2, 1e-15);
    // Along the side of length 5.
    EXPECT_NEAR(std::fabs(r.line.direction | DEVORU(-0.6, 0.8, 0)), 1, 1e-15);
    // All three corners touch the cylinder: the ends of the long side on one edge, the
    // right-angled corner on the opposite one. 1.44 is 1.2 squared, since distance2 returns the
    // squared distance.
    for (const DEVORU& p : triangle)
        EXPECT_NEAR(r.line.distance2(p), 1.44, 1e-14);
}

TEST(MinimalEnclosingCylinder, PointOnTheCylinderStaysOut)
{
    // The 3-4-5 triangle's cylinder, and a point exactly on it further along
    // the axis: the same cylinder.
    const DEVORU points[4] = {DEVORU(0, 0, 0), DEVORU(3, 0, 0), DEVORU(0, 4, 0), DEVORU(0, 4, 0) + DEVORU(-3, 4, 0)};
    double radius = 0;
    const LINE3_RESULT r = MinimalEnclosingCylinder(points, 4, radius);
    ASSERT_TRUE(r.valid);
    EXPECT_NEAR(radius, 1.2, 1e-15);
}

TEST(MinimalEnclosingCylinder, RandomCloudsAreHeld)
{
    // A cloud has 6 to 45 points and is stretched along z.
    std::mt19937 random(5);
    std::normal_distribution<double> draw(0, 1);
    int valid = 0;
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<DEVORU> points;
        for (int i = 0; i < 6 + trial; ++i)
            points.push_back(DEVORU(draw(random), 0.5 * draw(random), 3 * draw(random)));
        double radius = -1;
        const LINE3_RESULT r = MinimalEnclosingCylinder(points.data(), static_cast<int>(points.size()), radius);
        // A cloud without a valid answer is passed over here, so the count at the end is what
        // keeps the test from passing on nothing.
        if (!r.valid)
            continue;
        ++valid;
        EXPECT_NEAR(r.line.direction | r.line.direction, 1, 1e-12);
        // The radius was set to -1 before the call, so a valid result that left it unwritten would
        // fail here.
        for (const DEVORU& p : points)
            EXPECT_LE(std::sqrt(r.line.distance2(p)), radius * (1 + 1e-9)) << trial;
    }
    EXPECT_GT(valid, 30);
}

// The pair directions give a bound that can be computed independently: the result may be thinner
// than the best of them but never wider.
TEST(CylinderOfSupport, NeverWiderThanTheBestPairAndDiameterCase)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> draw(-1, 1);
    // Holds indices into the point array; a count of 4 uses only the first four.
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
                    DEVORU d = p[i] - p[j];
                    d.setLength(1);
                    // u and v must be perpendicular unit vectors, or the circle's radius would not
                    // be the radius of a cylinder. That is why d is brought to length 1 before the
                    // cross product.
                    const DEVORU u = d.orthogonal(), v = d & u;
                    DEVORU2 projected[5];
                    for (int k = 0; k < count; ++k)
                        projected[k] = DEVORU2(u | p[k], v | p[k]);
                    best = std::min(best, MinimalEnclosingCircle(projected, count).radius);
                }
            LINE3 axis;
            double r2 = 0;
            CylinderOfSupport(support, count, p, count, axis, r2);
            // An infinite r2 would pass the containment checks below, so it is ruled out first.
            ASSERT_TRUE(std::isfinite(r2));
            for (int k = 0; k < count; ++k)
                EXPECT_LE(axis.distance2(p[k]), r2 * (1 + 1e-9) + 1e-15) << trial << " " << count;
            // best is a radius and r2 a squared radius, hence the square.
            EXPECT_LE(r2, best * best * (1 + 1e-12)) << trial << " " << count;
        }
    }

    // A long thin rectangle's corners: the best pair runs along its long
    // side and its circle is the diameter across: the pair axis stands.
    const DEVORU four[4] = {DEVORU(1, 0, -5), DEVORU(-1, 0, -5), DEVORU(1, 0, 5), DEVORU(-1, 0, 5)};
    LINE3 axis;
    double r2 = 0;
    CylinderOfSupport(support, 4, four, 4, axis, r2);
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
        double best = 1e300;
        // The number of projected points that define the best circle so far; 2 means that they
        // span a diameter.
        int on = 0;
        DEVORU bestDirection;
        for (int i = 1; i < 4; ++i)
            for (int j = 0; j < i; ++j) {
                DEVORU d = p[i] - p[j];
                d.setLength(1);
                const DEVORU u = d.orthogonal(), v = d & u;
                // Along p[i] - p[j] the points i and j project to the same spot, so point i is
                // left out and three remain.
                DEVORU2 projected[3];
                int m = 0;
                for (int k = 0; k < 4; ++k)
                    if (k != i)
                        projected[m++] = DEVORU2(u | p[k], v | p[k]);
                double radius;
                DEVORU2 centre;
                const int defining = EnclosingCircleOfFour(projected, 3, radius, centre);
                // On a tie the earlier pair stays. The direction found here is later compared with
                // its sign, so the order of the loops and of the subtraction matters.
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
        // Allows only a few units in the last place, so any real gain from a refinement would
        // show.
        ASSERT_DOUBLE_EQ(r2, best * best) << trial;
        expectNear(axis.direction, bestDirection, 1e-15);
        // The refinement changes the axis and the squared radius in place, so it gets copies of
        // the result.
        LINE3 refined = axis;
        double refinedR2 = r2;
        RefineCylinderFourPoints(support, 4, p, 4, refined, refinedR2);
        // Adds 1 when the refinement is thinner by more than rounding.
        refinable += refinedR2 < r2 * (1 - 1e-12);
    }
    // Guards against a test that checks nothing: enough trials must reach the diameter case, and
    // at least one must be such that running the refinement would have changed the answer.
    EXPECT_GT(diameters, 500);
    EXPECT_GT(refinable, 0);
}

// A direction is given by two vectors across it. Axis and r2 act as the best so far and are
// replaced only by a strictly smaller circle.
TEST(TryCylinderDirection, RefusesNonFiniteDirectionsAndWiderCircles)
{
    const DEVORU p[3] = {DEVORU(1, 0, 0), DEVORU(-1, 0, 3), DEVORU(0, 1, -2)};
    const int support[3] = {0, 1, 2};
    const LINE3 start{DEVORU(0, 0, 1), DEVORU(0, 0, 0)};
    LINE3 axis = start;
    double r2 = 1.0;
    const double nan = std::nan("");
    EXPECT_FALSE(TryCylinderDirection(support, 3, p, 3, DEVORU(nan, 0, 0), DEVORU(0, 1, 0), axis, r2));
    // Parallel vectors have a zero cross product, so they give no axis direction.
    EXPECT_FALSE(TryCylinderDirection(support, 3, p, 3, DEVORU(1, 0, 0), DEVORU(2, 0, 0), axis, r2));
    // Along z the circle of radius 1 is not strictly smaller.
    EXPECT_FALSE(TryCylinderDirection(support, 3, p, 3, DEVORU(1, 0, 0), DEVORU(0, 1, 0), axis, r2));
    EXPECT_EQ(r2, 1.0);
    expectNear(axis.direction, start.direction, 0);
    // Along z the points project to (1, 0), (-1, 0) and (0, 1), a circle of radius 1. With the
    // bound raised to 1.5, the call refused just before is accepted.
    r2 = 1.5;
    EXPECT_TRUE(TryCylinderDirection(support, 3, p, 3, DEVORU(1, 0, 0), DEVORU(0, 1, 0), axis, r2));
    EXPECT_NEAR(r2, 1, 1e-15);
}

// The smallest radius over a grid of axis directions: 1.5 degrees over the
// half sphere, then a grid of 0.05 degrees around the best of it. Being a
// radius of real cylinders it bounds the thinnest from above.
double BruteForceRadius(const std::vector<DEVORU>& points)
{
    // Projects the cloud along one direction and returns the radius needed there.
    const auto radiusAlong = [&](double theta, double phi) {
        const DEVORU d(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
        const DEVORU u = d.orthogonal(), v = d & u;
        std::vector<DEVORU2> projected;
        for (const DEVORU& p : points)
            projected.push_back(DEVORU2(u | p, v | p));
        const CIRCLE2 c = MinimalEnclosingCircle(projected.data(), static_cast<int>(projected.size()));
        // Measures the farthest point from the centre again instead of taking the circle's own
        // radius, so that the cylinder holds every point even if the circle came out slightly
        // small.
        double worst = 0;
        for (const DEVORU2& q : projected)
            worst = std::max(worst, std::hypot(q.x - c.centre.x, q.y - c.centre.y));
        return worst;
    };
    const double degree = M_PI / 180;
    double best = 1e300, bestTheta = 0, bestPhi = 0;
    const double coarse = 1.5 * degree;
    // Theta runs from 0 to 90 degrees and phi once round. Half the sphere is enough because
    // opposite directions are the same axis.
    for (int t = 0; t <= 60; ++t)
        for (int f = 0; f < 240; ++f) {
            const double r = radiusAlong(t * coarse, f * coarse);
            if (r < best) {
                best = r;
                bestTheta = t * coarse;
                bestPhi = f * coarse;
            }
        }
    const double fine = 0.05 * degree;
    const double theta0 = bestTheta, phi0 = bestPhi;
    // 30 steps of 0.05 degrees reach one coarse step to each side. Theta may leave its range here;
    // the formula still gives a unit direction.
    for (int t = -30; t <= 30; ++t)
        for (int f = -30; f <= 30; ++f)
            best = std::min(best, radiusAlong(theta0 + t * fine, phi0 + f * fine));
    return best;
}

TEST(MinimalEnclosingCylinder, EveryCloudGetsACylinderNoWiderThanTheBruteForceOne)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> draw(-1, 1);
    // Each cloud costs the reference 14640 coarse and 3721 fine circle searches, so the large
    // clouds are few.
    const struct {
        int points, clouds;
    } cases[] = {{4, 12}, {5, 12}, {10, 12}, {20, 8}, {50, 4}, {200, 2}};
    for (const auto& c : cases)
        for (int cloud = 0; cloud < c.clouds; ++cloud) {
            std::vector<DEVORU> points;
            for (int i = 0; i < c.points; ++i)
                points.push_back(DEVORU(draw(random), draw(random), draw(random)));
            double radius = -1;
            const LINE3_RESULT r = MinimalEnclosingCylinder(points.data(), c.points, radius);
            // Unlike the normal clouds above, no cloud may go without a result here.
            ASSERT_TRUE(r.valid) << c.points << " points, cloud " << cloud;
            EXPECT_NEAR(r.line.direction | r.line.direction, 1, 1e-12);
            for (const DEVORU& p : points)
                EXPECT_LE(std::sqrt(r.line.distance2(p)), radius * (1 + 1e-9)) << c.points << " " << cloud;
            const double reference = BruteForceRadius(points);
            // The grid measures real cylinders, so the thinnest one can't be wider than its best.
            // The lower bound of one percent leaves room for directions between grid points.
            EXPECT_LE(radius, reference * (1 + 1e-9)) << c.points << " points, cloud " << cloud;
            EXPECT_GE(radius, reference * (1 - 1e-2)) << c.points << " points, cloud " << cloud;
        }

    // Points not all on a line but nearly so, and a flat cloud.
    std::vector<DEVORU> thin = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(2, 0, 0), DEVORU(3, 1e-6, 0),
                                DEVORU(4, 0, 1e-6)};
    std::vector<DEVORU> flat;
    for (int i = 0; i < 30; ++i)
        flat.push_back(DEVORU(draw(random), draw(random), 0));
    for (const std::vector<DEVORU>* cloud : {&thin, &flat}) {
        double radius = -1;
        const LINE3_RESULT r = MinimalEnclosingCylinder(cloud->data(), static_cast<int>(cloud->size()), radius);
        ASSERT_TRUE(r.valid);
        // The thin cloud's radius is below 1e-6, where a relative slack of 1e-9 is under 1e-15.
        // Rounding in coordinates as large as 4 needs the absolute term.
        for (const DEVORU& p : *cloud)
            EXPECT_LE(std::sqrt(r.line.distance2(p)), radius * (1 + 1e-9) + 1e-15);
        EXPECT_LE(radius, BruteForceRadius(*cloud) * (1 + 1e-9));
    }
    const double nan = std::nan("");
    const DEVORU bad[4] = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(nan, 0, 1)};
    double radius = -7;
    EXPECT_FALSE(MinimalEnclosingCylinder(bad, 4, radius).valid);
    EXPECT_EQ(radius, -7);
}

}  // namespace enclosing_cylinder_test
