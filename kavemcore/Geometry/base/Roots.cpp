#include "Geometry/base/Roots.h"

#include "Geometry/base/Eigen.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The K-th root (K = 3, 5, 7) of x > 0: scaled into [1, 2^K] by powers of
// 2^K, then Newton's method from 1.5.
template <int K>
double positiveRoot(double x)
{
    if (x == HUGE_VAL)
        return x;
    if (!(x > 0))
        return x == 0 ? 0.0 : NaN;
    constexpr double scale = 1 << K;
    // 1 / 1.5^(K-1), for the first step from 1.5.
    constexpr double first = K == 3 ? 4.0 / 9 : K == 5 ? 0.19753086419753085 : 0.0877914951989026;
    constexpr int steps = K == 3 ? 6 : K == 5 ? 7 : 8;
    double h = 1;
    while (x < 1) {
        x *= scale;
        h *= 0.5;
    }
    while (x > scale) {
        x /= scale;
        h *= 2;
    }
    double y = 1.5 - (1.5 - x * first) / K;
    for (int i = 1; i < steps; ++i) {
        double power = y;  // y^(K-1)
        for (int j = 2; j < K; ++j)
            power *= y;
        y -= (y - x / power) / K;
    }
    return h * y;
}

template <int K>
double signedRoot(double x)
{
    if (x == 0)
        return 0;
    return x < 0 ? -positiveRoot<K>(-x) : positiveRoot<K>(x);
}

// The positive root of x^3 + p x + q for q < 0: scaled by powers of 2 so
// that it lies in [1, 2], then Newton's method from 1.5.
double positiveCubicRoot(double p, double q)
{
    if (!std::isfinite(p) || !std::isfinite(q))
        return NaN;
    const double p0 = p, q0 = q;
    double h = 1;
    while (p + q > -1) {
        // p far above |q|^(2/3): the cubic term is lost beside p x, and
        // scaling on would overflow.
        if (p > 0x1p1000)
            return -q0 / p0;
        p *= 4;
        q *= 8;
        h *= 0.5;
    }
    while (q + 2 * p < -8) {
        p /= 4;
        q /= 8;
        h *= 2;
    }
    double y = 1.5;
    for (int i = 0; i < 9; ++i) {
        const double yy = y * y;
        y -= (q + y * (p + yy)) / (p + 3 * yy);
    }
    return h * y;
}

// One real root of x^3 + p x + q.
double depressedCubicRoot(double p, double q)
{
    if (q < 0)
        return positiveCubicRoot(p, q);
    if (q > 0)
        return -positiveCubicRoot(p, -q);
    return q == 0 ? 0.0 : NaN;
}

}  // namespace

double CubeRoot(double x) { return positiveRoot<3>(x); }
double SignedCubeRoot(double x) { return signedRoot<3>(x); }
double SignedFifthRoot(double x) { return signedRoot<5>(x); }
double SignedSeventhRoot(double x) { return signedRoot<7>(x); }
double SignedNinthRoot(double x) { return SignedCubeRoot(SignedCubeRoot(x)); }
double SignedSixthRoot(double x) { return std::sqrt(SignedCubeRoot(x)); }
double SignedTenthRoot(double x) { return std::sqrt(SignedFifthRoot(x)); }
double FourthRoot(double x) { return std::sqrt(std::sqrt(x)); }
double EighthRoot(double x) { return std::sqrt(std::sqrt(std::sqrt(x))); }

int SolveQuadratic(double a, double b, double* roots)
{
    if (b == 0) {
        roots[0] = -a;
        roots[1] = 0;
        return 2;
    }
    const double m = -a / 2;
    const double disc = m * m - b;
    if (disc < 0)
        return 0;
    const double r1 = m > 0 ? m + std::sqrt(disc) : m - std::sqrt(disc);
    roots[0] = r1;
    roots[1] = b / r1;
    return 2;
}

int SolveDepressedCubic(double p, double q, double* roots)
{
    const double r = depressedCubicRoot(p, q);
    roots[0] = r;
    return 1 + SolveQuadratic(r, r * r + p, roots + 1);
}

int SolveCubic(double a, double b, double c, double* roots)
{
    if (c == 0) {
        roots[0] = 0;
        return 1 + SolveQuadratic(a, b, roots + 1);
    }
    const double s = a / 3;
    const double p = b - a * s;
    const double q = c - s * (s * s + p);
    double x = depressedCubicRoot(p, q) - s;
    if (std::fabs(3 * x * x + 2 * a * x + b) > 0.001)
        x -= (c + x * (b + x * (a + x))) / (b + x * (3 * x + 2 * a));
    roots[0] = x;
    return 1 + SolveQuadratic(a + x, b + x * (a + x), roots + 1);
}

int SolveDepressedQuartic(double p, double q, double r, double* roots)
{
    if (r == 0) {
        roots[0] = 0;
        return 1 + SolveDepressedCubic(p, q, roots + 1);
    }
    if (q != 0) {
        double resolvent[3];
        const int n = SolveCubic(2 * p, p * p - 4 * r, -q * q, resolvent);
        double h = resolvent[0];
        for (int i = 1; i < n; ++i)
            if (resolvent[i] > h)
                h = resolvent[i];
        if (h > 0) {
            const double s = std::sqrt(h);
            const int first = SolveQuadratic(s, ((p + h) - q / s) / 2, roots);
            return first + SolveQuadratic(-s, ((p + h) + q / s) / 2, roots + first);
        }
    }
    double z[2];
    int count = 0;
    if (SolveQuadratic(p, r, z) == 2) {
        for (double zk : z) {
            if (zk >= 0) {
                roots[count++] = std::sqrt(zk);
                roots[count++] = -std::sqrt(zk);
            }
        }
    }
    return count;
}

int SolveQuartic(double a, double b, double c, double d, double* roots)
{
    if (a == 0)
        return SolveDepressedQuartic(b, c, d, roots);
    if (d == 0) {
        roots[0] = 0;
        return 1 + SolveCubic(a, b, c, roots + 1);
    }
    const double e = a / 4;
    const double h = e * e;
    const double p = b - 6 * h;
    const double q = c + e * (8 * h - 2 * b);
    const double r = d + h * (b - 3 * h) - e * c;
    const int n = SolveDepressedQuartic(p, q, r, roots);
    for (int i = 0; i < n; ++i)
        roots[i] -= e;
    return n;
}

int SolveQuintic(const MONIC_QUINTIC& coefficients, double* roots)
{
    MONIC_QUINTIC P = coefficients;
    double& a = P.a;
    double& b = P.b;
    double& c = P.c;
    double& d = P.d;
    const double e = P.e;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d) || !std::isfinite(e)) {
        roots[0] = NaN;
        return 1;
    }
    double x = 0;
    if (e != 0) {
        double lo, hi;
        if (e > 0) {
            if (P.value(-1) > 0) {
                lo = -e - (d < 0 ? -d : 0) - (c > 0 ? c : 0) - (b < 0 ? -b : 0) - (a > 0 ? a : 0);
                hi = -1;
            } else {
                lo = -1;
                hi = 0;
            }
        } else {
            if (P.value(1) < 0) {
                lo = 1;
                hi = -e + (d < 0 ? -d : 0) + (c < 0 ? -c : 0) + (b < 0 ? -b : 0) + (a < 0 ? -a : 0);
            } else {
                lo = 0;
                hi = 1;
            }
        }
        // The root of finite coefficients is finite; only the bound's sum
        // can overflow.
        if (lo < -DBL_MAX)
            lo = -DBL_MAX;
        if (hi > DBL_MAX)
            hi = DBL_MAX;
        if (!BrentRoot(lo, hi, P, 0, x))
            x = NaN;
    }
    roots[0] = x;
    a += x;
    b += x * a;
    c += x * b;
    d += x * c;
    return 1 + SolveQuartic(a, b, c, d, roots + 1);
}

bool SolvePolynomial(int n, const double* c, double* realParts, double* imaginaryParts)
{
    if (n < 1)
        return false;
    if (n == 1) {
        realParts[0] = -c[0];
        imaginaryParts[0] = 0;
        return true;
    }
    const size_t order = static_cast<size_t>(n);
    std::vector<double> block(order * order, 0.0);
    std::vector<double*> rows(order);
    for (size_t i = 0; i < order; ++i)
        rows[i] = block.data() + i * order;
    for (size_t j = 0; j < order; ++j)
        rows[0][j] = -c[j];
    for (size_t i = 1; i < order; ++i)
        rows[i][i - 1] = 1;
    return HessenbergEigenvalues(n, rows.data(), realParts, imaginaryParts);
}
