/*
 * Checks the similarity that moves the centre of a box to the origin and divides by the length of
 * its diagonal, without turning it. The first two tests hand a box to the map directly; the third
 * lets NormalizePointsByBox2D take the box from an array of points, which it then overwrites. A
 * box without a finite, positive diagonal yields scale 1, shift 0 and valid false.
 */
#include "Geometry/base/PolygonMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace box_normalizing_test {

TEST(BoxNormalizingSimilarity, MapsCentreToOriginAndDiagonalToOne)
{
    // A 6 x 8 box: diagonal 10, unlike the larger-side map (scale 1/8).
    const BOX2 box{1, -2, 7, 6, 1};
    const PLANE_SIMILARITY s = BoxNormalizingSimilarity2D(box);
    ASSERT_TRUE(s.valid);
    EXPECT_DOUBLE_EQ(s.scale, 0.1);
    EXPECT_EQ(s.rotation.x, 1);
    EXPECT_EQ(s.rotation.y, 0);
    const DEVORU2 centre = s.apply(DEVORU2(4, 2));
    EXPECT_NEAR(centre.x, 0, 1e-15);
    EXPECT_NEAR(centre.y, 0, 1e-15);
    const DEVORU2 low = s.apply(DEVORU2(1, -2)), high = s.apply(DEVORU2(7, 6));
    EXPECT_NEAR(abs(high - low), 1, 1e-15);
}

TEST(BoxNormalizingSimilarity, DegenerateBoxesGiveTheInvalidIdentity)
{
    const double inf = std::numeric_limits<double>::infinity();
    const BOX2 boxes[] = {
        {0, 0, 0, 0, 0},         // no points
        {3, 4, 3, 4, 1},         // one point
        {0, 0, inf, 1, 1},       // unbounded
        {0, 0, std::nan(""), 1, 1},
    };
    for (const BOX2& box : boxes) {
        const PLANE_SIMILARITY s = BoxNormalizingSimilarity2D(box);
        EXPECT_FALSE(s.valid);
        EXPECT_EQ(s.scale, 1);
        EXPECT_EQ(s.shift.x, 0);
        EXPECT_EQ(s.shift.y, 0);
    }
}

TEST(NormalizePointsByBox, MapsPointsInPlaceOnlyWhenValid)
{
    // The box is 3 x 4 with centre (1.5, 2) and diagonal 5, so (0, 0) goes to (-1.5, -2) / 5 =
    // (-0.3, -0.4).
    DEVORU2 points[3] = {DEVORU2(0, 0), DEVORU2(3, 0), DEVORU2(3, 4)};
    const PLANE_SIMILARITY s = NormalizePointsByBox2D(points, 3);
    ASSERT_TRUE(s.valid);
    EXPECT_DOUBLE_EQ(s.scale, 0.2);
    EXPECT_DOUBLE_EQ(points[0].x, -0.3);
    EXPECT_DOUBLE_EQ(points[0].y, -0.4);
    EXPECT_DOUBLE_EQ(points[2].x, 0.3);
    EXPECT_DOUBLE_EQ(points[2].y, 0.4);

    // Equal points have diagonal 0, so they must stay at (5, 5).
    DEVORU2 same[2] = {DEVORU2(5, 5), DEVORU2(5, 5)};
    EXPECT_FALSE(NormalizePointsByBox2D(same, 2).valid);
    EXPECT_EQ(same[0].x, 5);
    EXPECT_EQ(same[1].y, 5);
}

}  // namespace box_normalizing_test
