/*
 * Composes rotations, builds, transposes and inverts 3 x 3 matrices, and finds the ellipsoids that
 * spheres and ellipsoids become under linear and affine maps. Each ellipsoid comes out of
 * SphereImage, which reads its shape from the eigenvalues and eigenvectors of m m^T. The affine
 * methods bring their input into the form SphereImage takes and then set the centre themselves.
 */
#include "Geometry/base/Rotations.h"

#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/Eigen.h"
#include "Geometry/base/LinearSystems.h"

#include <cmath>

namespace {

SPIN makeSpin(double w, double x, double y, double z)
{
    SPIN s;
    s.w = w;
    s.x = x;
    s.y = y;
    s.z = z;
    return s;
}

}  // namespace

SPIN SpinProduct(const SPIN& a, const SPIN& b)
{
    SPIN p = a * b;
    const double n2 = p.w * p.w + p.x * p.x + p.y * p.y + p.z * p.z;
    // Rounding makes long chains of products drift from unit length; within the 1e-14 band the
    // square root and divisions are skipped. The zero test prevents a division by 0.
    if (n2 != 0 && std::fabs(n2 - 1) > 1e-14) {
        const double n = std::sqrt(n2);
        p = makeSpin(p.w / n, p.x / n, p.y / n, p.z / n);
    }
    return p;
}

// --- matrices -------------------------------------------------------------

MATRIX MatrixFromAxisAngle(const DEVORU& axis, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double k = 1 - c;
    // The negated comparison also sends a NaN angle to the identity. Angles below about 1e-8 end
    // here too, as their cosine rounds to 1.
    if ((axis.x == 0 && axis.y == 0 && axis.z == 0) || !(k > 0))
        return MATRIX(1, 0, 0, 0, 1, 0, 0, 0, 1);
    DEVORU a = axis;
    a.setLength(1);
    // Rodrigues' formula, which needs the unit axis a. A quarter turn about z has c = 0, s = 1, k
    // = 1 and takes (1, 0, 0) to (0, 1, 0).
    return MATRIX(c + k * a.x * a.x, k * a.x * a.y - s * a.z, k * a.x * a.z + s * a.y,
                  k * a.x * a.y + s * a.z, c + k * a.y * a.y, k * a.y * a.z - s * a.x,
                  k * a.x * a.z - s * a.y, k * a.y * a.z + s * a.x, c + k * a.z * a.z);
}

MATRIX MatrixTranspose(const MATRIX& m)
{
    return MATRIX(m.m[0][0], m.m[1][0], m.m[2][0], m.m[0][1], m.m[1][1], m.m[2][1], m.m[0][2], m.m[1][2], m.m[2][2]);
}

MATRIX MatrixInverse(const MATRIX& m, int& flag)
{
    MATRIX inverse(0, 0, 0, 0, 0, 0, 0, 0, 0);
    flag = 1;
    for (int k = 0; k < 3; ++k) {
        LINEAR_SYSTEM3 system;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                system.a[i][j] = m.m[i][j];
            // With column k of the identity on the right, the solution is column k of the inverse.
            system.a[i][3] = i == k ? 1 : 0;
        }
        double x0, x1, x2;
        if (system.solve(x0, x1, x2)) {
            inverse.m[0][k] = x0;
            inverse.m[1][k] = x1;
            inverse.m[2][k] = x2;
        } else {
            // The loop goes on, so other columns may still be filled; flag is not set back to 1.
            flag = 0;
        }
    }
    return inverse;
}

PLANE MatrixMapPlane(const MATRIX& m, const PLANE& plane)
{
    DEVORU u, w;
    PlaneFrame(plane, u, w);
    // The normal is the cross product of two mapped in-plane directions, so m need not be
    // inverted. The offset comes from a mapped point of the plane: doubling x takes (3, 0, 0) to
    // (6, 0, 0), hence x = 3 to x = 6.
    DEVORU normal = (m | u) & (m | w);
    normal.setLength(1);
    return PLANE(normal, normal | (m | (plane.d * plane.normal)));
}

// --- ellipsoids -----------------------------------------------------------

ELLIPSOID SphereImage(const MATRIX& m, const SPHERE& sphere)
{
    double g[3][3], v[3][3], lambda[3];
    // g is m m^T. For m = diag(2, 1, 1) it is diag(4, 1, 1), and a radius of 3 gives semi-axes 6,
    // 3 and 3.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            g[i][j] = m.m[i][0] * m.m[j][0] + m.m[i][1] * m.m[j][1] + m.m[i][2] * m.m[j][2];
    double* gRows[3] = {g[0], g[1], g[2]};
    double* vRows[3] = {v[0], v[1], v[2]};
    JacobiEigen(3, gRows, lambda, vRows);
    ELLIPSOID e;
    // m m^T has no negative eigenvalue; rounding may leave one just below
    // 0 for a flat image.
    double axes[3];
    for (int k = 0; k < 3; ++k)
        axes[k] = std::sqrt(lambda[k] > 0 ? lambda[k] : 0.0) * sphere.radius;
    e.semiAxes = DEVORU(axes[0], axes[1], axes[2]);
    // The eigenvectors are the columns of v, so axis k belongs to semi-axis k.
    e.orientation.setAxes(DEVORU(v[0][0], v[1][0], v[2][0]), DEVORU(v[0][1], v[1][1], v[2][1]),
                          DEVORU(v[0][2], v[1][2], v[2][2]));
    e.centre = m | sphere.centre;
    return e;
}

ELLIPSOID AFFINE_MAP::sphereImage(const SPHERE& sphere) const
{
    ELLIPSOID e = SphereImage(matrix, sphere);
    // SphereImage has already applied the matrix to the centre; only the translation is left to
    // add.
    e.centre = e.centre + translation;
    return e;
}

ELLIPSOID AFFINE_MAP::ellipsoidImage(const ELLIPSOID& ellipsoid) const
{
    DEVORU r0, r1, r2;
    ellipsoid.orientation.getAxes(r0, r1, r2);
    // The ellipsoid is the unit sphere scaled by its semi-axes, then turned. Scaling the columns
    // of matrix times rotation therefore gives one linear map from the unit sphere to the image.
    const MATRIX mr = matrix | MATRIX(r0, r1, r2);
    const DEVORU& s = ellipsoid.semiAxes;
    const MATRIX composed(mr.m[0][0] * s.x, mr.m[0][1] * s.y, mr.m[0][2] * s.z,
                          mr.m[1][0] * s.x, mr.m[1][1] * s.y, mr.m[1][2] * s.z,
                          mr.m[2][0] * s.x, mr.m[2][1] * s.y, mr.m[2][2] * s.z);
    SPHERE unit;
    unit.radius = 1;
    unit.centre = DEVORU(0, 0, 0);
    ELLIPSOID e = SphereImage(composed, unit);
    // The unit sphere sits at the origin, so the true centre has to be mapped separately.
    e.centre = (matrix | ellipsoid.centre) + translation;
    return e;
}
