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
