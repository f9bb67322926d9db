// Rotations, 3 x 3 matrices and images of spheres and ellipsoids.
#include "Geometry/base/Rotations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace rotations_test {

namespace {

// Sets the fields directly and does not normalise, so tests can also build quaternions that are
// not of unit length, such as (1.001, 0, 0, 0).
SPIN spin(double w, double x, double y, double z)
{
    SPIN s;
    s.w = w;
    s.x = x;
    s.y = y;
    s.z = z;
    return s;
}

::testing::AssertionResult nearSpin(const SPIN& a, const SPIN& b, double tol)
{
    // Comparisons with NaN are false, so a NaN component counts as a mismatch. A tolerance of 0
    // asks for equality, in which -0 equals 0.
    if (std::fabs(a.w - b.w) <= tol && std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol &&
        std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.w << ", " << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                         << b.w << ", " << b.x << ", " << b.y << ", " << b.z << ")";
}

// The same rotation: equal up to the sign of the whole quaternion.
::testing::AssertionResult sameRotation(const SPIN& a, const SPIN& b, double tol)
{
    if (nearSpin(a, b, tol))
        return ::testing::AssertionSuccess();
    // When both comparisons fail the message comes from this one, so it prints b with its signs
    // flipped.
    return nearSpin(a, spin(-b.w, -b.x, -b.y, -b.z), tol);
}

::testing::AssertionResult near3(const DEVORU& v, const DEVORU& w, double tol)
{
    if (std::fabs(v.x - w.x) <= tol && std::fabs(v.y - w.y) <= tol && std::fabs(v.z - w.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ") is not (" << w.x << ", "
                                         << w.y << ", " << w.z << ")";
}

::testing::AssertionResult nearMatrix(const MATRIX& a, const MATRIX& b, double tol)
{
    // The negated <= below is deliberate: a NaN element fails it, while a plain > would let NaN
    // pass as equal.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(std::fabs(a.m[i][j] - b.m[i][j]) <= tol))
                return ::testing::AssertionFailure()
                       << "element (" << i << ", " << j << "): " << a.m[i][j] << " is not " << b.m[i][j];
    return ::testing::AssertionSuccess();
}

const MATRIX IDENTITY(1, 0, 0, 0, 1, 0, 0, 0, 1);

// Elements are indexed as row, then column, so a column is read by varying the first index.
DEVORU column(const MATRIX& m, int j) { return DEVORU(m.m[0][j], m.m[1][j], m.m[2][j]); }

// Four independent normal draws scaled to unit length favour no direction, so the rotations are
// spread evenly. C++ leaves the order in which arguments are evaluated open, so which draw lands
// in which component can differ between compilers; tests must not rely on particular values.
SPIN randomSpin(std::mt19937& random)
{
    std::normal_distribution<double> g;
    SPIN s;
    s.setComponents(g(random), g(random), g(random), g(random));
    return s;
}

// Nothing here ensures an invertible matrix or a positive determinant. A test that needs a certain
// orientation has to arrange it, as MapPlane does.
MATRIX randomMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<double> u(-2, 2);
    MATRIX m;
    for (auto& row : m.m)
        for (double& v : row)
            v = u(random);
    return m;
}

MATRIX transpose(const MATRIX& m) { return MatrixTranspose(m); }

// R diag(s^2) R^T: the matrix whose inverse defines the ellipsoid.
MATRIX shape(const ELLIPSOID& e)
{
    // Ellipsoids are compared through this matrix because the same ellipsoid can be written with
    // its semi-axes in another order and a matching orientation. A sphere of radius 2 gives 4
    // times the identity under any orientation.
    const MATRIX r(e.orientation);
    const DEVORU& s = e.semiAxes;
    const MATRIX d(s.x * s.x, 0, 0, 0, s.y * s.y, 0, 0, 0, s.z * s.z);
    // The operator | is a matrix product here, a matrix applied to a vector elsewhere, and the dot
    // product between two vectors. It binds more loosely than +, * and the comparisons, so the
    // parentheses around it are needed throughout these tests.
    return (r | d) | transpose(r);
}

}  // namespace

TEST(Spin, SetRotation)
{
    SPIN s;
    EXPECT_TRUE(nearSpin(s.setRotation(DEVORU(1, 0, 0), DEVORU(1, 0, 0)), spin(1, 0, 0, 0), 0));
    EXPECT_TRUE(nearSpin(s.setRotation(DEVORU(1, 0, 0), DEVORU(-1, 0, 0)), spin(0, 0, 1, 0), 0));
    // A zero vector has no direction to turn from or to, so both of these cases must give the
    // identity. The opposite vectors above leave the axis open, and the test settles on y for
    // them.
    EXPECT_TRUE(nearSpin(s.setRotation(DEVORU(0, 0, 0), DEVORU(1, 2, 3)), spin(1, 0, 0, 0), 0));
    EXPECT_TRUE(nearSpin(s.setRotation(DEVORU(1, 2, 3), DEVORU(0, 0, 0)), spin(1, 0, 0, 0), 0));
    // A quarter turn about z, from vectors of any length.
    const double h = std::sqrt(0.5);
    // A quaternion holds half the angle: for 90 degrees both w and z are the cosine and sine of 45
    // degrees, sqrt(0.5).
    EXPECT_TRUE(nearSpin(s.setRotation(DEVORU(3, 0, 0), DEVORU(0, 0.5, 0)), spin(h, 0, 0, h), 1e-15));

    std::mt19937 random(1);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int n = 0; n < 100; ++n) {
        DEVORU a(u(random), u(random), u(random)), b(u(random), u(random), u(random));
        // Nearly opposite directions lose half the digits in a x b.
        const bool opposite = n % 10 == 0;
        // Here b differs from -a by only 1e-8, so a x b is about that small. Rounding errors near
        // 1e-16 then become relative errors near 1e-8, which is why the tolerance loosens to 1e-7.
        if (opposite)
            b = -1 * a + DEVORU(1e-8, 0, 0);
        s.setRotation(a, b);
        EXPECT_NEAR(s.w * s.w + s.x * s.x + s.y * s.y + s.z * s.z, 1, 1e-14);
        // Only directions are carried over, not lengths, so both vectors are scaled to length 1
        // before comparing.
        EXPECT_TRUE(near3(MATRIX(s) | (a / abs(a)), b / abs(b), opposite ? 1e-7 : 1e-14));
        // Shortest: the axis is perpendicular to both.
        EXPECT_NEAR((DEVORU(s.x, s.y, s.z) | a), 0, opposite ? 1e-7 : 1e-14);
        EXPECT_NEAR((DEVORU(s.x, s.y, s.z) | b), 0, opposite ? 1e-7 : 1e-14);
    }
}

TEST(Spin, AxisAngleComponentsIdentity)
{
    // Starting from 5 in each field shows that setIdentity overwrites all four.
    SPIN s = spin(5, 5, 5, 5);
    EXPECT_TRUE(nearSpin(s.setIdentity(), spin(1, 0, 0, 0), 0));
    EXPECT_TRUE(nearSpin(s.setAxisAngle(DEVORU(0, 0, 0), 1), spin(1, 0, 0, 0), 0));
    EXPECT_TRUE(nearSpin(s.setComponents(0, 0, 0, 0), spin(1, 0, 0, 0), 0));
    // The length of (0, 0, -3, 4) is 5, so the components are divided by 5. The zero quaternion
    // above cannot be scaled and becomes the identity instead.
    EXPECT_TRUE(nearSpin(s.setComponents(0, 0, -3, 4), spin(0, 0, -0.6, 0.8), 1e-16));
    // Agrees with the vector library's constructor, for any axis length.
    const DEVORU axis(1, -2, 0.5);
    for (double angle : {0.3, -1.2, 3.0, 5.5}) {
        s.setAxisAngle(7 * axis, angle);
        EXPECT_TRUE(nearSpin(s, SPIN(axis, angle), 1e-15));
    }
}

TEST(Spin, AxisAndAngle)
{
    // The angle is twice the arc cosine of w: cos(0.5) gives 1.
    EXPECT_DOUBLE_EQ(spin(std::cos(0.5), std::sin(0.5), 0, 0).angle(), 1);
    EXPECT_EQ(spin(1, 0, 0, 0).angle(), 0);
    // Both 1 and -1 in w stand for no rotation. Twice the arc cosine of -1 would be a full turn,
    // yet the expected answer is 0.
    EXPECT_EQ(spin(-1, 0, 0, 0).angle(), 0);
    EXPECT_EQ(spin(1.0000001, 0, 0, 0).angle(), 0);  // drifted past 1: no NaN
    EXPECT_TRUE(near3(spin(1, 0, 0, 0).axis(), DEVORU(1, 0, 0), 0));
    // Only the vector part counts: (0, 0.3, -0.4) has length 0.5 and scales to (0, 0.6, -0.8),
    // although the quaternion as a whole is not of unit length. The identity above has no axis of
    // its own and reports x.
    EXPECT_TRUE(near3(spin(0.6, 0, 0.3, -0.4).axis(), DEVORU(0, 0.6, -0.8), 1e-15));
    SPIN s;
    s.setAxisAngle(DEVORU(0, 3, 4), 2.5);
    EXPECT_TRUE(near3(s.axis(), DEVORU(0, 0.6, 0.8), 1e-15));
    EXPECT_NEAR(s.angle(), 2.5, 1e-15);
}

TEST(Spin, GetAxesGivesTheMatrixRows)
{
    std::mt19937 random(2);
    for (int n = 0; n < 20; ++n) {
        const SPIN s = randomSpin(random);
        DEVORU r0, r1, r2;
        s.getAxes(r0, r1, r2);
        EXPECT_TRUE(nearMatrix(MATRIX(r0, r1, r2), MATRIX(s), 1e-15));
    }
}

TEST(Spin, SetAxesTakesTheCoordinateAxesToItsArguments)
{
    std::mt19937 random(3);
    // Random rotations, and half turns about each axis so that each of x, y
    // and z is the largest component in turn.
    std::vector<SPIN> spins = {spin(0.1, 0.99, 0.05, 0.02), spin(-0.1, 0.05, 0.99, -0.02),
                               spin(0.1, -0.02, 0.05, 0.99), spin(1, 0, 0, 0), spin(0, 0, 0, 1)};
    for (int n = 0; n < 30; ++n)
        spins.push_back(randomSpin(random));
    for (SPIN q : spins) {
        // The hand-written spins are only roughly of unit length; the first has a squared length
        // of 0.993. They are normalised first so that the axes read from them are orthonormal.
        q.setComponents(q.w, q.x, q.y, q.z);
        DEVORU r0, r1, r2;
        q.getAxes(r0, r1, r2);
        const MATRIX m(r0, r1, r2);
        // The columns of the matrix give the rotation back; its rows give
        // the inverse rotation.
        SPIN back;
        back.setAxes(column(m, 0), column(m, 1), column(m, 2));
        // A rotation matrix is the same for q and -q, so the sign cannot be recovered and either
        // one is accepted.
        EXPECT_TRUE(sameRotation(back, q, 1e-14));
        SPIN inverse;
        inverse.setAxes(r0, r1, r2);
        // Passing rows where columns are expected builds the transpose, which for a rotation is
        // its inverse.
        EXPECT_TRUE(sameRotation(inverse, ~q, 1e-14));
        // The rows of setAxes(e0, e1, e2) are (e0.x, e1.x, e2.x), ...
        DEVORU s0, s1, s2;
        inverse.getAxes(s0, s1, s2);
        EXPECT_TRUE(near3(s0, DEVORU(r0.x, r1.x, r2.x), 1e-14));
        EXPECT_TRUE(near3(s2, DEVORU(r0.z, r1.z, r2.z), 1e-14));
    }
}

TEST(Spin, Product)
{
    std::mt19937 random(4);
    for (int n = 0; n < 20; ++n) {
        const SPIN a = randomSpin(random), b = randomSpin(random);
        const SPIN p = SpinProduct(a, b);
        // b first, then a.
        EXPECT_TRUE(nearMatrix(MATRIX(p), MATRIX(a) | MATRIX(b), 1e-14));
    }
    // A drifted product comes back to unit length; a nearly unit one is
    // left alone.
    const SPIN drifted = SpinProduct(spin(1.001, 0, 0, 0), spin(0.6, 0.8, 0, 0));
    // The raw product has a squared length of 1.002001, which is far enough from 1 to be rescaled.
    EXPECT_NEAR(drifted.w * drifted.w + drifted.x * drifted.x, 1, 1e-15);
    const SPIN close = SpinProduct(spin(1 + 1e-15, 0, 0, 0), spin(1, 0, 0, 0));
    // Exact equality is the point: rescaling would pull w back to 1, and any tolerance near 1e-15
    // would hide that.
    EXPECT_EQ(close.w, 1 + 1e-15);
    // A zero product has no length to divide by. It must stay zero, neither turning into NaN nor
    // into the identity as with setComponents.
    EXPECT_TRUE(nearSpin(SpinProduct(spin(0, 0, 0, 0), spin(1, 0, 0, 0)), spin(0, 0, 0, 0), 0));
}

TEST(Matrices, FromAxisAngle)
{
    EXPECT_TRUE(nearMatrix(MatrixFromAxisAngle(DEVORU(0, 0, 0), 1), IDENTITY, 0));
    EXPECT_TRUE(nearMatrix(MatrixFromAxisAngle(DEVORU(1, 2, 3), 0), IDENTITY, 0));
    // A quarter turn about z takes x to y, so the first column is (0, 1, 0). The cosine of the
    // rounded angle is about 6e-17 rather than 0, which the tolerance of 1e-16 allows.
    EXPECT_TRUE(nearMatrix(MatrixFromAxisAngle(DEVORU(0, 0, 2), std::acos(-1.0) / 2), MATRIX(0, -1, 0, 1, 0, 0, 0, 0, 1),
                           1e-16));
    const DEVORU axis(1, -2, 0.5);
    for (double angle : {0.3, -1.2, 3.0, 5.5})
        EXPECT_TRUE(nearMatrix(MatrixFromAxisAngle(3 * axis, angle), MATRIX(SPIN(axis, angle)), 1e-15));
}

TEST(Matrices, TransposeAndInverse)
{
    const MATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 10);
    EXPECT_TRUE(nearMatrix(MatrixTranspose(m), MATRIX(1, 4, 7, 2, 5, 8, 3, 6, 10), 0));

    std::mt19937 random(5);
    for (int n = 0; n < 20; ++n) {
        const MATRIX a = randomMatrix(random);
        // The value -1 is neither answer, so the check also shows that the call sets the flag: 1
        // for an inverse found, 0 for a singular matrix.
        int flag = -1;
        const MATRIX inverse = MatrixInverse(a, flag);
        ASSERT_EQ(flag, 1);
        EXPECT_TRUE(nearMatrix(a | inverse, IDENTITY, 1e-11));
    }
    int flag = -1;
    // The second row is twice the first, so the determinant is 0, and with these small integers it
    // is computed without rounding.
    MatrixInverse(MATRIX(1, 2, 4, 2, 4, 8, 0, 1, 1), flag);
    EXPECT_EQ(flag, 0);
    MatrixInverse(MATRIX(0, 0, 0, 0, 0, 0, 0, 0, 0), flag);
    EXPECT_EQ(flag, 0);
}

TEST(Matrices, MapPlane)
{
    std::mt19937 random(6);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int n = 0; n < 20; ++n) {
        MATRIX m = randomMatrix(random);
        // Negating a 3 x 3 matrix changes the sign of its determinant, since (-1)^3 = -1. The side
        // check at the end of the loop needs a map that keeps orientation.
        if (det(m) < 0)
            m = -1.0 * m;
        DEVORU normal(u(random), u(random), u(random));
        // A plane holds the points x with normal . x + d = 0. With a normal of length 1 the point
        // -d * normal lies on it, because -d + d = 0; the points built below rely on this.
        normal.setLength(1);
        const PLANE plane(normal, u(random));
        const PLANE image = MatrixMapPlane(m, plane);
        EXPECT_NEAR(abs(image.normal), 1, 1e-14);
        // Points of the plane map onto the image plane; the positive side
        // stays positive under a map that keeps orientation.
        DEVORU a = normal.orthogonal(), b = normal & a;
        // The vectors a and b span the plane, so these nine combinations are points of it away
        // from a single line.
        for (double s : {0.0, 1.0, -2.5})
            for (double t : {0.0, 0.7, 3.0}) {
                const DEVORU p = -plane.d * normal + s * a + t * b;
                EXPECT_NEAR((image.normal | (m | p)) + image.d, 0, 1e-12);
            }
        // One unit along the normal from the plane, where the plane's expression is 1 before
        // mapping.
        const DEVORU outside = -plane.d * normal + normal;
        EXPECT_GT((image.normal | (m | outside)) + image.d, 0);
    }
}

TEST(Ellipsoids, SphereImage)
{
    SPHERE sphere;
    sphere.radius = 2;
    sphere.centre = DEVORU(1, -2, 3);
    // Any orientation would describe this sphere; the test requires the identity.
    const ELLIPSOID e = SphereImage(IDENTITY, sphere);
    EXPECT_TRUE(near3(e.semiAxes, DEVORU(2, 2, 2), 0));
    EXPECT_TRUE(near3(e.centre, sphere.centre, 0));
    EXPECT_TRUE(nearSpin(e.orientation, spin(1, 0, 0, 0), 0));

    std::mt19937 random(7);
    for (int n = 0; n < 20; ++n) {
        const MATRIX m = randomMatrix(random);
        const ELLIPSOID image = SphereImage(m, sphere);
        // A map M takes a sphere of radius r to an ellipsoid whose matrix is r^2 M M^T, which is 4
        // M M^T for the radius of 2.
        EXPECT_TRUE(nearMatrix(shape(image), 4.0 * (m | transpose(m)), 1e-11));
        EXPECT_TRUE(near3(image.centre, m | sphere.centre, 1e-15));
    }
}

TEST(Ellipsoids, FlatImagesHaveNoNaN)
{
    SPHERE sphere;
    sphere.radius = 1;
    sphere.centre = DEVORU(0, 0, 0);
    // Rank 2 and rank 1 maps.
    const MATRIX maps[] = {MATRIX(1, 2, 3, 4, 5, 6, 7, 8, 9), MATRIX(0.1, 0.7, 0.3, 0.2, 1.4, 0.6, -0.3, -2.1, -0.9),
                           MATRIX(1, 1, 1, 1, 1, 1, 1, 1, 1)};
    // A singular map flattens the sphere, so at least one semi-axis should be 0. A squared
    // semi-axis that rounds to slightly below 0 would turn into NaN under a plain square root.
    for (const MATRIX& m : maps) {
        const ELLIPSOID e = SphereImage(m, sphere);
        EXPECT_FALSE(std::isnan(e.semiAxes.x) || std::isnan(e.semiAxes.y) || std::isnan(e.semiAxes.z));
        EXPECT_TRUE(nearMatrix(shape(e), m | transpose(m), 1e-12));
    }
}

TEST(Ellipsoids, AffineImages)
{
    std::mt19937 random(8);
    SPHERE sphere;
    sphere.radius = 1.5;
    sphere.centre = DEVORU(0.5, 1, -1);
    for (int n = 0; n < 10; ++n) {
        AFFINE_MAP first, second;
        first.matrix = randomMatrix(random);
        first.translation = DEVORU(1, 2, 3);
        second.matrix = randomMatrix(random);
        second.translation = DEVORU(-3, 0.5, 0);

        const ELLIPSOID e = first.sphereImage(sphere);
        EXPECT_TRUE(near3(e.centre, (first.matrix | sphere.centre) + first.translation, 1e-14));

        // The image of the image is the image under the composed map.
        const ELLIPSOID twice = second.ellipsoidImage(e);
        AFFINE_MAP composed;
        // Applying first and then second gives S(Fx + f) + s = (SF)x + (Sf + s). The matrices
        // therefore multiply with the second on the left, and the first translation passes through
        // the second matrix.
        composed.matrix = second.matrix | first.matrix;
        composed.translation = (second.matrix | first.translation) + second.translation;
        const ELLIPSOID once = composed.sphereImage(sphere);
        EXPECT_TRUE(nearMatrix(shape(twice), shape(once), 1e-9));
        EXPECT_TRUE(near3(twice.centre, once.centre, 1e-12));

        // The identity map keeps the ellipsoid.
        AFFINE_MAP identity;
        identity.matrix = IDENTITY;
        identity.translation = DEVORU(0, 0, 0);
        const ELLIPSOID same = identity.ellipsoidImage(e);
        EXPECT_TRUE(nearMatrix(shape(same), shape(e), 1e-12));
        // Multiplying by the identity and adding 0 involves no rounding, so the centre must match
        // exactly, while the shape goes through a new decomposition and gets a tolerance.
        EXPECT_TRUE(near3(same.centre, e.centre, 0));
    }
}

}  // namespace rotations_test
