// Rotations, conformal maps, bases and similarities.
#include "devoru/Devoru.h"

namespace {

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
    if (q.w * q.w > 0.99999999)
        return q;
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
    const DEVORU u = axis / ::abs(axis);
    const double s = std::sin(angle / 2);
    w = std::cos(angle / 2);
    x = s * u.x;
    y = s * u.y;
    z = s * u.z;
}

SPIN SPIN::operator~() const { return makeSpin(w, -x, -y, -z); }

DEVORU SPIN::operator()(const DEVORU& v) const { return MATRIX(*this) | v; }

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

CONFORM::CONFORM(const SPIN& spin_, const DEVORU& shift_, double scale_)
    : spin(spin_), shift(shift_), scale(scale_)
{
}

CONFORM CONFORM::operator~() const
{
    const SPIN inv = ~spin;
    return CONFORM(inv, -(1 / scale) * inv(shift), 1 / scale);
}

DEVORU CONFORM::operator()(const DEVORU& p) const
{
    return scale * spin(p) + shift;
}

PLANE CONFORM::operator()(const PLANE& p) const
{
    const DEVORU n = spin(p.normal);
    return PLANE(n, scale * p.d - (n | shift));
}

CONFORM operator>>(const CONFORM& a, const CONFORM& b)
{
    return CONFORM(normalised(a.spin * b.spin), a.shift + a.scale * a.spin(b.shift),
                   a.scale * b.scale);
}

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

BASIS operator+(const BASIS& a, const BASIS& b)
{
    return BASIS(a.spin * b.spin, a.shift + b.shift, 1, 0);
}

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

SPIN MakeSpin(const DEVORU& a1, const DEVORU& a2, const DEVORU& b1, const DEVORU& b2)
{
    SPIN s;
    getspin(s, a1, b1, nullptr);
    const DEVORU u = s(a2);
    const double angle = std::atan2((u & b2) | b1, u | b2);
    return SPIN(b1, angle) * s;
}
