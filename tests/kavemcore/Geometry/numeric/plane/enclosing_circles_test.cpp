// Smallest circles around plane points and disks.
#include "Geometry/numeric/plane/EnclosingCircles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace enclosing_circles_test {

double distance(const DEVORU2& a, const DEVORU2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(EnclosingCircleOfThree, DiameterOrCircumcircle)
{
    // Values that no right answer has, so the checks below show that both outputs were written.
    double radius = -1;
    DEVORU2 centre(9, 9);
    // The return value counts the points that define the circle. At (1, 0.5) the angle is obtuse,
    // so the opposite side is the diameter: centre (1, 0), radius 1, with the third point inside.
    EXPECT_EQ(EnclosingCircleOfThree(DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(1, 0.5), radius, centre), 2);
    EXPECT_DOUBLE_EQ(radius, 1);
    EXPECT_DOUBLE_EQ(centre.x, 1);
    EXPECT_DOUBLE_EQ(centre.y, 0);
    // The obtuse corner in each of the three places.
    EXPECT_EQ(EnclosingCircleOfThree(DEVORU2(1, 0.5), DEVORU2(0, 0), DEVORU2(2, 0), radius, centre), 2);
    EXPECT_DOUBLE_EQ(centre.x, 1);
    EXPECT_EQ(EnclosingCircleOfThree(DEVORU2(2, 0), DEVORU2(1, 0.5), DEVORU2(0, 0), radius, centre), 2);
    EXPECT_DOUBLE_EQ(radius, 1);

    // With all angles acute the circle passes through all three points. Its centre (1, y)
    // satisfies 1 + y^2 = (2 - y)^2, so y = 0.75 and the radius is 2 - 0.75 = 1.25.
    EXPECT_EQ(EnclosingCircleOfThree(DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(1, 2), radius, centre), 3);
    EXPECT_NEAR(centre.x, 1, 1e-15);
    EXPECT_NEAR(centre.y, 0.75, 1e-15);
    EXPECT_NEAR(radius, 1.25, 1e-15);
}

TEST(EnclosingCircleOfFour, KeepsOrGrowsTheCircle)
{
    double radius;
    DEVORU2 centre;
    const DEVORU2 inside[4] = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(1, 2), DEVORU2(1, 0.5)};
    // The fourth point is 0.25 from the centre (1, 0.75), well inside the radius 1.25, so the
    // circle of the first three stands.
    EXPECT_EQ(EnclosingCircleOfFour(inside, 4, radius, centre), 3);
    EXPECT_NEAR(centre.y, 0.75, 1e-15);
    EXPECT_NEAR(radius, 1.25, 1e-15);
    EXPECT_EQ(EnclosingCircleOfFour(inside, 3, radius, centre), 3);

    // D far out: the circle on D and its farthest point holds the rest.
    const DEVORU2 far[4] = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(0.5, 0.2), DEVORU2(10, 0)};
    // (0, 0) is farthest from D at distance 10, giving centre (5, 0) and radius 5. The point (0.5,
    // 0.2) is about 4.5 from that centre and stays inside.
    EXPECT_EQ(EnclosingCircleOfFour(far, 4, radius, centre), 2);
    EXPECT_DOUBLE_EQ(radius, 5);
    EXPECT_DOUBLE_EQ(centre.x, 5);

    // D beside a right triangle: three points define the answer.
    const DEVORU2 side[4] = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(1, 1.2), DEVORU2(0.2, -0.8)};
    const int count = EnclosingCircleOfFour(side, 4, radius, centre);
    // Two points cannot do: the widest pair, (1, 1.2) and (0.2, -0.8), gives a circle of radius
    // about 1.08 around (0.6, 0.2), and (2, 0) is about 1.41 from its centre.
    EXPECT_EQ(count, 3);
    for (const DEVORU2& p : side)
        EXPECT_LE(distance(p, centre), radius * (1 + 1e-12));
}

TEST(EnclosingCircleOfFour, HoldsAllFourAndIsTheSmallest)
{
    // The circle through the point farthest from D, the farther other point
    // and D can leave the remaining point outside; the answer then is the
    // smallest pair or triple circle holding all four.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> draw(-1, 1);
    for (int trial = 0; trial < 2000; ++trial) {
        DEVORU2 p[4];
        for (DEVORU2& x : p)
            x = DEVORU2(draw(random), draw(random));
        double radius;
        DEVORU2 centre;
        const int on = EnclosingCircleOfFour(p, 4, radius, centre);
        ASSERT_TRUE(on == 2 || on == 3);
        for (const DEVORU2& x : p)
            ASSERT_LE(distance(x, centre), radius * (1 + 1e-12)) << trial;
        // Holding all four points only shows that the circle is large enough; the comparison with
        // the general routine shows that it is no larger than needed.
        const CIRCLE2 smallest = MinimalEnclosingCircle(p, 4);
        EXPECT_NEAR(radius, smallest.radius, 1e-12) << trial;
    }
}

TEST(MinimalEnclosingCircle, SmallCases)
{
    // Validity separates no points at all from points that coincide: the latter give a valid
    // circle of radius 0, as checked further down.
    EXPECT_FALSE(MinimalEnclosingCircle(nullptr, 0).valid);
    const DEVORU2 square[4] = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
    CIRCLE2 c = MinimalEnclosingCircle(square, 4);
    ASSERT_TRUE(c.valid);
    EXPECT_DOUBLE_EQ(c.centre.x, 0.5);
    EXPECT_DOUBLE_EQ(c.centre.y, 0.5);
    // Half the diagonal of the unit square, sqrt(2) / 2. All four corners lie on the circle, so
    // either diagonal could define it.
    EXPECT_DOUBLE_EQ(c.radius, std::sqrt(0.5));

    const DEVORU2 same[5] = {DEVORU2(3, 4), DEVORU2(3, 4), DEVORU2(3, 4), DEVORU2(3, 4), DEVORU2(3, 4)};
    c = MinimalEnclosingCircle(same, 5);
    ASSERT_TRUE(c.valid);
    EXPECT_EQ(c.radius, 0);
    EXPECT_EQ(c.centre.x, 3);
    c = MinimalEnclosingCircle(same, 1);
    EXPECT_TRUE(c.valid && c.radius == 0);
    const DEVORU2 two[2] = {DEVORU2(0, 0), DEVORU2(0, 6)};
    c = MinimalEnclosingCircle(two, 2);
    EXPECT_DOUBLE_EQ(c.radius, 3);
    EXPECT_DOUBLE_EQ(c.centre.y, 3);
}

TEST(MinimalEnclosingCircle, HoldsRandomCloudsOnItsSupport)
{
    std::mt19937 random(4);
    std::normal_distribution<double> draw(0, 1);
    for (int trial = 0; trial < 50; ++trial) {
        // From 3 to 150 points, in clouds flattened to 0.3 in y.
        const int n = 3 + trial * 3;
        std::vector<DEVORU2> points;
        for (int i = 0; i < n; ++i)
            points.push_back(DEVORU2(draw(random), 0.3 * draw(random)));
        const CIRCLE2 c = MinimalEnclosingCircle(points.data(), n);
        ASSERT_TRUE(c.valid);
        int onCircle = 0;
        for (const DEVORU2& p : points) {
            EXPECT_LE(distance(p, c.centre), c.radius * (1 + 1e-9)) << trial;
            // Adds one for a point within a relative 1e-9 of the circle. A smallest circle of
            // distinct points rests on at least two of them; with fewer it could still shrink.
            onCircle += distance(p, c.centre) > c.radius * (1 - 1e-9);
        }
        EXPECT_GE(onCircle, 2);
    }
}

TEST(CircleAroundThreeCircles, TouchesEachFromInside)
{
    // A disk is packed as radius, centre x, centre y. For equal radii the centre is that of the
    // circle through the three disk centres, here (2, 2) at distance 2 sqrt(2), and the common
    // radius 1 is added.
    CIRCLE2 c = CircleAroundThreeCircles(DEVORU(1, 0, 0), DEVORU(1, 4, 0), DEVORU(1, 0, 4));
    ASSERT_TRUE(c.valid);
    EXPECT_NEAR(c.centre.x, 2, 1e-14);
    EXPECT_NEAR(c.centre.y, 2, 1e-14);
    EXPECT_NEAR(c.radius, 1 + 2 * std::sqrt(2.0), 1e-14);

    // Unequal radii: |X - c_i| = R - r_i for each.
    const DEVORU disks[3] = {DEVORU(0.5, 0, 0), DEVORU(2, 5, 1), DEVORU(1, 1, 4)};
    c = CircleAroundThreeCircles(disks[0], disks[1], disks[2]);
    ASSERT_TRUE(c.valid);
    for (const DEVORU& d : disks)
        EXPECT_NEAR(distance(DEVORU2(d.y, d.z), c.centre), c.radius - d.x, 1e-12);

    // Equal radii need a centre equally far from all three disk centres, and no point is equally
    // far from three different points on one line.
    EXPECT_FALSE(CircleAroundThreeCircles(DEVORU(1, 0, 0), DEVORU(1, 2, 0), DEVORU(1, 5, 0)).valid);
}

TEST(MinimalEnclosingCircleOfCircles, LargestHoldingTheRestAndClouds)
{
    EXPECT_FALSE(MinimalEnclosingCircleOfCircles(nullptr, 0).valid);
    // The disk of radius 5 holds both others: the first reaches 0.5 + 1 = 1.5 from the origin, the
    // last sqrt(2) + 2, about 3.41. The answer is that disk itself, so the comparison is exact.
    const DEVORU nested[3] = {DEVORU(1, 0.5, 0), DEVORU(5, 0, 0), DEVORU(2, -1, 1)};
    CIRCLE2 c = MinimalEnclosingCircleOfCircles(nested, 3);
    ASSERT_TRUE(c.valid);
    EXPECT_EQ(c.radius, 5);
    EXPECT_EQ(c.centre.x, 0);
    c = MinimalEnclosingCircleOfCircles(nested, 1);
    EXPECT_TRUE(c.valid && c.radius == 1);

    const DEVORU three[3] = {DEVORU(1, 0, 0), DEVORU(1, 4, 0), DEVORU(1, 0, 4)};
    c = MinimalEnclosingCircleOfCircles(three, 3);
    ASSERT_TRUE(c.valid);
    // The disks at (4, 0) and (0, 4) already fix this circle around (2, 2); the one at the origin
    // just touches it, so the case lies on the border between two and three defining disks.
    EXPECT_NEAR(c.radius, 1 + 2 * std::sqrt(2.0), 1e-12);

    std::mt19937 random(8);
    std::uniform_real_distribution<double> position(-5, 5), size(0.1, 1.5);
    for (int trial = 0; trial < 30; ++trial) {
        std::vector<DEVORU> d;
        for (int i = 0; i < 4 + trial; ++i)
            d.push_back(DEVORU(size(random), position(random), position(random)));
        c = MinimalEnclosingCircleOfCircles(d.data(), static_cast<int>(d.size()));
        ASSERT_TRUE(c.valid);
        bool touching = false;
        for (const DEVORU& disk : d) {
            // The farthest point of a disk from the centre lies beyond the disk's own centre by
            // its radius, so the disk is held when this sum is within the circle's radius.
            const double reach = distance(DEVORU2(disk.y, disk.z), c.centre) + disk.x;
            EXPECT_LE(reach, c.radius * (1 + 1e-9)) << trial;
            touching = touching || reach > c.radius * (1 - 1e-9);
        }
        // One touching disk is enough to ask for, because a large disk may hold all the others and
        // be the answer alone.
        EXPECT_TRUE(touching);
    }
}

}  // namespace enclosing_circles_test
