#include "Geometry/numeric/space/EllipsoidDistance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ellipsoid_distance_test {

struct KnownCase {
    const char* name;
    double a, b, c;
    DEVORU point;
    DEVORU closest;
    double distance;
};

// The centre of a < b < c goes to the end of the shortest axis; points on
// an axis go straight out to the surface.
const KnownCase knownCases[] = {
    {"OutsideOnXAxis", 1, 2, 3, DEVORU(2, 0, 0), DEVORU(1, 0, 0), 1},
    {"OutsideOnZAxis", 1, 2, 3, DEVORU(0, 0, 5), DEVORU(0, 0, 3), 2},
    {"CentreOfScalene", 1, 2, 3, DEVORU(0, 0, 0), DEVORU(1, 0, 0), -1},
    {"CentreShortestAlongY", 3, 0.5, 2, DEVORU(0, 0, 0), DEVORU(0, 0.5, 0), -0.5},
    {"InsideOnShortAxis", 1, 2, 3, DEVORU(0.25, 0, 0), DEVORU(1, 0, 0), -0.75},
    {"SurfacePoint", 1, 2, 3, DEVORU(0, 2, 0), DEVORU(0, 2, 0), 0},
};

TEST(ClosestPointOnEllipsoid, KnownPoints)
{
    for (const KnownCase& k : knownCases) {
        SCOPED_TRACE(k.name);
        double distance = 99;
        DEVORU closest(9, 9, 9);
        ASSERT_TRUE(ClosestPointOnEllipsoid(k.a, k.b, k.c, k.point, distance, closest));
        EXPECT_NEAR(distance, k.distance, 1e-12);
        EXPECT_NEAR(closest.x, k.closest.x, 1e-12);
        EXPECT_NEAR(closest.y, k.closest.y, 1e-12);
        EXPECT_NEAR(closest.z, k.closest.z, 1e-12);
    }
}

// The centre of a sphere lies on a symmetry plane with tied semi-axes: the
// answer is a surface point in the plane x = 0, not the centre itself.
TEST(ClosestPointOnEllipsoid, SphereCentreGivesBoundaryPointInPlane)
{
    double distance = 0;
    DEVORU closest(9, 9, 9);
    ASSERT_TRUE(ClosestPointOnEllipsoid(2, 2, 2, DEVORU(0, 0, 0), distance, closest));
    EXPECT_DOUBLE_EQ(distance, -2);
    EXPECT_EQ(closest.x, 0);
    EXPECT_NEAR(abs(closest), 2, 1e-12);
}

// Inside points on the plane across the shortest axis: near the rim the
// answer lies in that plane; an oblate body (a = b) sends its centre there
// too. Either way a true surface point, not the point itself.
TEST(ClosestPointOnEllipsoid, InsidePointsOnTheSymmetryPlaneReachTheSurface)
{
    double distance = 0;
    DEVORU closest(9, 9, 9);
    ASSERT_TRUE(ClosestPointOnEllipsoid(1, 3, 3, DEVORU(0, 2.9, 0), distance, closest));
    EXPECT_NEAR(distance, -0.1, 1e-12);
    EXPECT_NEAR(closest.y, 3, 1e-12);
    EXPECT_EQ(closest.x, 0);
    ASSERT_TRUE(ClosestPointOnEllipsoid(2, 2, 3, DEVORU(0, 0, 0), distance, closest));
    EXPECT_NEAR(distance, -2, 1e-12);
    EXPECT_EQ(closest.x, 0);
    EXPECT_NEAR(std::fabs(closest.y), 2, 1e-12);
    // Nearer the centre the answer leaves the plane.
    ASSERT_TRUE(ClosestPointOnEllipsoid(1, 3, 3, DEVORU(0, 1, 0), distance, closest));
    EXPECT_GT(closest.x, 0.5);
    EXPECT_LT(distance, -0.9);
    EXPECT_GT(distance, -1);
}

TEST(ClosestPointOnEllipsoid, NonPositiveSemiAxisWritesNothing)
{
    const double bad[][3] = {{0, 1, 1}, {1, -2, 1}, {1, 1, 0}};
    for (const auto& axes : bad) {
        double distance = 7;
        DEVORU closest(7, 7, 7);
        EXPECT_FALSE(ClosestPointOnEllipsoid(axes[0], axes[1], axes[2], DEVORU(1, 1, 1), distance, closest));
        EXPECT_EQ(distance, 7);
        EXPECT_EQ(closest.x, 7);
    }
}

// Points all around, inside and out: the answer lies on the surface, the
// offset runs along the surface normal there, the sign follows the side,
// and no point of a dense surface grid is nearer.
TEST(ClosestPointOnEllipsoid, GeneralPointsAreSurfaceFeetNoFartherThanAGrid)
{
    const double a = 1, b = 1.7, c = 2.5;
    const double pi = std::numbers::pi;
    int checked = 0;
    for (int n = 0; n < 40; ++n) {
        const double scale = 0.15 + 0.05 * n;
        const DEVORU p(scale * std::cos(0.7 * n) * 1.1, scale * std::sin(1.3 * n) * 1.9, scale * std::cos(2.1 * n + 1) * 2.6);
        double distance = 0;
        DEVORU x(0, 0, 0);
        ASSERT_TRUE(ClosestPointOnEllipsoid(a, b, c, p, distance, x));
        const double level = x.x * x.x / (a * a) + x.y * x.y / (b * b) + x.z * x.z / (c * c);
        EXPECT_NEAR(level, 1, 1e-12) << n;
        const double inside = p.x * p.x / (a * a) + p.y * p.y / (b * b) + p.z * p.z / (c * c) - 1;
        EXPECT_EQ(distance < 0, inside < 0) << n;
        EXPECT_NEAR(std::fabs(distance), abs(p - x), 1e-12);
        const DEVORU normal(x.x / (a * a), x.y / (b * b), x.z / (c * c));
        const DEVORU cross = (p - x) & normal;
        EXPECT_LT(abs(cross), 1e-9 * (1 + abs(normal))) << n;
        double gridBest = 1e300;
        for (int u = 0; u <= 60; ++u)
            for (int v = 0; v < 120; ++v) {
                const double th = pi * u / 60, ph = 2 * pi * v / 120;
                const DEVORU s(a * std::sin(th) * std::cos(ph), b * std::sin(th) * std::sin(ph), c * std::cos(th));
                gridBest = std::fmin(gridBest, abs(p - s));
            }
        EXPECT_LE(std::fabs(distance), gridBest + 1e-12) << n;
        ++checked;
    }
    EXPECT_EQ(checked, 40);
}

} // namespace ellipsoid_distance_test
