/*
 * Converts turns between spins (unit quaternions), axis and angle, axis triples and 3x3 matrices,
 * and maps planes, spheres and ellipsoids through matrices. Between vectors, | is the dot product
 * and & the cross product; with a matrix on the left, | applies or multiplies. setAxes takes the
 * images of the coordinate axes, that is the matrix columns, while getAxes gives the rows, so
 * feeding one straight into the other yields the inverse turn. Ellipsoid images rest on this:
 * SphereImage stores eigenvectors through setAxes, and ellipsoidImage rebuilds the matrix from
 * getAxes before calling SphereImage again.
 */
#include "Geometry/Rotations.h"

#include "Geometry/DevoruHelpers.h"
#include "Geometry/numeric/Eigen.h"
#include "Geometry/numeric/LinearSystems.h"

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

// --- SPIN -----------------------------------------------------------------

SPIN& SPIN::setIdentity()
{
    w = 1;
    x = y = z = 0;
    return *this;
}

// The vector part has length sin(angle / 2) along the axis. A quarter turn about z gives w = z =
// 0.7071. A zero axis defines no turn and gives the identity.
SPIN& SPIN::setAxisAngle(const DEVORU& axisOfTurn, double angleOfTurn)
{
    if (axisOfTurn.x == 0 && axisOfTurn.y == 0 && axisOfTurn.z == 0)
        return setIdentity();
    DEVORU v = axisOfTurn;
    v.setLength(std::sin(angleOfTurn / 2));
    w = std::cos(angleOfTurn / 2);
    x = v.x;
    y = v.y;
    z = v.z;
    return *this;
}

SPIN& SPIN::setComponents(double w_, double x_, double y_, double z_)
{
    const double norm = std::sqrt(w_ * w_ + x_ * x_ + y_ * y_ + z_ * z_);
    if (norm == 0)
        return setIdentity();
    w = w_ / norm;
    x = x_ / norm;
    y = y_ / norm;
    z = z_ / norm;
    return *this;
}

// Normalises (1 + c, a x b), which points along the half-angle spin and needs no trigonometric
// call. From x to y, c = 0 and the cross product is (0, 0, 1), so w = z = 0.7071, a quarter turn
// about z.
SPIN& SPIN::setRotation(const DEVORU& from, const DEVORU& to)
{
    DEVORU a = from, b = to;
    a.setLength(1);
    b.setLength(1);
    const double c = a | b;
    if ((a.x == 0 && a.y == 0 && a.z == 0) || (b.x == 0 && b.y == 0 && b.z == 0) || c >= 1)
        return setIdentity();
    const double w1 = c + 1;
    const DEVORU v = a & b;
    const double n2 = w1 * w1 + (v | v);
    // n2 equals 2 (1 + c) and vanishes for opposite directions, where the cross product no longer
    // shows an axis. The code below then makes a half turn about a direction perpendicular to a.
    if (w1 > 0 && n2 >= 1e-18) {
        const double n = std::sqrt(n2);
        w = w1 / n;
        x = v.x / n;
        y = v.y / n;
        z = v.z / n;
        return *this;
    }
    const DEVORU u = a.orthogonal();
    w = 0;
    x = u.x;
    y = u.y;
    z = u.z;
    return *this;
}

SPIN& SPIN::setAxes(const DEVORU& e0, const DEVORU& e1, const DEVORU& e2)
{
    const double m00 = e0.x, m01 = e0.y, m02 = e0.z;
    const double m10 = e1.x, m11 = e1.y, m12 = e1.z;
    const double m20 = e2.x, m21 = e2.y, m22 = e2.z;
    // For a rotation these radicands are the squared components; rounding can push one slightly
    // below 0, which counts as 0.
    auto magnitude = [](double radicand) { return radicand > 0 ? std::sqrt(radicand) : 0.0; };
    const double aw = magnitude((1 + m00 + m11 + m22) / 4);
    const double ax = magnitude((1 + m00 - m11 - m22) / 4);
    const double ay = magnitude((1 - m00 + m11 - m22) / 4);
    const double az = magnitude((1 - m00 - m11 + m22) / 4);
    auto withSign = [](double value, double expression) { return expression >= 0 ? value : -value; };
    // Squares lose the signs, so the largest of x, y and z is taken as positive and the others get
    // theirs from sums and differences of matrix entries, each four times a product with that
    // component. A tiny reference would leave signs to rounding. For the identity all three are 0
    // and the >= in withSign keeps w at +1.
    if (ax >= ay && ax >= az) {
        x = ax;
        y = withSign(ay, m01 + m10);
        z = withSign(az, m20 + m02);
        w = withSign(aw, m12 - m21);
    } else if (ay > az) {
        x = withSign(ax, m01 + m10);
        y = ay;
        z = withSign(az, m12 + m21);
        w = withSign(aw, m20 - m02);
    } else {
        x = withSign(ax, m20 + m02);
        y = withSign(ay, m12 + m21);
        z = az;
        w = withSign(aw, m01 - m10);
    }
    return *this;
}

void SPIN::getAxes(DEVORU& r0, DEVORU& r1, DEVORU& r2) const
{
    const double ww = w * w, xx = x * x, yy = y * y, zz = z * z;
    r0 = DEVORU(ww + xx - yy - zz, 2 * (x * y - w * z), 2 * (w * y + x * z));
    r1 = DEVORU(2 * (x * y + w * z), ww + yy - zz - xx, 2 * (y * z - w * x));
    r2 = DEVORU(2 * (x * z - w * y), 2 * (y * z + w * x), ww + zz - xx - yy);
}

DEVORU SPIN::axis() const
{
    if (x == 0 && y == 0 && z == 0)
        return DEVORU(1, 0, 0);
    DEVORU v(x, y, z);
    return v.setLength(1);
}

double SPIN::angle() const { return std::fabs(w) >= 1 ? 0.0 : 2 * std::acos(w); }

namespace {

// The spin over its norm; false for a zero (or not finite) norm.
bool UnitOf(const SPIN& s, SPIN& unit)
{
    const double norm = std::sqrt(s.w * s.w + s.x * s.x + s.y * s.y + s.z * s.z);
    // Written as a negation so that a NaN norm fails too; an infinite one is caught by isfinite.
    if (!(norm > 0) || !std::isfinite(norm))
        return false;
    unit.w = s.w / norm;
    unit.x = s.x / norm;
    unit.y = s.y / norm;
    unit.z = s.z / norm;
    return true;
}

} // namespace

SPIN& SPIN::normalized(SPIN& out, const SPIN& s)
{
    SPIN u;
    if (!UnitOf(s, u))
        return out.setIdentity();
    // Rounding in the division may leave w just outside [-1, 1], where acos would give NaN.
    const double c = u.w >= 1 ? 1 : u.w <= -1 ? -1 : u.w;
    DEVORU axis(1, 0, 0);
    if (u.x != 0 || u.y != 0 || u.z != 0)
        axis = DEVORU(u.x, u.y, u.z).setLength(1);
    return out.setAxisAngle(axis, 2 * std::acos(c));
}

// Unlike normalized, this goes through angle(), which answers 0 for w = -1. The spin (-1, 0, 0, 0)
// therefore comes out with w = +1 here and with w = -1 there, the same turn with the opposite
// sign.
SPIN& SPIN::normalizedCopy(SPIN& out, const SPIN& s)
{
    SPIN u;
    if (!UnitOf(s, u))
        return out.setIdentity();
    DEVORU axis = u.axis();
    axis.setLength(1);
    const double half = u.angle() / 2;
    const double sine = std::sin(half);
    out.w = std::cos(half);
    out.x = sine * axis.x;
    out.y = sine * axis.y;
    out.z = sine * axis.z;
    return out;
}

SPIN SpinProduct(const SPIN& a, const SPIN& b)
{
    SPIN p = a * b;
    const double n2 = p.w * p.w + p.x * p.x + p.y * p.y + p.z * p.z;
    // Rescales only when rounding has moved the squared norm by more than 1e-14, so long chains of
    // products do not drift while good products keep their exact values. A zero product is
    // returned as it is, since it has no direction to scale.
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
    // k is 0 for a full turn and for angles so small that their cosine rounds to 1, such as 1e-9;
    // both give the exact identity. A NaN angle ends here too.
    if ((axis.x == 0 && axis.y == 0 && axis.z == 0) || !(k > 0))
        return MATRIX(1, 0, 0, 0, 1, 0, 0, 0, 1);
    DEVORU a = axis;
    a.setLength(1);
    return MATRIX(c + k * a.x * a.x, k * a.x * a.y - s * a.z, k * a.x * a.z + s * a.y,
                  k * a.x * a.y + s * a.z, c + k * a.y * a.y, k * a.y * a.z - s * a.x,
                  k * a.x * a.z - s * a.y, k * a.y * a.z + s * a.x, c + k * a.z * a.z);
}

MATRIX MatrixTranspose(const MATRIX& m)
{
    return MATRIX(m.m[0][0], m.m[1][0], m.m[2][0], m.m[0][1], m.m[1][1], m.m[2][1], m.m[0][2], m.m[1][2], m.m[2][2]);
}

// Solves m x = e_k for each unit vector e_k; the solution is column k of the inverse. If a solve
// fails, flag becomes 0 and that column stays zero, so callers must check flag before using the
// result.
MATRIX MatrixInverse(const MATRIX& m, int& flag)
{
    MATRIX inverse(0, 0, 0, 0, 0, 0, 0, 0, 0);
    flag = 1;
    for (int k = 0; k < 3; ++k) {
        LINEAR_SYSTEM3 system;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                system.a[i][j] = m.m[i][j];
            system.a[i][3] = i == k ? 1 : 0;
        }
        double x0, x1, x2;
        if (system.solve(x0, x1, x2)) {
            inverse.m[0][k] = x0;
            inverse.m[1][k] = x1;
            inverse.m[2][k] = x2;
        } else {
            flag = 0;
        }
    }
    return inverse;
}

// Maps two directions lying in the plane and takes their cross product, because mapping the normal
// itself fails for unequal scaling. Doubling x turns the normal (1, 1, 0) into a multiple of (1,
// 2, 0), not (2, 1, 0). The offset comes from mapping d times the normal, a point of the plane.
PLANE MatrixMapPlane(const MATRIX& m, const PLANE& plane)
{
    DEVORU u, w;
    PlaneFrame(plane, u, w);
    DEVORU normal = (m | u) & (m | w);
    normal.setLength(1);
    return PLANE(normal, normal | (m | (plane.d * plane.normal)));
}

// --- ellipsoids -----------------------------------------------------------

ELLIPSOID SphereImage(const MATRIX& m, const SPHERE& sphere)
{
    double g[3][3], v[3][3], lambda[3];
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
    // The eigenvectors are the columns of v, and column k belongs to lambda[k], so their order
    // must match that of semiAxes.
    e.orientation.setAxes(DEVORU(v[0][0], v[1][0], v[2][0]), DEVORU(v[0][1], v[1][1], v[2][1]),
                          DEVORU(v[0][2], v[1][2], v[2][2]));
    e.centre = m | sphere.centre;
    return e;
}

ELLIPSOID AFFINE_MAP::sphereImage(const SPHERE& sphere) const
{
    ELLIPSOID e = SphereImage(matrix, sphere);
    e.centre = e.centre + translation;
    return e;
}

ELLIPSOID AFFINE_MAP::ellipsoidImage(const ELLIPSOID& ellipsoid) const
{
    DEVORU r0, r1, r2;
    ellipsoid.orientation.getAxes(r0, r1, r2);
    const MATRIX mr = matrix | MATRIX(r0, r1, r2);
    const DEVORU& s = ellipsoid.semiAxes;
    // An ellipsoid is the unit sphere scaled by its semi-axes and then turned, so scaling the
    // columns of mr puts all the steps into one matrix.
    const MATRIX composed(mr.m[0][0] * s.x, mr.m[0][1] * s.y, mr.m[0][2] * s.z,
                          mr.m[1][0] * s.x, mr.m[1][1] * s.y, mr.m[1][2] * s.z,
                          mr.m[2][0] * s.x, mr.m[2][1] * s.y, mr.m[2][2] * s.z);
    SPHERE unit;
    unit.radius = 1;
    unit.centre = DEVORU(0, 0, 0);
    ELLIPSOID e = SphereImage(composed, unit);
    // The unit sphere sits at the origin, so SphereImage returned a zero centre; the real one is
    // mapped separately.
    e.centre = (matrix | ellipsoid.centre) + translation;
    return e;
}
