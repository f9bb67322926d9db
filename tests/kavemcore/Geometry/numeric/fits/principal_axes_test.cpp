// Principal axes and second moments of points, segments, faces and solids,
// the plane-distance integrals and the equivalent ellipsoid.
#include "../../FaceSetFixtures.h"
#include "Geometry/numeric/fits/PrincipalAxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace principal_axes_test {

// Run on each valid result in this file. A failed ASSERT_TRUE leaves only this helper, so the
// calling test still goes on to its own checks. The ascending order of the values is what lets the
// tests take axes[0] as the thinnest direction and axes[2] as the longest.
void ExpectRightHanded(const PRINCIPAL_AXES& a)
{
    ASSERT_TRUE(a.valid);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(abs(a.axes[k]), 1, 1e-12);
    // For unit vectors the determinant reaches 1 only when they are also perpendicular to each
    // other, so this one check covers both orthogonality and handedness. A mirrored frame would
    // give -1.
    EXPECT_NEAR(det(MATRIX(a.axes[0], a.axes[1], a.axes[2])), 1, 1e-12);
    EXPECT_LE(a.values[0], a.values[1]);
    EXPECT_LE(a.values[1], a.values[2]);
}

// |a | b| = 1: the same axis up to sign.
void ExpectAlong(const DEVORU& a, const DEVORU& b) { EXPECT_NEAR(std::fabs(a | b), 1, 1e-9); }

TEST(PrincipalAxes, PointsOnALine)
{
    // (1, 2, -2) has length 3, so the quotient is a unit vector and t below is a true distance
    // along the line.
    const DEVORU direction = DEVORU(1, 2, -2) / 3;
    std::vector<DEVORU> points;
    for (double t : {-3.0, -1.0, 0.5, 2.0, 4.5})
        points.push_back(DEVORU(1, 1, 1) + t * direction);
    const PRINCIPAL_AXES a = PrincipalAxesOfPoints(points.data(), static_cast<int>(points.size()));
    ExpectRightHanded(a);
    EXPECT_NEAR(a.values[0], 0, 1e-12);
    EXPECT_NEAR(a.values[1], 0, 1e-12);
    // The t values have mean 0.6 and squares adding up to 34.5, so the moment about the centroid
    // is 34.5 - 5 * 0.36 = 32.7, far above the bound.
    EXPECT_GT(a.values[2], 1);
    ExpectAlong(a.axes[2], direction);
}

TEST(PrincipalAxes, BoxCornersGiveCoordinateAxesByExtent)
{
    // Extents 4 (y), 2 (z), 1 (x).
    std::vector<DEVORU> corners;
    // The three low bits of i pick the signs of x, y and z. For example i = 5 gives (0.5, -2, 1),
    // moved by the offset to (3.5, -3, 8). The offset shows that moments are taken about the
    // centroid and not about the origin.
    for (int i = 0; i < 8; ++i)
        corners.push_back(DEVORU(i & 1 ? 0.5 : -0.5, i & 2 ? 2 : -2, i & 4 ? 1 : -1) + DEVORU(3, -1, 7));
    const PRINCIPAL_AXES a = PrincipalAxesOfPoints(corners.data(), 8);
    ExpectRightHanded(a);
    ExpectAlong(a.axes[0], DEVORU(1, 0, 0));
    ExpectAlong(a.axes[1], DEVORU(0, 0, 1));
    ExpectAlong(a.axes[2], DEVORU(0, 1, 0));
    // Values are sums over the points, not means: eight corners at distance 0.5 in x give 2, and
    // at distance 2 in y give 32.
    EXPECT_NEAR(a.values[0], 8 * 0.25, 1e-12);
    EXPECT_NEAR(a.values[2], 8 * 4.0, 1e-12);
    EXPECT_NEAR(a.centre.x, 3, 1e-12);
    EXPECT_NEAR(a.centre.z, 7, 1e-12);
}

// Every exchange of two equal-sized moments keeps the frame right-handed.
TEST(PrincipalAxes, FromMomentsIsRightHandedForEveryOrder)
{
    const double v[3] = {1, 5, 3};
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& o : orders) {
        // The diagonal moments are permuted while the off-diagonal ones stay, so sorting the
        // values needs even as well as odd exchanges of axes. An odd exchange without a change of
        // sign would turn the determinant to -1.
        const PRINCIPAL_AXES a = PrincipalAxesFromMoments(v[o[0]], 0.1, -0.2, v[o[1]], 0.3, v[o[2]], DEVORU(0, 0, 0));
        ExpectRightHanded(a);
    }
}

TEST(PrincipalAxes, WeightsAndSegments)
{
    // The point (9, 9, 9) has weight 0 and must not count. The centroid is then (1 * 0 + 3 * 2) /
    // 4 = 1.5 in x, which leaves the two other points at distances 1.5 and 0.5.
    const DEVORU points[3] = {DEVORU(0, 0, 0), DEVORU(2, 0, 0), DEVORU(9, 9, 9)};
    const double weights[3] = {1, 3, 0};
    const POINT_RESULT c = WeightedCentroid(points, 3, weights);
    ASSERT_TRUE(c.valid);
    EXPECT_NEAR(c.point.x, 1.5, 1e-15);
    const PRINCIPAL_AXES a = PrincipalAxesOfWeightedPoints(points, 3, weights);
    ExpectRightHanded(a);
    ExpectAlong(a.axes[2], DEVORU(1, 0, 0));
    EXPECT_NEAR(a.values[2], 1 * 1.5 * 1.5 + 3 * 0.5 * 0.5, 1e-12);

    // One segment of length 2 on the x axis: integral of x^2 over [-1, 1].
    const SEGMENT3 segments[2] = {{DEVORU(-1, 0, 0), DEVORU(1, 0, 0)}, {DEVORU(5, 5, 5), DEVORU(5, 5, 5)}};
    // The second segment has no length and must add nothing, although it lies away from the x
    // axis.
    const PRINCIPAL_AXES s = PrincipalAxesOfSegments(segments, 2);
    ExpectRightHanded(s);
    EXPECT_NEAR(s.values[2], 2.0 / 3, 1e-12);
    EXPECT_NEAR(s.values[1], 0, 1e-12);
    ExpectAlong(s.axes[2], DEVORU(1, 0, 0));
    EXPECT_NEAR(SegmentsPlaneDistanceIntegral(segments, 1, PLANE(DEVORU(1, 0, 0), 0)), 2.0 / 3, 1e-12);
}

TEST(PrincipalAxes, InvalidInputs)
{
    const DEVORU points[2] = {DEVORU(1, 2, 3), DEVORU(4, 5, 6)};
    const double zero[2] = {0, 0};
    // Weights of both signs can cancel. Their sum is 0, so there is no centroid to divide out,
    // just as with weights that are all zero.
    const double opposite[2] = {1, -1};
    const SEGMENT3 empty[1] = {{DEVORU(1, 1, 1), DEVORU(1, 1, 1)}};
    EXPECT_FALSE(PrincipalAxesOfPoints(points, 0).valid);
    EXPECT_FALSE(PrincipalAxesOfWeightedPoints(points, 2, zero).valid);
    EXPECT_FALSE(PrincipalAxesOfWeightedPoints(points, 2, opposite).valid);
    EXPECT_FALSE(PrincipalAxesOfSegments(empty, 1).valid);
    EXPECT_FALSE(PrincipalAxesOfSegments(empty, 0).valid);
    EXPECT_FALSE(WeightedCentroid(points, 0, zero).valid);
    FACE_SET none;
    EXPECT_FALSE(PrincipalAxesOfFaceSet(none).valid);
    EXPECT_FALSE(PrincipalAxesOfFace(0, none).valid);
    // The distance integrals have no valid flag: an empty set, or a face index outside it, gives a
    // plain 0.
    EXPECT_EQ(FacePlaneDistanceIntegral(3, none, PLANE(DEVORU(0, 0, 1), 0)), 0);
    EXPECT_EQ(SolidPlaneDistanceIntegral(none, PLANE(DEVORU(0, 0, 1), 0)), 0);
}

TEST(PrincipalAxes, FaceOfTheUnitCube)
{
    FACE_SET cube;
    face_set_fixtures::UnitCube(cube);
    for (int f = 0; f < cube.faces.count; ++f) {
        const PRINCIPAL_AXES a = PrincipalAxesOfFace(f, cube);
        ExpectRightHanded(a);
        // A unit square: 0 across it, 1/12 along both sides.
        EXPECT_NEAR(a.values[0], 0, 1e-12);
        EXPECT_NEAR(a.values[1], 1.0 / 12, 1e-12);
        EXPECT_NEAR(a.values[2], 1.0 / 12, 1e-12);
        // All of the face lies in its plane, so the axis of the zero moment is the normal, up to
        // sign. The two other moments are equal and leave their axes free to turn within the face,
        // which is why only this axis is compared.
        ExpectAlong(a.axes[0], cube.faces.data[f].plane.normal);
    }
    // Both indices just outside the range are refused: -1 and the count itself.
    EXPECT_FALSE(PrincipalAxesOfFace(-1, cube).valid);
    EXPECT_FALSE(PrincipalAxesOfFace(cube.faces.count, cube).valid);
}

struct INTEGRAL_CASE {
    PLANE plane;
    double solid;  // integral of f^2 over the unit cube
};

TEST(PlaneDistanceIntegrals, UnitCube)
{
    FACE_SET cube;
    face_set_fixtures::UnitCube(cube);
    // The squared value is that of normal * p + offset over a cube from 0 to 1. In the last case
    // it is (y + 1)^2 = y^2 + 2y + 1, which integrates to 1/3 + 1 + 1.
    const INTEGRAL_CASE cases[] = {
        {PLANE(DEVORU(0, 0, 1), 0), 1.0 / 3},
        {PLANE(DEVORU(1, 0, 0), -0.5), 1.0 / 12},
        {PLANE(DEVORU(0, 1, 0), 1), 1 + 1 + 1.0 / 3},
    };
    for (const INTEGRAL_CASE& c : cases)
        EXPECT_NEAR(SolidPlaneDistanceIntegral(cube, c.plane), c.solid, 1e-12);
    // Each face is a unit square: the integral over a face lying in z = 1 of
    // z^2 is its area.
    double faces = 0;
    for (int f = 0; f < cube.faces.count; ++f)
        faces += FacePlaneDistanceIntegral(f, cube, PLANE(DEVORU(0, 0, 1), 0));
    // Faces z = 0 (0), z = 1 (1) and four sides (1/3 each).
    EXPECT_NEAR(faces, 1 + 4.0 / 3, 1e-12);

    const DEVORU points[3] = {DEVORU(0, 0, 1), DEVORU(0, 0, -2), DEVORU(5, 5, 3)};
    const double weights[3] = {2, 1, 0.5};
    EXPECT_NEAR(SumSquaredPlaneDistances(points, 3, PLANE(DEVORU(0, 0, 1), 0)), 1 + 4 + 9, 1e-12);
    EXPECT_NEAR(WeightedSumSquaredPlaneDistances(points, 3, weights, PLANE(DEVORU(0, 0, 1), 0)), 2 + 4 + 4.5,
                1e-12);
}

TEST(EquivalentEllipsoid, SubdividedSolidEllipsoidWithinOnePercent)
{
    FACE_SET body;
    body.makeEllipsoid(3000, 3, 2, 1);
    ASSERT_GT(body.faces.count, 0);
    const PRINCIPAL_AXES axes = PrincipalAxesOfFaceSet(body);
    ExpectRightHanded(axes);
    const AXES_ELLIPSOID e = EquivalentEllipsoid(axes);
    ASSERT_TRUE(e.valid);
    // Semi-axes follow the ascending order of the moments, so the body's 3, 2, 1 come back as 1,
    // 2, 3. The tolerance is one percent of each because the body is made of flat faces.
    EXPECT_NEAR(e.semiAxes.x, 1, 0.01);
    EXPECT_NEAR(e.semiAxes.y, 2, 0.02);
    EXPECT_NEAR(e.semiAxes.z, 3, 0.03);
    // The rotation's columns are the axes.
    DEVORU r0, r1, r2;
    e.rotation.getAxes(r0, r1, r2);
    EXPECT_NEAR(std::fabs(r0.z), 1, 1e-6);  // the third axis (semi-axis 3) along x

    // The variant differs only in the constant: (0.75 / (15 / 4 pi))^(1/5).
    const AXES_ELLIPSOID alt = EquivalentAxesAlt(axes);
    ASSERT_TRUE(alt.valid);
    // The ratio is about 0.911, so the variant's semi-axes come out some nine percent shorter for
    // the same moments.
    EXPECT_NEAR(alt.semiAxes.x / e.semiAxes.x, std::pow(0.75 / 1.1936620731892151, 0.2), 1e-12);
}

TEST(EquivalentEllipsoid, InvalidOrZeroMoments)
{
    const AXES_ELLIPSOID none = EquivalentEllipsoid(PRINCIPAL_AXES());
    EXPECT_FALSE(none.valid);
    // An invalid result still carries the identity rotation rather than unset numbers.
    EXPECT_EQ(none.rotation.w, 1);
    EXPECT_EQ(none.rotation.x, 0);
    const PRINCIPAL_AXES zero = PrincipalAxesFromMoments(0, 0, 0, 0, 0, 0, DEVORU(1, 2, 3));
    // Zero moments still describe a point mass with a usable frame, but no ellipsoid of nonzero
    // size. Valid axes therefore do not imply a valid ellipsoid, and callers have to test both
    // flags.
    EXPECT_TRUE(zero.valid);
    EXPECT_FALSE(EquivalentEllipsoid(zero).valid);
    EXPECT_FALSE(EquivalentAxesAlt(zero).valid);
}

}  // namespace principal_axes_test
