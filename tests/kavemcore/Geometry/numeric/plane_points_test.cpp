/*
 * Checks the exact meeting point of three planes and the least-squares point of many. Most planes
 * are built through a chosen point, so the solver has to return that point. The others are written
 * as a normal and an offset, to make planes conflict or leave a direction free. When the normals
 * do not span space, or the input is too short or null, the result must be invalid.
 */
#include "Geometry/numeric/PointsOfPlanes.h"
#include "Geometry/numeric/SpacePrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace plane_points_test {

namespace {

// The plane with unit normal n through p.
PLANE Through(DEVORU n, const DEVORU& p)
{
    n.setLength(1);
    // A plane holds the points x with (n | x) + d = 0, so d is minus the dot product of n and p.
    // The normal (1, 0, 0) through x = 2 gives d = -2. n is taken by value, so scaling it leaves
    // the caller's vector alone.
    return PLANE(n, -(n | p));
}

void ExpectNear(const DEVORU& a, const DEVORU& b, double within)
{
    EXPECT_NEAR(a.x, b.x, within);
    EXPECT_NEAR(a.y, b.y, within);
    EXPECT_NEAR(a.z, b.z, within);
}

} // namespace

TEST(PlanesIntersectionPoint, ThreePlanesMeetInOnePoint)
{
    const DEVORU p(1.5, -2, 0.25);
    // The normals are independent (determinant 3 before scaling) but not perpendicular, so the
    // three equations are coupled.
    const POINT_RESULT r =
        PlanesIntersectionPoint(Through(DEVORU(1, 0, 0), p), Through(DEVORU(1, 1, 0), p), Through(DEVORU(1, 2, 3), p));
    ASSERT_TRUE(r.valid);
    ExpectNear(r.point, p, 1e-12);
}

TEST(PlanesIntersectionPoint, ParallelOrSharedLineIsInvalid)
{
    const DEVORU o(0, 0, 0);
    // The planes z = 0 and z = 1 never meet, whatever the third one is.
    EXPECT_FALSE(PlanesIntersectionPoint(Through(DEVORU(0, 0, 1), o), Through(DEVORU(0, 0, 1), DEVORU(0, 0, 1)),
                                         Through(DEVORU(1, 0, 0), o))
                     .valid);
    // Three planes through the z axis.
    EXPECT_FALSE(PlanesIntersectionPoint(Through(DEVORU(1, 0, 0), o), Through(DEVORU(0, 1, 0), o),
                                         Through(DEVORU(1, 1, 0), o))
                     .valid);
}

TEST(LeastSquaresPointOfPlanes, CommonPointOfManyPlanes)
{
    const DEVORU p(0.3, 0.7, -1.1);
    // Five planes for three unknowns, yet all pass through p, so the squared distances sum to zero
    // there and the fit must be exact.
    const std::vector<PLANE> planes = {Through(DEVORU(1, 0, 0), p), Through(DEVORU(0, 1, 0), p),
                                       Through(DEVORU(0, 0, 1), p), Through(DEVORU(1, 1, 1), p),
                                       Through(DEVORU(-1, 2, 0.5), p)};
    const POINT_RESULT r = LeastSquaresPointOfPlanes(planes.data(), static_cast<int>(planes.size()));
    ASSERT_TRUE(r.valid);
    ExpectNear(r.point, p, 1e-12);
}

TEST(LeastSquaresPointOfPlanes, ConflictingPlanesMeetHalfway)
{
    // x = 0 and x = 2 pull equally: the best x is 1.
    const std::vector<PLANE> planes = {PLANE(DEVORU(1, 0, 0), 0), PLANE(DEVORU(1, 0, 0), -2),
                                       PLANE(DEVORU(0, 1, 0), -3), PLANE(DEVORU(0, 0, 1), 4)};
    // The sum x^2 + (x - 2)^2 is least at x = 1. The offsets -3 and 4 alone fix y = 3 and z = -4.
    const POINT_RESULT r = LeastSquaresPointOfPlanes(planes.data(), 4);
    ASSERT_TRUE(r.valid);
    ExpectNear(r.point, DEVORU(1, 3, -4), 1e-12);
}

TEST(LeastSquaresPointOfPlanes, TooFewOrFlatNormalsAreInvalid)
{
    const std::vector<PLANE> planes = {PLANE(DEVORU(1, 0, 0), 0), PLANE(DEVORU(0, 1, 0), 0),
                                       PLANE(DEVORU(0, 0, 1), 0), PLANE(DEVORU(0, 1, 0), 1)};
    // Two planes share at least a line, so three is the smallest count accepted.
    EXPECT_FALSE(LeastSquaresPointOfPlanes(planes.data(), 2).valid);
    EXPECT_FALSE(LeastSquaresPointOfPlanes(nullptr, 3).valid);
    // The count leaves out the fourth plane, y = -1.
    EXPECT_TRUE(LeastSquaresPointOfPlanes(planes.data(), 3).valid);
    // Normals in the plane z = 0 do not fix z.
    const std::vector<PLANE> flat = {PLANE(DEVORU(1, 0, 0), 0), PLANE(DEVORU(0, 1, 0), 0), PLANE(DEVORU(1, 1, 0), 0)};
    EXPECT_FALSE(LeastSquaresPointOfPlanes(flat.data(), 3).valid);
}

}  // namespace plane_points_test
