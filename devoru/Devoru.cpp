// Vectors, matrices, planes and plane lines.
#include "devoru/Devoru.h"

// --- DEVORU ---------------------------------------------------------------

DEVORU DEVORU::fix(double len) const
{
    return *this * (len / ::abs(*this));
}

DEVORU DEVORU::project(const DEVORU& u) const
{
    return *this * ((u | *this) / (*this | *this));
}

// --- DEVORU2 --------------------------------------------------------------

DEVORU2::DEVORU2(double x_, double y_) : x(x_), y(y_) {}

DEVORU2 DEVORU2::operator+() const { return *this; }
DEVORU2 DEVORU2::operator-() const { return DEVORU2(-x, -y); }

DEVORU2& DEVORU2::operator+=(const DEVORU2& v)
{
    x += v.x;
    y += v.y;
    return *this;
}

DEVORU2& DEVORU2::operator-=(const DEVORU2& v)
{
    x -= v.x;
    y -= v.y;
    return *this;
}

DEVORU2& DEVORU2::operator*=(double s)
{
    x *= s;
    y *= s;
    return *this;
}

DEVORU2& DEVORU2::operator/=(double s)
{
    x /= s;
    y /= s;
    return *this;
}

double DEVORU2::abs() const { return std::sqrt(x * x + y * y); }

DEVORU2 DEVORU2::fix(double len) const { return *this * (len / abs()); }

DEVORU2 DEVORU2::project(const DEVORU2& u) const
{
    return *this * ((u | *this) / (*this | *this));
}

double abs(const DEVORU2& v) { return v.abs(); }
DEVORU2 operator+(const DEVORU2& a, const DEVORU2& b) { return DEVORU2(a.x + b.x, a.y + b.y); }
DEVORU2 operator-(const DEVORU2& a, const DEVORU2& b) { return DEVORU2(a.x - b.x, a.y - b.y); }
DEVORU2 operator*(const DEVORU2& v, double s) { return DEVORU2(v.x * s, v.y * s); }
DEVORU2 operator*(double s, const DEVORU2& v) { return DEVORU2(s * v.x, s * v.y); }
DEVORU2 operator/(const DEVORU2& v, double s) { return DEVORU2(v.x / s, v.y / s); }
double operator|(const DEVORU2& a, const DEVORU2& b) { return a.x * b.x + a.y * b.y; }
double operator&(const DEVORU2& a, const DEVORU2& b) { return a.x * b.y - a.y * b.x; }
int operator==(const DEVORU2& a, const DEVORU2& b) { return a.x == b.x && a.y == b.y; }
int operator!=(const DEVORU2& a, const DEVORU2& b) { return !(a == b); }

// --- MATRIX ---------------------------------------------------------------

MATRIX::MATRIX(const DEVORU& r0, const DEVORU& r1, const DEVORU& r2)
    : m{{r0.x, r0.y, r0.z}, {r1.x, r1.y, r1.z}, {r2.x, r2.y, r2.z}}
{
}

MATRIX::MATRIX(double m00, double m01, double m02,
               double m10, double m11, double m12,
               double m20, double m21, double m22)
    : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
{
}

MATRIX MATRIX::comp() const
{
    // Taking the rows and columns after i and j cyclically gives the
    // cofactor its sign (-1)^(i+j) without a separate negation.
    MATRIX r;
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            r.m[i][j] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
        }
    }
    return r;
}

DEVORU operator|(const MATRIX& a, const DEVORU& v)
{
    return DEVORU(a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
                  a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
                  a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z);
}

MATRIX operator|(const MATRIX& a, const MATRIX& b)
{
    MATRIX r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

MATRIX operator*(double s, const MATRIX& a)
{
    MATRIX r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = s * a.m[i][j];
    return r;
}

double det(const MATRIX& a)
{
    const auto& m = a.m;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
         + m[0][1] * (m[1][2] * m[2][0] - m[1][0] * m[2][2])
         + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// --- PLANE ----------------------------------------------------------------

PLANE::PLANE(const DEVORU& n, double d_) : normal(n), d(d_) {}

PLANE PLANE::operator-() const { return PLANE(-normal, -d); }

// --- LINE2 ----------------------------------------------------------------

LINE2::LINE2(const DEVORU2& n, double c_) : normal(n), c(c_) {}

LINE2::LINE2(const DEVORU2& p1, const DEVORU2& p2)
    : normal(DEVORU2(p2.y - p1.y, p1.x - p2.x).fix(1.0)), c(-(normal | p1))
{
}

DEVORU2 lines_intersect(const LINE2& a, const LINE2& b)
{
    const double d = a.normal.x * b.normal.y - b.normal.x * a.normal.y;
    if (d == 0)
        return DEVORU2(0, 0);
    return DEVORU2((a.normal.y * b.c - b.normal.y * a.c) / d,
                   (a.c * b.normal.x - b.c * a.normal.x) / d);
}

int fsgn(double v)
{
    if (v > 0)
        return 1;
    if (v == 0)
        return 0;
    return -1;
}

// --- Shared constants -----------------------------------------------------
// Function-local statics: built once on first use (thread-safe) and kept
// until the library unloads.

const DEVORU& getZeroDevoru()
{
    static const DEVORU zero(0, 0, 0);
    return zero;
}

const DEVORU2& getZeroDevoru2()
{
    static const DEVORU2 zero(0, 0);
    return zero;
}

const MATRIX& getZeroMatrix()
{
    static const MATRIX zero(0, 0, 0, 0, 0, 0, 0, 0, 0);
    return zero;
}

// --- helpers of the engine's geometry ----------------------------------------

namespace {

constexpr double DEGREE = 0.017453292519943295;

}  // namespace

double L1Norm(const DEVORU& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

double MaxNorm(const DEVORU& v) { return *MaxOf3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

const double* MaxOf3(const double& p, const double& q, const double& r)
{
    const double* best = &p;
    if (q > *best)
        best = &q;
    if (r > *best)
        best = &r;
    return best;
}

const double* MinOf3(const double& p, const double& q, const double& r)
{
    const double* best = &p;
    if (q < *best)
        best = &q;
    if (r < *best)
        best = &r;
    return best;
}

double L1Norm2(const DEVORU2& v) { return std::fabs(v.x) + std::fabs(v.y); }

double MaxNorm2(const DEVORU2& v)
{
    const double ax = std::fabs(v.x), ay = std::fabs(v.y);
    return ay > ax ? ay : ax;
}

DEVORU DEVORU::orthogonal() const
{
    const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    if (ax >= ay && ax >= az) {
        if (x == 0)
            return DEVORU(1, 0, 0);
        const double len = std::sqrt(x * x + y * y);
        return DEVORU(-y / len, x / len, 0);
    }
    if (ay >= az) {
        const double len = std::sqrt(y * y + z * z);
        return DEVORU(0, -z / len, y / len);
    }
    const double len = std::sqrt(x * x + z * z);
    return DEVORU(z / len, 0, -x / len);
}

DEVORU& DEVORU::setLength(double len)
{
    const double l = std::sqrt(*this | *this);
    if (l != 0)
        *this = *this * (len / l);
    return *this;
}

DEVORU& DEVORU::setL1Length(double len)
{
    const double l = L1Norm(*this);
    if (l != 0)
        *this = *this * (len / l);
    return *this;
}

DEVORU& DEVORU::setMaxNorm(double len)
{
    const double l = MaxNorm(*this);
    if (l != 0)
        *this = *this * (len / l);
    return *this;
}

DEVORU2& DEVORU2::setLength(double len)
{
    const double l = std::sqrt(x * x + y * y);
    if (l != 0)
        *this *= len / l;
    return *this;
}

DEVORU2& DEVORU2::setL1Length(double len)
{
    const double l = L1Norm2(*this);
    if (l != 0)
        *this *= len / l;
    return *this;
}

DEVORU2& DEVORU2::setMaxNorm(double len)
{
    const double l = MaxNorm2(*this);
    if (l != 0)
        *this *= len / l;
    return *this;
}

DEVORU2& DEVORU2::setAngle(double angle, bool inDegrees)
{
    const double a = inDegrees ? angle * DEGREE : angle;
    x = std::cos(a);
    y = -std::sin(a);
    return *this;
}

double DEVORU2::angle() const { return std::atan2(-y, x); }

double PLANE::distance(const DEVORU& p) const { return (normal | p) + d; }

PLANE& PLANE::setThrough(const DEVORU& a, const DEVORU& b, const DEVORU& c)
{
    const DEVORU edges[3] = {a - b, b - c, c - a};
    const double lengths[3] = {edges[0] | edges[0], edges[1] | edges[1], edges[2] | edges[2]};
    DEVORU n = edges[0] & edges[1];
    if (n.x != 0 || n.y != 0 || n.z != 0) {
        // Clean the normal of what rounding left along the edges.
        for (int i = 0; i < 3; ++i)
            if (lengths[i] > 0)
                n = n - ((n | edges[i]) / lengths[i]) * edges[i];
        n.setLength(1);
    } else {
        // Collinear or coincident points: any normal of the longest edge.
        int longest = lengths[1] > lengths[0] ? 1 : 0;
        if (lengths[2] > lengths[longest])
            longest = 2;
        n = edges[longest].orthogonal();
    }
    normal = n;
    const double va = n | a, vb = n | b, vc = n | c;
    d = -(*MaxOf3(va, vb, vc) + *MinOf3(va, vb, vc)) / 2;
    return *this;
}

DEVORU PLANE::projectPoint(const DEVORU& p) const
{
    const double nn = normal | normal;
    if (nn == 0)
        return p;
    return p - (((normal | p) + d) / nn) * normal;
}

DEVORU PLANE::reflectPoint(const DEVORU& p) const
{
    const double nn = normal | normal;
    if (nn == 0)
        return p;
    return p - (2 * (((normal | p) + d) / nn)) * normal;
}

PLANE PLANE::reflectPlane(const PLANE& q) const
{
    const double nn = normal | normal;
    if (nn == 0)
        return q;
    const double k = 2 * ((q.normal | normal) / nn);
    return PLANE(q.normal - k * normal, q.d - k * d);
}

LINE2& LINE2::setThrough(const DEVORU2& a, const DEVORU2& b)
{
    DEVORU2 n(b.y - a.y, a.x - b.x);
    const double len = std::sqrt(n.x * n.x + n.y * n.y);
    if (len == 0)
        n = DEVORU2(1, 0);
    else
        n /= len;
    normal = n;
    c = -(n | a);
    return *this;
}
