/*
 * Checks the plane fit to a list of space points and the parabola fit to plane points, using data
 * built from known coefficients. Both fits return success and write through a reference. Refused
 * inputs must leave that result untouched, so the failing calls pass one preloaded with
 * recognisable values.
 */
#include "Geometry/numeric/fits/ModelFits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Allocates one item per point and hands it to the list. The order doesn't matter to the plane
// tests.
void AddPoints(LIST& list, const std::vector<DEVORU>& points)
{
    for (const DEVORU& p : points) {
        auto* item = new POINT3_ITEM;
        item->point = p;
        list.insertAfter(item);
    }
}

}  // namespace

TEST(FitPlaneToPoints, FourPointsOfAHorizontalPlane)
{
    LIST points;
    AddPoints(points, {DEVORU(0, 0, 1), DEVORU(2, 0, 1), DEVORU(2, 1, 1), DEVORU(0, 1, 1)});
    PLANE plane(DEVORU(0, 0, 0), 0);
    ASSERT_TRUE(FitPlaneToPoints(points, plane));
    EXPECT_NEAR(std::fabs(plane.normal.z), 1.0, 1e-12);
    EXPECT_NEAR(plane.normal.x, 0.0, 1e-12);
    EXPECT_NEAR(plane.normal.y, 0.0, 1e-12);
    EXPECT_NEAR(plane.d, -plane.normal.z, 1e-12);
}

TEST(FitPlaneToPoints, ATiltedCloudAndTooFewPoints)
{
    // Points of z = x + 2.
    LIST points;
    AddPoints(points, {DEVORU(0, 0, 2), DEVORU(1, 2, 3), DEVORU(3, 0, 5), DEVORU(0, 4, 2), DEVORU(3, 4, 5)});
    PLANE plane(DEVORU(0, 0, 0), 0);
    ASSERT_TRUE(FitPlaneToPoints(points, plane));
    const double s = 1 / std::sqrt(2.0);
    // A plane's normal may point to either side, so the expected normal (-1, 0, 1) / sqrt(2) and
    // offset -2 / sqrt(2) take the sign of the fitted z.
    const double sign = plane.normal.z > 0 ? 1 : -1;
    EXPECT_NEAR(plane.normal.x, -sign * s, 1e-9);
    EXPECT_NEAR(plane.normal.y, 0.0, 1e-9);
    EXPECT_NEAR(plane.normal.z, sign * s, 1e-9);
    EXPECT_NEAR(plane.d, -sign * 2 * s, 1e-9);

    LIST two;
    AddPoints(two, {DEVORU(0, 0, 1), DEVORU(1, 0, 1)});
    PLANE kept(DEVORU(1, 2, 3), 4);
    EXPECT_FALSE(FitPlaneToPoints(two, kept));
    EXPECT_EQ(kept.normal.y, 2.0);
    EXPECT_EQ(kept.d, 4.0);
}

TEST(FitParabola, ThreePointsAndSingularSets)
{
    // These lie on y = x^2 + 1; out holds the coefficients from the square term down.
    const DEVORU2 points[] = {{0, 1}, {1, 2}, {2, 5}};
    DEVORU out(9, 9, 9);
    ASSERT_TRUE(FitParabola(3, points, out));
    EXPECT_NEAR(out.x, 1.0, 1e-12);
    EXPECT_NEAR(out.y, 0.0, 1e-12);
    EXPECT_NEAR(out.z, 1.0, 1e-12);

    // Least squares over more points than unknowns: y = 2x^2 - x + 3 with
    // symmetric offsets.
    std::vector<DEVORU2> many;
    // Each x gets one point 0.1 above and one 0.1 below, so the offsets cancel.
    for (int i = -3; i <= 3; ++i) {
        const double x = i;
        many.push_back({x, 2 * x * x - x + 3 + 0.1});
        many.push_back({x, 2 * x * x - x + 3 - 0.1});
    }
    ASSERT_TRUE(FitParabola(static_cast<int>(many.size()), many.data(), out));
    EXPECT_NEAR(out.x, 2.0, 1e-12);
    EXPECT_NEAR(out.y, -1.0, 1e-12);
    EXPECT_NEAR(out.z, 3.0, 1e-12);

    DEVORU kept(9, 9, 9);
    EXPECT_FALSE(FitParabola(0, points, kept));
    // A single distinct x can't determine three coefficients.
    const DEVORU2 sameX[] = {{1, 1}, {1, 2}, {1, 3}};
    EXPECT_FALSE(FitParabola(3, sameX, kept));
    EXPECT_EQ(kept.x, 9.0);
}
