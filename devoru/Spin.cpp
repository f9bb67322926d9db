// Rotations, conformal maps, bases and similarities.
#include "devoru/Devoru.h"

namespace {

// Does the arithmetic of unit quaternions (SPIN) and the maps built on them. A CONFORM turns a
// point, scales it, then shifts it; the turn itself goes through a MATRIX. In a * b, and in a >> b
// of two maps, the right operand acts on the point first. BASIS adds flag bits to a CONFORM, and
// SIMILARITY keeps the scaled matrix ready for repeated use. The formulas assume unit spins.
constexpr double kPi = 3.14159265358979323846;

SPIN makeSpin(double w, double x, double y, double z)
{
    SPIN q;
    q.w = w;
    q.x = x;
    q.y = y;
    q.z = z;
    return q;
}

// Unit length, with vanishing components set to exactly 0.
SPIN normalised(const SPIN& q)
{
    const double len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    auto clean = [](double c) { return std::fabs(c) < 1e-64 ? 0.0 : c; };
    return makeSpin(clean(q.w / len), clean(q.x / len), clean(q.y / len), clean(q.z / len));
}

// The spin turned t times as far about the same axis; spins within a tiny
// angle of the identity stay as they are.
SPIN power(const SPIN& q, double t)
{
    // Leaving here also spares the axis constructor below a nearly zero axis, which it would
    // divide by.
    if (q.w * q.w > 0.99999999)
        return q;
    // The angle runs up to 2 pi, so a negative w means more than a half turn: w = -0.5 gives 4 pi
    // / 3.
    const double angle = 2 * std::atan2(std::sqrt(1 - q.w * q.w), q.w);
    return SPIN(DEVORU(q.x, q.y, q.z), t * angle);
}

MATRIX transposed(const MATRIX& a)
{
    MATRIX r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[j][i];
    return r;
}

double component(const DEVORU& v, int k)
{
    return k == 0 ? v.x : k == 1 ? v.y : v.z;
}

}  // namespace

// --- MATRIX from SPIN -----------------------------------------------------

MATRIX::MATRIX(const SPIN& q)
{
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    m[0][0] = w * w + x * x - y * y - z * z;
    m[0][1] = 2 * (x * y - w * z);
    m[0][2] = 2 * (x * z + w * y);
    m[1][0] = 2 * (x * y + w * z);
    m[1][1] = w * w - x * x + y * y - z * z;
    m[1][2] = 2 * (y * z - w * x);
    m[2][0] = 2 * (x * z - w * y);
    m[2][1] = 2 * (y * z + w * x);
    m[2][2] = w * w - x * x - y * y + z * z;
}

// --- SPIN -----------------------------------------------------------------

SPIN::SPIN(const DEVORU& axis, double angle)
{
    // The axis may have any length except zero, even when the angle is 0.
    const DEVORU u = axis / ::abs(axis);
    const double s = std::sin(angle / 2);
    w = std::cos(angle / 2);
    x = s * u.x;
    y = s * u.y;
    z = s * u.z;
}

SPIN SPIN::operator~() const { return makeSpin(w, -x, -y, -z); }

SPIN SPIN::inverted() const { return makeSpin(-w, x, y, z); }

DEVORU SPIN::operator()(const DEVORU& v) const { return MATRIX(*this) | v; }

// Computes R^T a R, so the matrix is carried by the inverse turn, whereas the vector overload
// applies R itself.
MATRIX SPIN::operator()(const MATRIX& a) const
{
    const MATRIX r(*this);
    return (transposed(r) | a) | r;
}

SPIN operator*(const SPIN& a, const SPIN& b)
{
    return makeSpin(a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
                    a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                    a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                    a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w);
}

const SPIN& getIdentitySpin()
{
    static const SPIN identity(DEVORU(0, 0, 1), 0);
    return identity;
}

// --- CONFORM --------------------------------------------------------------

CONFORM::CONFORM() : spin(makeSpin(1, 0, 0, 0)), shift(0, 0, 0), scale(1) {}

CONFORM::CONFORM(const SPIN& spin_, const DEVORU& shift_, double scale_)
    : spin(spin_), shift(shift_), scale(scale_)
{
}

CONFORM CONFORM::operator~() const
{
    const SPIN inv = ~spin;
    // Solves q = scale * spin(p) + shift for p, so scale must not be 0. With no turn, scale 2 and
    // shift (4, 0, 0), the inverse has scale 0.5 and shift (-2, 0, 0).
    return CONFORM(inv, -(1 / scale) * inv(shift), 1 / scale);
}

DEVORU CONFORM::operator()(const DEVORU& p) const
{
    return scale * spin(p) + shift;
}

PLANE CONFORM::operator()(const PLANE& p) const
{
    const DEVORU n = spin(p.normal);
    // Planes satisfy n.p + d = 0. The plane x = 1 has d = -1; scale 2 and shift (3, 0, 0) give d =
    // -2 - 3 = -5, the plane x = 5.
    return PLANE(n, scale * p.d - (n | shift));
}

CONFORM operator>>(const CONFORM& a, const CONFORM& b)
{
    return CONFORM(normalised(a.spin * b.spin), a.shift + a.scale * a.spin(b.shift),
                   a.scale * b.scale);
}

// Turns the map in place: the shift stays, whereas composing with a CONFORM that holds s would
// turn it too.
CONFORM operator>>(const SPIN& s, const CONFORM& c)
{
    return CONFORM(s * c.spin, c.shift, c.scale);
}

CONFORM operator>>(const DEVORU& v, const CONFORM& c)
{
    return CONFORM(c.spin, c.shift + v, c.scale);
}

CONFORM operator>>(double d, const CONFORM& c)
{
    return CONFORM(c.spin, c.shift, c.scale * d);
}

// --- BASIS ----------------------------------------------------------------

BASIS::BASIS() : CONFORM(getIdentitySpin(), getZeroDevoru(), 1), flags(0) {}

BASIS::BASIS(const CONFORM& c, int flags_) : CONFORM(c), flags(flags_) {}

BASIS::BASIS(const SPIN& spin_, const DEVORU& shift_, double scale_, int flags_)
    : CONFORM(spin_, shift_, scale_), flags(flags_)
{
}

const BASIS& getIdentityBasis()
{
    static const BASIS identity;
    return identity;
}

// Flag bits gather over a chain: 1 for a turn, 2 for a shift, 4 for a scale. Joining two bases
// sets bit 1 whatever b holds.
BASIS operator>>(const BASIS& a, const BASIS& b)
{
    return BASIS(static_cast<const CONFORM&>(a) >> static_cast<const CONFORM&>(b),
                 a.flags | b.flags | 1);
}

BASIS operator>>(const SPIN& s, const BASIS& b)
{
    return BASIS(s * b.spin, b.shift, b.scale, b.flags | 1);
}

BASIS operator>>(const DEVORU& v, const BASIS& b)
{
    return BASIS(b.spin, b.shift + v, b.scale, b.flags | 2);
}

BASIS operator>>(double d, const BASIS& b)
{
    return BASIS(b.spin, b.shift, b.scale * d, b.flags | 4);
}

// Adds steps rather than composing maps: b.shift is not turned by a.spin, and scale and flags are
// reset.
BASIS operator+(const BASIS& a, const BASIS& b)
{
    return BASIS(a.spin * b.spin, a.shift + b.shift, 1, 0);
}

// Takes the fraction t of a step: half of a quarter turn with shift (2, 0, 0) is an eighth turn
// with shift (1, 0, 0).
BASIS operator*(double t, const BASIS& b)
{
    return BASIS(power(b.spin, t), t * b.shift, 1, 0);
}

// --- SIMILARITY -----------------------------------------------------------

SIMILARITY::SIMILARITY(const CONFORM& c) : matrix(c.scale * MATRIX(c.spin)), shift(c.shift) {}

DEVORU SIMILARITY::operator()(const DEVORU& p) const { return (matrix | p) + shift; }

// --- Rotations from directions --------------------------------------------

void supplement_reper(const DEVORU& v, DEVORU& e1, DEVORU& e2)
{
    // The largest component (lower index on ties) decides which unit axis
    // the first vector is made perpendicular to.
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    int k = 0;
    if (ay > ax)
        k = 1;
    if (az > (ax > ay ? ax : ay))
        k = 2;
    DEVORU w(0, 0, 0);
    // With the sign taken from v, v and -v share the same e1. For v = (0, 0, 1), w is the x axis,
    // e1 is (0, 1, 0) and e2 is (-1, 0, 0).
    const double sign = fsgn(component(v, k));
    switch ((k + 1) % 3) {
    case 0: w.x = sign; break;
    case 1: w.y = sign; break;
    default: w.z = sign; break;
    }
    e1 = (v & w).fix(1.0);
    e2 = v & e1;
}

void getspin(SPIN& out, const DEVORU& from, const DEVORU& to, const DEVORU* axis)
{
    DEVORU turnAxis = from & to;
    const double c = from | to;
    double angle;
    // Expects unit vectors. So close to parallel or opposite, the cross product is too short to
    // give an axis. A caller's axis must be perpendicular to from for a half turn to land on to.
    if (std::fabs(c) > 0.999999999999) {
        if (axis) {
            turnAxis = *axis;
        } else {
            DEVORU e2;
            supplement_reper(from, turnAxis, e2);
        }
        angle = c > 0 ? 0 : kPi;
    } else {
        angle = std::acos(c);
    }
    out = SPIN(turnAxis, angle);
}

// Takes a1 to b1, then turns about b1 until the image of a2 meets b2. Expects unit a1 and b1, with
// a2 and b2 perpendicular to them. For a1 = b1 = z, a2 = x, b2 = y the result is a quarter turn
// about z.
SPIN MakeSpin(const DEVORU& a1, const DEVORU& a2, const DEVORU& b1, const DEVORU& b2)
{
    SPIN s;
    getspin(s, a1, b1, nullptr);
    const DEVORU u = s(a2);
    const double angle = std::atan2((u & b2) | b1, u | b2);
    return SPIN(b1, angle) * s;
}

// --- SPIN -----------------------------------------------------------------

SPIN& SPIN::setIdentity()
{
    w = 1;
    x = y = z = 0;
    return *this;
}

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

SPIN& SPIN::setRotation(const DEVORU& from, const DEVORU& to)
{
    DEVORU a = from, b = to;
    a.setLength(1);
    b.setLength(1);
    const double c = a | b;
    if ((a.x == 0 && a.y == 0 && a.z == 0) || (b.x == 0 && b.y == 0 && b.z == 0) || c >= 1)
        return setIdentity();
    // 1 + cos and sin of an angle are in the ratio of cos to sin of its half, so no trigonometry
    // is needed. At a right angle w1 = 1 and |v| = 1, giving w = 0.7071.
    const double w1 = c + 1;
    const DEVORU v = a & b;
    const double n2 = w1 * w1 + (v | v);
    if (w1 > 0 && n2 >= 1e-18) {
        const double n = std::sqrt(n2);
        w = w1 / n;
        x = v.x / n;
        y = v.y / n;
        z = v.z / n;
        return *this;
    }
    // For opposite directions the cross product vanishes, so take a half turn (w = 0) about a
    // perpendicular.
    const DEVORU u = a.orthogonal();
    w = 0;
    x = u.x;
    y = u.y;
    z = u.z;
    return *this;
}

// Expects the images of the x, y and z axes, orthonormal and right-handed. The diagonal gives the
// size of the components, the other entries their signs relative to the largest of x, y and z.
SPIN& SPIN::setAxes(const DEVORU& e0, const DEVORU& e1, const DEVORU& e2)
{
    const double m00 = e0.x, m01 = e0.y, m02 = e0.z;
    const double m10 = e1.x, m11 = e1.y, m12 = e1.z;
    const double m20 = e2.x, m21 = e2.y, m22 = e2.z;
    auto magnitude = [](double radicand) { return radicand > 0 ? std::sqrt(radicand) : 0.0; };
    const double aw = magnitude((1 + m00 + m11 + m22) / 4);
    const double ax = magnitude((1 + m00 - m11 - m22) / 4);
    const double ay = magnitude((1 - m00 + m11 - m22) / 4);
    const double az = magnitude((1 - m00 - m11 + m22) / 4);
    // Zero counts as positive, so the identity, where x, y and z are all 0, gets w = 1.
    auto withSign = [](double value, double expression) { return expression >= 0 ? value : -value; };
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

// Yields the rows of MATRIX(*this), the axes as turned by the inverse: a quarter turn about z
// gives r0 = (0, -1, 0).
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

// The test keeps acos in its domain and reads w = -1, a full turn, as 0.
double SPIN::angle() const { return std::fabs(w) >= 1 ? 0.0 : 2 * std::acos(w); }

namespace {

// The spin over its norm; false for a zero (or not finite) norm.
bool UnitOf(const SPIN& s, SPIN& unit)
{
    const double norm = std::sqrt(s.w * s.w + s.x * s.x + s.y * s.y + s.z * s.z);
    // The negated test also catches NaN. Components such as 1e200 overflow when squared and fail
    // too.
    if (!(norm > 0) || !std::isfinite(norm))
        return false;
    unit.w = s.w / norm;
    unit.x = s.x / norm;
    unit.y = s.y / norm;
    unit.z = s.z / norm;
    return true;
}

} // namespace

// s is read into u before out is written, so both may be the same object. The sign of w survives:
// (-1, 0, 0, 0) keeps w = -1.
SPIN& SPIN::normalized(SPIN& out, const SPIN& s)
{
    SPIN u;
    if (!UnitOf(s, u))
        return out.setIdentity();
    const double c = u.w >= 1 ? 1 : u.w <= -1 ? -1 : u.w;
    DEVORU axis(1, 0, 0);
    if (u.x != 0 || u.y != 0 || u.z != 0)
        axis = DEVORU(u.x, u.y, u.z).setLength(1);
    return out.setAxisAngle(axis, 2 * std::acos(c));
}

// Differs from normalized at w = -1, which angle() reads as 0: (-1, 0, 0, 0) becomes (1, 0, 0, 0),
// the same rotation.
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
