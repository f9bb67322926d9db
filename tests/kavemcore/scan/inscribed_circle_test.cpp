// The largest circle inscribed in a plane polygon.
#include "scan/InscribedCircle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace inscribed_circle_test {

double Radius(const std::vector<DEVORU>& ring, const PLANE& plane, DEVORU* centre = nullptr)
{
    INSCRIBED_CIRCLE c{};
    if (!LargestInscribedCircle(ring.data(), static_cast<int>(ring.size()), plane, c, -1.0))
        return -1;
    if (centre)
        *centre = c.centre;
    EXPECT_EQ(c.radius, c.radius2);
    return c.radius;
}

const PLANE kFloor(DEVORU(0, 0, 1), 0);

TEST(InscribedCircle, ASquareOfSide2HasRadius1AtItsCentreEitherWayRound)
{
    std::vector<DEVORU> square = {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
    DEVORU centre;
    EXPECT_NEAR(1.0, Radius(square, kFloor, &centre), 1e-9);
    EXPECT_NEAR(2.0, centre.x, 1e-9);
    EXPECT_NEAR(2.0, centre.y, 1e-9);
    EXPECT_EQ(0.0, centre.z);
    std::vector<DEVORU> reversed(square.rbegin(), square.rend());
    EXPECT_NEAR(1.0, Radius(reversed, kFloor), 1e-9);
}

TEST(InscribedCircle, AThinStripGivesHalfItsWidthAndRepeatsChangeNothing)
{
    std::vector<DEVORU> strip = {{0, 0, 0}, {10, 0, 0}, {10, 0.4, 0}, {0, 0.4, 0}};
    EXPECT_NEAR(0.2, Radius(strip, kFloor), 1e-9);
    std::vector<DEVORU> repeated = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0.4, 0}, {0, 0.4, 0}};
    EXPECT_NEAR(0.2, Radius(repeated, kFloor), 1e-9);
}

TEST(InscribedCircle, AnLShapeTakesTheCircleOfItsWiderArm)
{
    // Arms 4 x 1 and 1 x 2.
    std::vector<DEVORU> l = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    DEVORU centre;
    const double r = Radius(l, kFloor, &centre);
    EXPECT_GT(r, 0.5 - 1e-9);
    EXPECT_LT(r, 0.61);
    EXPECT_GT(centre.x, 0);
    EXPECT_LT(centre.y, 2);
}

TEST(InscribedCircle, ASlantedPlaneGivesACentreOnIt)
{
    // The square x in [0, 2], z = 1, in the plane z = 1 (normal (0, 0, 1),
    // offset -1).
    std::vector<DEVORU> square = {{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}};
    DEVORU centre;
    EXPECT_NEAR(1.0, Radius(square, PLANE(DEVORU(0, 0, 1), -1), &centre), 1e-9);
    EXPECT_NEAR(1.0, centre.z, 1e-9);
    EXPECT_NEAR(1.0, centre.x, 1e-9);
}

TEST(InscribedCircle, TooFewPointsFindNothing)
{
    double centre[2] = {5, 5};
    const double two[4] = {0, 0, 1, 1};
    EXPECT_EQ(0.0, InscribedCircle2D(two, 2, centre));
    EXPECT_EQ(0.0, centre[0]);
    EXPECT_EQ(0.0, centre[1]);
    const double triangle[6] = {0, 0, 3, 0, 0, 4};
    EXPECT_NEAR(1.0, InscribedCircle2D(triangle, 3, centre), 1e-9);
    EXPECT_NEAR(1.0, centre[0], 1e-9);
    EXPECT_NEAR(1.0, centre[1], 1e-9);
    // Three points, two of them the same: no polygon.
    std::vector<DEVORU> doubled = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(-1, Radius(doubled, kFloor));
}

}  // namespace inscribed_circle_test
