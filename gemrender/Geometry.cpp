/*
 * Vector, rotation, plane and similarity-map arithmetic in plain functions, whose only lasting
 * state is the epsilon cached by MachineEpsilon. Between vectors, | is the dot product and & the
 * cross product. The rotation functions build on orthogonal, setLength and makeSpin, and give
 * degenerate input such as a zero axis or opposite directions a fixed answer instead of dividing
 * by zero. The CONFORM functions combine these rotations with a shift and a scale, and the matrix
 * inverse rests on SolveCramer3.
 */
#include "gemrender/Geometry.h"

#include <algorithm>
#include <cmath>

namespace gemrender {

namespace {

// Expands along the first row; each row is passed as (a, b, c).
double det3(double a0, double b0, double c0, double a1, double b1, double c1, double a2, double b2, double c2)
{
    return a0 * (b1 * c2 - c1 * b2) - b0 * (a1 * c2 - c1 * a2) + c0 * (a1 * b2 - b1 * a2);
}

}  // namespace

SPIN makeSpin(double w, double x, double y, double z)
{
    SPIN s;
    s.w = w;
    s.x = x;
    s.y = y;
    s.z = z;
    return s;
}

// Swapping two components and negating one gives a zero dot product. Using the largest component
// keeps len away from 0: (4, 3, 0) has len 5 and gives (-0.6, 0.8, 0).
DEVORU orthogonal(const DEVORU& v)
{
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (ax >= ay && ax >= az) {
        if (v.x == 0)
            return DEVORU(1, 0, 0);
        const double len = std::sqrt(v.x * v.x + v.y * v.y);
        return DEVORU(-v.y / len, v.x / len, 0);
    }
    if (ay >= az) {
        const double len = std::sqrt(v.y * v.y + v.z * v.z);
        return DEVORU(0, -v.z / len, v.y / len);
    }
    const double len = std::sqrt(v.x * v.x + v.z * v.z);
    return DEVORU(v.z / len, 0, -v.x / len);
}

DEVORU& setLength(DEVORU& v, double len)
{
    const double l = std::sqrt(v | v);
    if (l != 0)
        v = v * (len / l);
    return v;
}

// A negative sine makes setLength flip the axis, so negative angles turn the other way without a
// special case.
SPIN spinFromAxisAngle(const DEVORU& axis, double angle)
{
    if (isZero(axis))
        return makeSpin(1, 0, 0, 0);
    DEVORU v = axis;
    setLength(v, std::sin(angle / 2));
    return makeSpin(std::cos(angle / 2), v.x, v.y, v.z);
}

SPIN SpinProduct(const SPIN& a, const SPIN& b)
{
    SPIN p = a * b;
    const double n2 = p.w * p.w + p.x * p.x + p.y * p.y + p.z * p.z;
    // A product within the tolerance keeps its exact bits, while long chains of products are still
    // pulled back to unit length.
    if (n2 != 0 && std::fabs(n2 - 1) > 1e-14) {
        const double n = std::sqrt(n2);
        p = makeSpin(p.w / n, p.x / n, p.y / n, p.z / n);
    }
    return p;
}

// Expects a unit spin; otherwise the rows come out scaled by its squared norm. A quarter turn
// about z (w = z = sqrt(1/2)) gives the rows (0, -1, 0), (1, 0, 0), (0, 0, 1).
void getAxes(const SPIN& s, DEVORU& r0, DEVORU& r1, DEVORU& r2)
{
    const double w = s.w, x = s.x, y = s.y, z = s.z;
    const double ww = w * w, xx = x * x, yy = y * y, zz = z * z;
    r0 = DEVORU(ww + xx - yy - zz, 2 * (x * y - w * z), 2 * (w * y + x * z));
    r1 = DEVORU(2 * (x * y + w * z), ww + yy - zz - xx, 2 * (y * z - w * x));
    r2 = DEVORU(2 * (x * z - w * y), 2 * (y * z + w * x), ww + zz - xx - yy);
}

bool isZero(const DEVORU& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// u is a unit vector but w has the length of v, so the frame is orthonormal only for a unit v. v
// must not be the same object as u, which is written first.
void CompleteFrame(const DEVORU& v, DEVORU& u, DEVORU& w)
{
    u = orthogonal(v);
    w = v & u;
}

PLANE PlaneThroughPoints(const DEVORU& a, const DEVORU& b, const DEVORU& c)
{
    const DEVORU e1 = a - b, e2 = b - c, e3 = c - a;
    DEVORU n = e1 & e2;
    const double l1 = e1 | e1, l2 = e2 | e2, l3 = e3 | e3;
    const double L = l1 + l2 + l3;
    // Both sides grow with the fourth power of the size, so the collinearity test does not depend
    // on scale.
    if (1e-22 * L * L > (n | n)) {
        const DEVORU* longest;
        if (l2 <= l1)
            longest = l1 >= l3 ? &e1 : &e3;
        else
            longest = l2 >= l3 ? &e2 : &e3;
        n = orthogonal(*longest);
    } else {
        setLength(n, 1);
    }
    // The offset d solves n.p + d = 0 at the centroid: for three points at z = 2 with normal (0,
    // 0, 1), the sum has z = 6 and d = -2.
    return PLANE(n, (n | (a + b + c)) / -3);
}

SPIN SpinBetween(const DEVORU& from, const DEVORU& to)
{
    DEVORU a = from, b = to;
    setLength(a, 1);
    setLength(b, 1);
    const double c = a | b;
    if (isZero(a) || isZero(b) || c >= 1)
        return makeSpin(1, 0, 0, 0);
    // (1 + cos, a x b) points along the half-angle spin, so no trigonometry is needed: x onto y
    // gives (1, 0, 0, 1), normalised to a quarter turn about z. Near opposite directions both
    // parts vanish, hence the half turn below.
    const double w = 1 + c;
    const DEVORU v = a & b;
    const double n2 = w * w + (v | v);
    if (w > 0 && n2 >= 1e-18) {
        const double n = std::sqrt(n2);
        return makeSpin(w / n, v.x / n, v.y / n, v.z / n);
    }
    const DEVORU u = orthogonal(a);
    return makeSpin(0, u.x, u.y, u.z);
}

DEVORU SpinAxis(const SPIN& s)
{
    DEVORU v(s.x, s.y, s.z);
    if (isZero(v))
        return DEVORU(1, 0, 0);
    return setLength(v, 1);
}

// The angle comes from w alone and the length of the vector part is ignored. Without the clamp, a
// w rounded to just above 1 would make acos return NaN.
SPIN renormalized(const SPIN& s)
{
    const double w = std::clamp(s.w, -1.0, 1.0);
    return spinFromAxisAngle(SpinAxis(s), 2 * std::acos(w));
}

SPIN SpinFromOwnAxisAngle(const SPIN& s)
{
    const double angle = std::fabs(s.w) >= 1 ? 0.0 : 2 * std::acos(s.w);
    return SPIN(SpinAxis(s), angle);
}

// Negating w reverses the rotation just as negating the axis would. The scale must not be 0. For x
// -> 2x + 4 this gives scale 0.5 and shift -2.
CONFORM inverse(const CONFORM& c)
{
    const SPIN r = makeSpin(-c.spin.w, c.spin.x, c.spin.y, c.spin.z);
    const double s = 1 / c.scale;
    return CONFORM(r, -s * r(c.shift), s);
}

CONFORM& compose(CONFORM& self, const CONFORM& second)
{
    // The shift goes first because it needs the old rotation and scale. With 2x + 1 as self and 3x
    // + 5 as second, the result is 6x + 11.
    self.shift = self.shift + self.scale * self.spin(second.shift);
    self.spin = SpinProduct(self.spin, second.spin);
    self.scale = self.scale * second.scale;
    return self;
}

CONFORM renormalizedCopy(const CONFORM& c) { return CONFORM(renormalized(c.spin), c.shift, c.scale); }

CONFORM renormalizedCopyOwnAxis(const CONFORM& c)
{
    return CONFORM(SpinFromOwnAxisAngle(c.spin), c.shift, c.scale);
}

// Column k solves the system whose right side is unit vector k. The determinant is the same each
// time, so a singular matrix fails at k = 0 with no output written. The outputs must not alias the
// rows, which are read again on each pass.
bool Matrix3InverseColumns(const DEVORU& r0, const DEVORU& r1, const DEVORU& r2,
                           DEVORU& c0, DEVORU& c1, DEVORU& c2)
{
    DEVORU* const columns[3] = {&c0, &c1, &c2};
    for (int k = 0; k < 3; ++k) {
        const double rows[3][4] = {{r0.x, r0.y, r0.z, k == 0 ? 1.0 : 0.0},
                                   {r1.x, r1.y, r1.z, k == 1 ? 1.0 : 0.0},
                                   {r2.x, r2.y, r2.z, k == 2 ? 1.0 : 0.0}};
        DEVORU& out = *columns[k];
        if (!SolveCramer3(rows, out.x, out.y, out.z))
            return false;
    }
    return true;
}

bool SolveCramer3(const double m[3][4], double& x, double& y, double& z)
{
    const double d = det3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
    // Only an exact 0 is rejected; a nearly singular system still gets an answer, possibly a very
    // large one.
    if (d == 0)
        return false;
    x = det3(m[0][3], m[0][1], m[0][2], m[1][3], m[1][1], m[1][2], m[2][3], m[2][1], m[2][2]) / d;
    y = det3(m[0][0], m[0][3], m[0][2], m[1][0], m[1][3], m[1][2], m[2][0], m[2][3], m[2][2]) / d;
    z = det3(m[0][0], m[0][1], m[0][3], m[1][0], m[1][1], m[1][3], m[2][0], m[2][1], m[2][3]) / d;
    return true;
}

double MachineEpsilon()
{
    static const double eps = [] {
        // volatile forces each sum to be stored as a double, so extra register precision cannot
        // prolong the loop. It stops at 2^-53, where 1 + h is a tie that rounds to 1.
        volatile double h = 1;
        volatile double sum;
        do {
            h = h / 2;
            sum = 1 + h;
        } while (sum != 1);
        return static_cast<double>(h);
    }();
    return eps;
}

}  // namespace gemrender
