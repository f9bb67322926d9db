#include "Photo/FourierFilters.h"

#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

COMPLEX_VALUE operator+(const COMPLEX_VALUE& a, const COMPLEX_VALUE& b)
{
    return {a.re + b.re, a.im + b.im};
}

COMPLEX_VALUE operator-(const COMPLEX_VALUE& a, const COMPLEX_VALUE& b)
{
    return {a.re - b.re, a.im - b.im};
}

COMPLEX_VALUE operator*(const COMPLEX_VALUE& a, const COMPLEX_VALUE& b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

COMPLEX_VALUE operator*(double s, const COMPLEX_VALUE& a)
{
    return {s * a.re, s * a.im};
}

COMPLEX_VALUE operator/(const COMPLEX_VALUE& a, double s)
{
    return {a.re / s, a.im / s};
}

COMPLEX_VALUE operator/(const COMPLEX_VALUE& a, const COMPLEX_VALUE& b)
{
    const double n = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / n, (b.re * a.im - a.re * b.im) / n};
}

COMPLEX_VALUE ComplexExp(const COMPLEX_VALUE& a)
{
    const double r = std::exp(a.re);
    return {r * std::cos(a.im), r * std::sin(a.im)};
}

double Magnitude(const COMPLEX_VALUE& a)
{
    return std::hypot(a.re, a.im);
}

COMPLEX_VALUE& COMPLEX_GRID::at(int r, int c) const
{
    return base[static_cast<ptrdiff_t>(x0 + c) + static_cast<ptrdiff_t>(y0 + r) * stride];
}

int LargestPowerOfTwo(int n)
{
    if (n < 1)
        return 0;
    int p = 1;
    while (p <= n / 2)
        p *= 2;
    return p;
}

namespace {

// e^(i k s 2 pi / n) / sqrt(n) for k = 0 .. n - 1.
std::vector<COMPLEX_VALUE> UnitaryFactors(int n, bool inverse)
{
    const double s = inverse ? 1.0 : -1.0, norm = 1.0 / std::sqrt(static_cast<double>(n));
    std::vector<COMPLEX_VALUE> f(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        f[static_cast<size_t>(k)] = norm * ComplexExp({0.0, k * s * 2 * std::numbers::pi / n});
    return f;
}

// The sum over k < n of values[k] x factors[(k step) mod n], added in k
// order.
COMPLEX_VALUE FactorSum(const COMPLEX_VALUE* values, int n, const COMPLEX_VALUE* factors, int step)
{
    double re = 0, im = 0;
    for (int k = 0, f = 0; k < n; ++k) {
        const COMPLEX_VALUE& v = values[k];
        const COMPLEX_VALUE& w = factors[f];
        re = re + (v.re * w.re - v.im * w.im);
        im = im + (v.re * w.im + v.im * w.re);
        f += step;
        if (f >= n)
            f -= n;
    }
    return {re, im};
}

void PrintCorner(const COMPLEX_GRID& out)
{
    const COMPLEX_VALUE& v = out.at(0, 0);
    GetPrintFunction()("Value at left-up corner %.2f%+.2fi\n", v.re, v.im);
}

double Seconds(double sinceMicroseconds)
{
    return (GetMicroseconds() - sinceMicroseconds) * 1e-6;
}

// A block read through a row stride and a column step.
struct BLOCK_VIEW {
    const COMPLEX_VALUE* base;
    ptrdiff_t rowStride;
    ptrdiff_t colStep;

    const COMPLEX_VALUE& at(int r, int c) const { return base[r * rowStride + c * colStep]; }
};

// The (unnormalised) transform of an M x M block into out (M x M, row by
// row), with factor step t into the table of w.
void FftBlock(const BLOCK_VIEW& in, int M, int t, const std::vector<COMPLEX_VALUE>& w, COMPLEX_VALUE* out)
{
    if (M == 1) {
        out[0] = in.at(0, 0);
        return;
    }
    const int h = M / 2;
    const size_t quarter = static_cast<size_t>(h) * h;
    std::vector<COMPLEX_VALUE> s(4 * quarter);
    const ptrdiff_t rs = 2 * in.rowStride, cs = 2 * in.colStep;
    FftBlock({in.base, rs, cs}, h, 2 * t, w, s.data());
    FftBlock({in.base + in.colStep, rs, cs}, h, 2 * t, w, s.data() + quarter);
    FftBlock({in.base + in.rowStride, rs, cs}, h, 2 * t, w, s.data() + 2 * quarter);
    FftBlock({in.base + in.rowStride + in.colStep, rs, cs}, h, 2 * t, w, s.data() + 3 * quarter);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < h; ++j) {
            const size_t e = static_cast<size_t>(i) * h + j;
            const COMPLEX_VALUE s00 = s[e];
            const COMPLEX_VALUE a = s[quarter + e] * w[static_cast<size_t>(j) * t];
            const COMPLEX_VALUE b = s[2 * quarter + e] * w[static_cast<size_t>(i) * t];
            const COMPLEX_VALUE c = s[3 * quarter + e] * w[static_cast<size_t>(i + j) * t];
            out[static_cast<size_t>(i) * M + j] = s00 + a + b + c;
            out[static_cast<size_t>(i) * M + j + h] = s00 - a + b - c;
            out[static_cast<size_t>(i + h) * M + j] = s00 + a - b - c;
            out[static_cast<size_t>(i + h) * M + j + h] = s00 - a - b + c;
        }
}

}  // namespace

void GridDFT(const COMPLEX_GRID& out, const COMPLEX_GRID& in, int W, int H, bool inverse)
{
    if (W < 1 || H < 1)
        return;
    const std::vector<COMPLEX_VALUE> cf = UnitaryFactors(W, inverse), rf = UnitaryFactors(H, inverse);
    // The double sum taken along the rows first, then down the columns; the
    // factor index m c (j r) mod W (H) advances by c (r) each step.
    std::vector<COMPLEX_VALUE> rows(static_cast<size_t>(W) * H), row(static_cast<size_t>(W));
    for (int j = 0; j < H; ++j) {
        for (int m = 0; m < W; ++m)
            row[static_cast<size_t>(m)] = in.at(j, m);
        for (int c = 0; c < W; ++c)
            rows[static_cast<size_t>(j) * W + c] = FactorSum(row.data(), W, cf.data(), c);
    }
    std::vector<COMPLEX_VALUE> column(static_cast<size_t>(H));
    for (int c = 0; c < W; ++c) {
        for (int j = 0; j < H; ++j)
            column[static_cast<size_t>(j)] = rows[static_cast<size_t>(j) * W + c];
        for (int r = 0; r < H; ++r)
            out.at(r, c) = FactorSum(column.data(), H, rf.data(), r);
    }
    PrintCorner(out);
}

void GridFFT(const COMPLEX_GRID& out, const COMPLEX_GRID& in, int N, bool inverse)
{
    if (N < 1)
        return;
    if (N == 1) {
        out.at(0, 0) = in.at(0, 0);
    } else {
        std::vector<COMPLEX_VALUE> w(static_cast<size_t>(N));
        const COMPLEX_VALUE step = ComplexExp({0.0, (inverse ? 1.0 : -1.0) * 2 * std::numbers::pi / N});
        w[0] = {1.0, 0.0};
        for (int k = 0; k + 1 < N; ++k)
            w[static_cast<size_t>(k) + 1] = w[static_cast<size_t>(k)] * step;
        std::vector<COMPLEX_VALUE> result(static_cast<size_t>(N) * N);
        FftBlock({&in.at(0, 0), in.stride, 1}, N, 1, w, result.data());
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c)
                out.at(r, c) = result[static_cast<size_t>(r) * N + c] / static_cast<double>(N);
    }
    PrintCorner(out);
}

void ThresholdDeconvolve(const COMPLEX_GRID& grid, const COMPLEX_GRID& spectrum, int W, int H, double threshold)
{
    if (W < 1 || H < 1)
        return;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            COMPLEX_VALUE& g = grid.at(r, c);
            g = {g.re >= threshold ? 120.0 : 14.0, 0.0};
        }
    std::vector<COMPLEX_VALUE> t(static_cast<size_t>(W) * H);
    const COMPLEX_GRID T{t.data(), 0, 0, W};
    GridDFT(T, grid, W, H, false);
    COMPLEX_VALUE divisor{1.0, 0.0};
    for (int r = 0; r < H; ++r) {
        if (Magnitude(T.at(r, 0)) > 1e-6)
            divisor = T.at(r, 0);
        for (int c = 0; c < W; ++c) {
            const bool own = Magnitude(T.at(r, c)) > 1e-6;
            if (own)
                divisor = T.at(r, c);
            const COMPLEX_VALUE s = spectrum.at(r, c);
            const COMPLEX_VALUE q = s / divisor;
            grid.at(r, c) = q;
            if (r == 0)
                GetPrintFunction()("\tValue at (%i, 0) %.4f +i%.4f  (%.4f +i%.4f) %.4f +i%.4f (%s)\n", c, q.re, q.im,
                                   s.re, s.im, T.at(0, c).re, T.at(0, c).im, own ? "Yes" : "No");
        }
    }
}

void DampedInverseFilter(const COMPLEX_GRID& out, const COMPLEX_GRID& in, int size, double g, double e)
{
    if (std::fabs(e) < 1e-8)
        e = 1e-8;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) {
            const double q = std::hypot(std::min(c, size - c), std::min(r, size - r));
            const double F = (q * g) * (q * g) + 1;
            out.at(r, c) = in.at(r, c) * COMPLEX_VALUE{F / (e * F * F + 1), 0.0};
        }
}

void DeconvolveByThreshold(const COMPLEX_GRID& Out, const COMPLEX_GRID& In, int W, int H, double threshold)
{
    double start = GetMicroseconds();
    GridDFT(Out, In, W, H, false);
    GetPrintFunction()("Прямое преобразование Фурье %.2f\n", Seconds(start));
    start = GetMicroseconds();
    ThresholdDeconvolve(In, Out, W, H, threshold);
    GetPrintFunction()("Умножение %.2f\n", Seconds(start));
    start = GetMicroseconds();
    GridDFT(Out, In, W, H, true);
    GetPrintFunction()("Обратное преобразование Фурье %.2f\n", Seconds(start));
}

void ForwardDFT(const COMPLEX_GRID& Out, const COMPLEX_GRID& In, int W, int H)
{
    const double start = GetMicroseconds();
    GridDFT(Out, In, W, H, false);
    GetPrintFunction()("Одиночное преобразование Фурье %.2f\n", Seconds(start));
}

void InverseDFT(const COMPLEX_GRID& Out, const COMPLEX_GRID& In, int W, int H)
{
    const double start = GetMicroseconds();
    GridDFT(Out, In, W, H, true);
    GetPrintFunction()("Одиночное обратное преобразование Фурье %.2f\n", Seconds(start));
}

void FilterByFFT(const COMPLEX_GRID& Out, const COMPLEX_GRID& In, int W, int H, double g, double e)
{
    const int N = LargestPowerOfTwo(std::min(W, H));
    double start = GetMicroseconds();
    GridFFT(Out, In, N, false);
    GetPrintFunction()("Прямое быстрое преобразование Фурье %.2f\n", Seconds(start));
    start = GetMicroseconds();
    DampedInverseFilter(In, Out, N, g, e);
    GetPrintFunction()("Умножение %.2f\n", Seconds(start));
    start = GetMicroseconds();
    GridFFT(Out, In, N, true);
    GetPrintFunction()("Обратное быстрое преобразование Фурье %.2f\n", Seconds(start));
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            if (r >= N || c >= N)
                Out.at(r, c) = In.at(r, c);
}
