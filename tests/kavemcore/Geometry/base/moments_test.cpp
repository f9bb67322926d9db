// Centres, second moments and principal axes of solids and point clouds.
#include "Geometry/base/Face.h"
#include "Geometry/base/Moments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace moments_test {

constexpr double PI = 3.14159265358979323846;

// The box [0, a] x [0, b] x [0, c] with outward planes.
void Box(FACE_SET& set, double a, double b, double c)
{
    // makeBox takes half extents and centres the box on the origin, so the loop shifts every
    // corner by the same halves to bring one corner to (0, 0, 0).
    set.makeBox(a / 2, b / 2, c / 2);
    for (int i = 0; i < set.points.count; ++i)
        set.points.data[i] = set.points.data[i] + DEVORU(a / 2, b / 2, c / 2);
    // The shift changes the planes' distances from the origin, so they are computed again after
    // the points have moved.
    set.computePlanes();
}

void ExpectDevoru(const DEVORU& v, const DEVORU& expected, double tolerance = 1e-12)
{
    EXPECT_NEAR(v.x, expected.x, tolerance);
    EXPECT_NEAR(v.y, expected.y, tolerance);
    EXPECT_NEAR(v.z, expected.z, tolerance);
}

TEST(SolidMoments, UnitCube)
{
    FACE_SET cube;
    Box(cube, 1, 1, 1);
    DEVORU centre;
    ASSERT_TRUE(SolidCentroid(cube, centre));
    ExpectDevoru(centre, DEVORU(0.5, 0.5, 0.5));
    double l1, l2, l3;
    DEVORU a1, a2, a3;
    ASSERT_TRUE(SolidAxes(cube, centre, l1, a1, l2, a2, l3, a3));
    // For a unit cube each moment about the centre is 1/12. All three are equal, so any frame is
    // valid and the axes are left unchecked.
    for (double l : {l1, l2, l3})
        EXPECT_NEAR(l, 1.0 / 12, 1e-12);
}

TEST(SolidMoments, LongBoxAxes)
{
    FACE_SET box;
    Box(box, 2, 1, 1);
    DEVORU centre;
    double l1, l2, l3;
    DEVORU a1, a2, a3;
    ASSERT_TRUE(SolidAxes(box, centre, l1, a1, l2, a2, l3, a3));
    ExpectDevoru(centre, DEVORU(1, 0.5, 0.5));
    // The moments are integrals over the volume, not divided by it: with volume 2, the long side
    // gives 2 * 2 * 2 / 12 = 2/3 and the short ones 2 * 1 / 12 = 1/6. Division by the volume would
    // give 1/3 and 1/12.
    EXPECT_NEAR(l1, 1.0 / 6, 1e-12);
    EXPECT_NEAR(l2, 1.0 / 6, 1e-12);
    EXPECT_NEAR(l3, 2.0 / 3, 1e-12);
    // An axis is determined only up to its sign.
    EXPECT_NEAR(std::fabs(a3.x), 1, 1e-12);
    // A right-handed frame.
    EXPECT_NEAR(((a1 & a2) | a3), 1, 1e-12);
}

TEST(SolidMoments, OrderOfRingsDoesNotMoveTheCentre)
{
    // The same box with every ring started at another corner.
    FACE_SET box;
    Box(box, 3, 2, 1);
    for (int f = 0; f < box.faces.count; ++f) {
        FACE& face = box.faces.data[f];
        // The ring is rewritten in place, so the corners are read from a copy.
        std::vector<int> ring(face.ring(), face.ring() + face.count);
        for (int k = 0; k < face.count; ++k)
            face.ring()[k] = ring[(k + f + 1) % face.count];
        // The ring stores its first index again after the last one, and this closing entry has to
        // follow the new start. The rotation keeps the winding, so the planes stay valid.
        face.ring()[face.count] = face.ring()[0];
    }
    DEVORU centre;
    ASSERT_TRUE(SolidCentroid(box, centre));
    ExpectDevoru(centre, DEVORU(1.5, 1, 0.5));
}

TEST(SolidMoments, NoVolumeIsRefused)
{
    FACE_SET empty;
    // The sevens serve as a mark: a refused call must leave the caller's centre untouched.
    DEVORU centre(7, 7, 7);
    double l1, l2, l3;
    DEVORU a1, a2, a3;
    EXPECT_FALSE(SolidCentroid(empty, centre));
    EXPECT_FALSE(SolidAxes(empty, centre, l1, a1, l2, a2, l3, a3));
    ExpectDevoru(centre, DEVORU(7, 7, 7));
}

TEST(PointMoments, PlaneFit)
{
    const std::vector<DEVORU> points = {{0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}};
    DEVORU normal, centre;
    ASSERT_TRUE(PlaneFit3D(4, points.data(), normal, centre));
    EXPECT_NEAR(std::fabs(normal.z), 1, 1e-12);
    ExpectDevoru(centre, DEVORU(1, 0.5, 1));
    // Two points do not determine a plane, and no points have no centre, so both calls report
    // failure.
    EXPECT_FALSE(PlaneFit3D(2, points.data(), normal, centre));
    EXPECT_FALSE(PointCentroid3(0, points.data(), centre));
}

TEST(PointMoments, CloudAxesAreNotDividedByCount)
{
    const std::vector<DEVORU> points = {{-1, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {1, 0, 0}};
    DEVORU centre, a1, a2, a3;
    double l1, l2, l3;
    ASSERT_TRUE(PointCloudAxes(4, points.data(), centre, l1, a1, l2, a2, l3, a3));
    // The sum of x squared over the four points is 4, where a mean would be 1. Repeated points
    // count each time.
    EXPECT_DOUBLE_EQ(l3, 4);
    EXPECT_NEAR(std::fabs(a3.x), 1, 1e-12);
}

TEST(SortedEigenFrame3, OrderAndOrientation)
{
    struct Case {
        double xx, yy, zz;
        DEVORU axis1, axis2, axis3;
    };
    // In the first row the sorted values come from y, z, x, a cyclic order that stays
    // right-handed. In the second they come from y, x, z, a single swap that would give a
    // left-handed frame.
    const Case cases[] = {
        {3, 1, 2, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},   // an even reordering
        {2, 1, 3, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  // odd: the third is negated
        {1, 2, 3, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {1, 1, 1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // equal values keep their columns
    };
    for (const Case& c : cases) {
        double l1, l2, l3;
        DEVORU a1, a2, a3;
        SortedEigenFrame3(c.xx, 0, 0, c.yy, 0, c.zz, l1, a1, l2, a2, l3, a3);
        EXPECT_LE(l1, l2);
        EXPECT_LE(l2, l3);
        ExpectDevoru(a1, c.axis1);
        ExpectDevoru(a2, c.axis2);
        ExpectDevoru(a3, c.axis3);
    }
}

TEST(SortedEigenFrame3, TurnedMatrixGivesARightHandedFrame)
{
    // diag(1, 2, 5) turned about (1, 1, 1).
    const SPIN spin(DEVORU(1, 1, 1), 0.7);
    // Turning the matrix changes its entries but not its eigenvalues, so 1, 2 and 5 must come
    // back.
    const MATRIX m = spin(MATRIX(1, 0, 0, 0, 2, 0, 0, 0, 5));
    double l1, l2, l3;
    DEVORU a1, a2, a3;
    // The matrix is symmetric, so only the upper triangle is passed, row by row.
    SortedEigenFrame3(m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][1], m.m[1][2], m.m[2][2], l1, a1, l2, a2, l3, a3);
    EXPECT_NEAR(l1, 1, 1e-12);
    EXPECT_NEAR(l2, 2, 1e-12);
    EXPECT_NEAR(l3, 5, 1e-12);
    EXPECT_NEAR(((a1 & a2) | a3), 1, 1e-12);
}

TEST(EllipsoidSemiAxes, FromSecondMoments)
{
    double A, B, C;
    // The integral of x squared over the unit ball.
    const double unit = 4 * PI / 15;
    ASSERT_TRUE(EllipsoidSemiAxes(unit, unit, unit, A, B, C));
    EXPECT_NEAR(A, 1, 1e-14);
    EXPECT_NEAR(B, 1, 1e-14);
    EXPECT_NEAR(C, 1, 1e-14);
    // Semi-axes 2, 1, 3: moments (4 pi / 15) A^3 B C and so on.
    ASSERT_TRUE(EllipsoidSemiAxes(unit * 8 * 3, unit * 2 * 3, unit * 27 * 2, A, B, C));
    // In units of 4 pi / 15 the moments are 24, 6 and 54. Their product 7776 is 6 to the fifth
    // power, so A B C = 6 and A squared = 24 / 6 = 4.
    EXPECT_NEAR(A, 2, 1e-12);
    EXPECT_NEAR(B, 1, 1e-12);
    EXPECT_NEAR(C, 3, 1e-12);

    // NaN fails every ordered comparison, so a check for values at or below zero would not catch
    // it. In the last row each value is positive and finite, yet the product of the first two
    // underflows to zero.
    const double refused[][3] = {{0, 1, 1}, {1, -1, 1}, {1, 1, NAN}, {1e-300, 1e-300, 1e300}};
    for (const auto& r : refused)
        EXPECT_FALSE(EllipsoidSemiAxes(r[0], r[1], r[2], A, B, C)) << r[0] << " " << r[1] << " " << r[2];
}

}  // namespace moments_test
