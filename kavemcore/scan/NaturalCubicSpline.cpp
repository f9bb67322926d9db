/*
 * Builds a piecewise cubic curve through given points and finds the highest value on each of its
 * intervals. The constructor solves a tridiagonal system for the slopes at the knots and turns
 * each pair of neighbouring knots into one cubic; evaluation and maximum search then work on those
 * coefficients. Interval blocks store the highest power first, while CUBIC stores the constant
 * first. The maxima are computed on first request and kept. Separate helpers fit a single cubic
 * through points by way of a small dense solver.
 */
#include "scan/NaturalCubicSpline.h"

#include <cmath>

// a and b are the square and cubic coefficients in (t - t0), which the return line expands into
// powers of t. For t 1 to 2, y 0 to 1 and zero slopes, a = 3 and b = -2 give {-2, 9, -12, 5}: 0 at
// t = 1 and 1 at t = 2. t0 and t1 must differ.
std::array<double, 4> HermiteCubic(double t0, double t1, double y0, double y1, double d0, double d1)
{
    const double h = t1 - t0;
    const double a = (3 * (y1 - y0) - 2 * d0 * h - d1 * h) / (h * h);
    const double b = (2 * (y0 - y1) + d0 * h + d1 * h) / (h * h * h);
    return {b, a - 3 * t0 * b, d0 - 2 * t0 * a + 3 * t0 * t0 * b, y0 - t0 * d0 + t0 * t0 * a - t0 * t0 * t0 * b};
}

// Forward elimination writes each unknown as cp[i] * next + rp[i], then back substitution runs
// from the last one. a[0] is not read and c[n - 1] has no effect on the result. There is no
// pivoting, so the diagonal must dominate, as the constructor's 2 and 4 against ones do.
void SolveTridiagonal(int n, const double* a, const double* c, const double* b, const double* r, double* out)
{
    if (n <= 0)
        return;
    std::vector<double> cp(n), rp(n);
    cp[0] = -c[0] / b[0];
    rp[0] = r[0] / b[0];
    for (int i = 1; i < n; ++i) {
        const double m = 1 / (b[i] + a[i] * cp[i - 1]);
        cp[i] = -c[i] * m;
        rp[i] = (r[i] - a[i] * rp[i - 1]) * m;
    }
    out[n - 1] = rp[n - 1];
    for (int i = n - 2; i >= 0; --i)
        out[i] = cp[i] * out[i + 1] + rp[i];
}

NaturalCubicSpline::NaturalCubicSpline(int n, const double* t, const double* v)
{
    if (n <= 0)
        return;
    t_.assign(t, t + n);
    v_.assign(v, v + n);
    if (n < 2)
        return;
    // Knots that do not strictly increase, or are not numbers, leave the points stored but no
    // cubics, so value() answers 0.
    for (int k = 0; k + 1 < n; ++k)
        if (!(t[k] < t[k + 1]))
            return;
    std::vector<double> s(n - 1);
    for (int k = 0; k + 1 < n; ++k)
        s[k] = (v[k + 1] - v[k]) / (t[k + 1] - t[k]);
    std::vector<double> sub(n, 1.0), super(n, 1.0), diagonal(n, 4.0), right(n), d(n);
    // The end rows make the second derivative zero at both ends. Points (0, 0), (1, 1), (2, 0)
    // give right sides 3, 0, -3 and slopes 1.5, 0, -1.5.
    diagonal[0] = diagonal[n - 1] = 2;
    right[0] = 3 * s[0];
    right[n - 1] = 3 * s[n - 2];
    for (int i = 1; i + 1 < n; ++i)
        right[i] = 3 * s[i - 1] + 3 * s[i];
    SolveTridiagonal(n, sub.data(), super.data(), diagonal.data(), right.data(), d.data());
    coefficients_.resize(n - 1);
    for (int k = 0; k + 1 < n; ++k)
        coefficients_[k] = HermiteCubic(t[k], t[k + 1], v[k], v[k + 1], d[k], d[k + 1]);
}

int NaturalCubicSpline::intervalOf(double t) const
{
    const int n = count();
    for (int i = 0; i < n; ++i)
        if (t < t_[i])
            return i - 1;
    // Intervals are closed on the left, and the last knot is counted into the last interval. With
    // knots 0, 1, 2: -0.5 gives -1, 1 gives 1, 2 gives 1, and 3 gives 2, which is past the last
    // interval.
    return n > 0 && t == t_[n - 1] ? n - 2 : n - 1;
}

double NaturalCubicSpline::cubic(int k, double t) const
{
    const auto& c = coefficients_[k];
    return ((c[0] * t + c[1]) * t + c[2]) * t + c[3];
}

double NaturalCubicSpline::value(double t) const
{
    const int k = intervalOf(t);
    if (k < 0 || k >= intervals())
        return 0;
    return cubic(k, t);
}

double NaturalCubicSpline::valueClamped(double t) const
{
    if (count() == 0)
        return 0;
    if (count() < 2)
        return v_[0];
    if (intervals() == 0)
        return 0;
    // The interval is limited, not t: beyond the ends the first or last cubic is carried on.
    int k = intervalOf(t);
    if (k < 0)
        k = 0;
    if (k > count() - 2)
        k = count() - 2;
    return cubic(k, t);
}

double CUBIC::derivative(int order, double x) const
{
    switch (order) {
    case 0:
        return value(x);
    case 1:
        return (3 * c[3] * x + 2 * c[2]) * x + c[1];
    case 2:
        return 6 * c[3] * x + 2 * c[2];
    case 3:
        return 6 * c[3];
    default:
        return 0;
    }
}

bool SolveSmallSystem(int n, const double* matrix, const double* r, double* out)
{
    if (n <= 0)
        return true;
    std::vector<double> a(matrix, matrix + static_cast<size_t>(n) * n), b(r, r + n);
    std::vector<int> pivotColumn(n);
    for (int i = 0; i < n; ++i) {
        double* row = &a[static_cast<size_t>(i) * n];
        // The pivot is the largest entry of the row, so unknowns are solved in pivot order and
        // pivotColumn remembers which one each row holds. Rows (0, 2) and (1, 0) with right sides
        // 4 and 3 give out[1] = 2 and out[0] = 3.
        int p = 0;
        for (int j = 1; j < n; ++j)
            if (std::fabs(row[j]) > std::fabs(row[p]))
                p = j;
        const double pivot = row[p];
        if (pivot == 0 || std::isnan(pivot))
            return false;
        for (int j = 0; j < n; ++j)
            row[j] /= pivot;
        b[i] /= pivot;
        row[p] = 1;
        pivotColumn[i] = p;
        for (int k = 0; k < n; ++k) {
            if (k == i)
                continue;
            double* other = &a[static_cast<size_t>(k) * n];
            const double f = other[p];
            if (f == 0)
                continue;
            for (int j = 0; j < n; ++j)
                other[j] -= f * row[j];
            // An exact zero, free of rounding remainders, keeps a later row from choosing this
            // column again.
            other[p] = 0;
            b[k] -= f * b[i];
        }
    }
    for (int i = 0; i < n; ++i)
        out[pivotColumn[i]] = b[i];
    return true;
}

namespace {

void PowerRow(double x, double* row)
{
    row[0] = 1;
    row[1] = x;
    row[2] = x * x;
    row[3] = x * x * x;
}

}  // namespace

bool CubicThroughFourPoints(const double* x, const double* y, CUBIC& out)
{
    double m[16];
    for (int i = 0; i < 4; ++i)
        PowerRow(x[i], m + 4 * i);
    return SolveSmallSystem(4, m, y, out.c);
}

bool CubicThroughThreePointsAndSlope(const CUBIC& given, const double* x, const double* y, CUBIC& out)
{
    // The first equation is the derivative of a power row, so the new cubic takes the given one's
    // slope at x[0]; its value there comes from y[0].
    double m[16] = {0, 1, 2 * x[0], 3 * x[0] * x[0]};
    double r[4] = {given.derivative(1, x[0]), y[0], y[1], y[2]};
    for (int i = 0; i < 3; ++i)
        PowerRow(x[i], m + 4 * (i + 1));
    return SolveSmallSystem(4, m, r, out.c);
}

int CubicIntervalMaximum(const std::array<double, 4>& block, double x0, double x1, double v0, double v1,
                         bool compareEnds, double* value, double* at)
{
    const CUBIC cubic(block);
    const double c3 = block[0], c2 = block[1], c1 = block[2];
    // A negative second derivative admits maxima only, so of the two roots below at most one
    // passes.
    const auto inside = [&](double s) { return s >= x0 && s <= x1 && cubic.derivative(2, s) < 0; };
    bool found = false;
    double best = 0, where = 0;
    // A negligible cubic term would make the root formula divide by almost nothing, so the slope
    // is treated as linear. Block {0, -1, 2, 0} on 0 to 2 gives s = 1, value 1 and code 4.
    if ((std::fabs(c1) + std::fabs(2 * c2)) * 1e-6 >= std::fabs(3 * c3)) {
        if (std::fabs(2 * c2) > 1e-6 * std::fabs(c1)) {
            const double s = -c1 / (2 * c2);
            if (inside(s)) {
                found = true;
                best = cubic.value(s);
                where = s;
            }
        }
    } else {
        const double disc = 4 * c2 * c2 - 12 * c3 * c1;
        if (disc >= 0) {
            const double q = std::sqrt(disc);
            for (const double s : {(q - 2 * c2) / (6 * c3), (-2 * c2 - q) / (6 * c3)}) {
                if (!inside(s))
                    continue;
                const double y = cubic.value(s);
                if (compareEnds && (y < v0 || y < v1))
                    continue;
                found = true;
                best = y;
                where = s;
                if (!compareEnds)
                    break;
            }
        }
    }
    int code = 4;
    if (!found) {
        // Without an accepted interior maximum the higher end wins; equal ends give code 2, the
        // right one.
        code = v0 > v1 ? 1 : 2;
        best = code == 1 ? v0 : v1;
        where = code == 1 ? x0 : x1;
    }
    if (value)
        *value = best;
    if (at)
        *at = where;
    return code;
}

void NaturalCubicSpline::fillMaxima() const
{
    if (maximaFilled_)
        return;
    const int m = intervals();
    maxValue_.resize(m);
    maxAt_.resize(m);
    maxKind_.resize(m);
    for (int k = 0; k < m; ++k)
        maxKind_[k] =
            CubicIntervalMaximum(coefficients_[k], t_[k], t_[k + 1], v_[k], v_[k + 1], true, &maxValue_[k], &maxAt_[k]);
    maximaFilled_ = true;
}

void NaturalCubicSpline::maxima(const double** values, const int** kinds) const
{
    maximaWithPositions(values, nullptr, kinds);
}

void NaturalCubicSpline::maximaWithPositions(const double** values, const double** positions, const int** kinds) const
{
    // The pointers handed out lead into the spline's own arrays, so they must not outlive it.
    fillMaxima();
    const bool any = intervals() > 0;
    if (values)
        *values = any ? maxValue_.data() : nullptr;
    if (positions)
        *positions = any ? maxAt_.data() : nullptr;
    if (kinds)
        *kinds = any ? maxKind_.data() : nullptr;
}

int NaturalCubicSpline::maximumAt(double t, double* value) const
{
    const int k = intervalOf(t);
    if (k < 0 || k >= intervals())
        return 0;
    if (!maximaFilled_)
        return intervalMaximum(k, value);
    if (value)
        *value = maxValue_[k];
    return maxKind_[k];
}

int NaturalCubicSpline::intervalMaximum(int k, double* value, double* at) const
{
    if (k < 0 || k >= intervals())
        return 0;
    // With false, an interior maximum is reported even when an end of the interval lies higher.
    return CubicIntervalMaximum(coefficients_[k], t_[k], t_[k + 1], v_[k], v_[k + 1], false, value, at);
}
