#include "scan/NaturalCubicSpline.h"

std::array<double, 4> HermiteCubic(double t0, double t1, double y0, double y1, double d0, double d1)
{
    const double h = t1 - t0;
    const double a = (3 * (y1 - y0) - 2 * d0 * h - d1 * h) / (h * h);
    const double b = (2 * (y0 - y1) + d0 * h + d1 * h) / (h * h * h);
    return {b, a - 3 * t0 * b, d0 - 2 * t0 * a + 3 * t0 * t0 * b, y0 - t0 * d0 + t0 * t0 * a - t0 * t0 * t0 * b};
}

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
    std::vector<double> s(n - 1);
    for (int k = 0; k + 1 < n; ++k)
        s[k] = (v[k + 1] - v[k]) / (t[k + 1] - t[k]);
    std::vector<double> sub(n, 1.0), super(n, 1.0), diagonal(n, 4.0), right(n), d(n);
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
    if (k < 0 || k > count() - 2)
        return 0;
    return cubic(k, t);
}

double NaturalCubicSpline::valueClamped(double t) const
{
    if (count() == 0)
        return 0;
    if (count() < 2)
        return v_[0];
    int k = intervalOf(t);
    if (k < 0)
        k = 0;
    if (k > count() - 2)
        k = count() - 2;
    return cubic(k, t);
}
