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

// The recursive radix-2 by 2 transform done in place, level by level: the
// N x N input stored at bit-reversed rows and columns, each level of block
// size M (factor step t = N / M) combines the four quadrants of every block
// (the sub-transforms of even and odd rows and columns) with the same
// products and sums, in the same order, as the recursion. Levels up to
// kTile are done a tile at a time while the tile is in cache.
constexpr int kTile = 32;

struct ComplexParts {
    double re, im;
};

inline ComplexParts Product(const COMPLEX_VALUE& a, const COMPLEX_VALUE& b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// One level over the blocks of size M whose top-left corners lie in rows
// [r0, r1) and columns [c0, c1) of the N-wide grid x; f[k] = w[k t].
void FftLevel(COMPLEX_VALUE* x, int N, int M, const COMPLEX_VALUE* f, int r0, int r1, int c0, int c1)
{
    const int h = M / 2;
    for (int R = r0; R < r1; R += M)
        for (int i = 0; i < h; ++i) {
            COMPLEX_VALUE* top = x + static_cast<ptrdiff_t>(R + i) * N;
            COMPLEX_VALUE* bottom = top + static_cast<ptrdiff_t>(h) * N;
            const COMPLEX_VALUE wi = f[i];
            const COMPLEX_VALUE* fij = f + i;
            for (int C = c0; C < c1; C += M)
                for (int j = 0; j < h; ++j) {
                    COMPLEX_VALUE& x00 = top[C + j];
                    COMPLEX_VALUE& x01 = top[C + j + h];
                    COMPLEX_VALUE& x10 = bottom[C + j];
                    COMPLEX_VALUE& x11 = bottom[C + j + h];
                    const COMPLEX_VALUE s00 = x00;
                    const ComplexParts a = Product(x01, f[j]);
                    const ComplexParts b = Product(x10, wi);
                    const ComplexParts c = Product(x11, fij[j]);
                    x00 = {s00.re + a.re + b.re + c.re, s00.im + a.im + b.im + c.im};
                    x01 = {s00.re - a.re + b.re - c.re, s00.im - a.im + b.im - c.im};
                    x10 = {s00.re + a.re - b.re - c.re, s00.im + a.im - b.im - c.im};
                    x11 = {s00.re - a.re - b.re + c.re, s00.im - a.im - b.im + c.im};
                }
        }
}

// The (unnormalised) transform of the N x N grid in into x (N x N, row by
// row) with the factor table w of N entries.
void FftInPlace(const COMPLEX_GRID& in, int N, const std::vector<COMPLEX_VALUE>& w, COMPLEX_VALUE* x)
{
    int bits = 0;
    while ((1 << bits) < N)
        ++bits;
    std::vector<int> reversed(static_cast<size_t>(N));
    for (int k = 0; k < N; ++k) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((k >> b) & 1) << (bits - 1 - b);
        reversed[static_cast<size_t>(k)] = r;
    }
    for (int r = 0; r < N; ++r) {
        COMPLEX_VALUE* row = x + static_cast<ptrdiff_t>(reversed[static_cast<size_t>(r)]) * N;
        for (int c = 0; c < N; ++c)
            row[reversed[static_cast<size_t>(c)]] = in.at(r, c);
    }
    // The factors of each level, w[k t] for k < M - 1 (i + j reaches M - 2).
    std::vector<std::vector<COMPLEX_VALUE>> factors;
    for (int M = 2; M <= N; M *= 2) {
        const int t = N / M;
        std::vector<COMPLEX_VALUE> f(static_cast<size_t>(M));
        for (int k = 0; k + 1 < M; ++k)
            f[static_cast<size_t>(k)] = w[static_cast<size_t>(k) * t];
        factors.push_back(std::move(f));
    }
    const int tile = std::min(N, kTile);
    for (int R = 0; R < N; R += tile)
        for (int C = 0; C < N; C += tile) {
            int level = 0;
            for (int M = 2; M <= tile; M *= 2, ++level)
                FftLevel(x, N, M, factors[static_cast<size_t>(level)].data(), R, R + tile, C, C + tile);
        }
    int level = 0;
    for (int M = 2; M <= tile; M *= 2)
        ++level;
    for (int M = 2 * tile; M <= N; M *= 2, ++level)
        FftLevel(x, N, M, factors[static_cast<size_t>(level)].data(), 0, N, 0, N);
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
        FftInPlace(in, N, w, result.data());
        const double n = N;
        for (int r = 0; r < N; ++r) {
            const COMPLEX_VALUE* row = result.data() + static_cast<ptrdiff_t>(r) * N;
            for (int c = 0; c < N; ++c)
                out.at(r, c) = {row[c].re / n, row[c].im / n};
        }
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
