#include "Photo/FourierFilters.h"

#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>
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

// The transforms through FFTW. A layout (sizes, direction, strides,
// in place or not, the arrays' SIMD alignment) is planned once by
// measuring on scratch arrays of the same layout and the plan kept;
// executing a kept plan on new arrays of that layout is thread-safe, its
// planning and destruction are not and run under the cache's lock.
// Strided, aliased or overlapping grids go through a packed copy.
static_assert(sizeof(COMPLEX_VALUE) == sizeof(fftw_complex));

// Layouts kept at most; past that a layout is planned, run and destroyed
// each time.
constexpr size_t kMaxPlans = 64;
// Grids up to kPatientPoints are planned patiently (at 64 x 64 a quarter
// of a second, and a plan a tenth faster than a measured one), up to
// kMeasuredPoints by measuring (at 1024 x 1024 0.4 s); larger ones by
// estimate on their own arrays (no scratch copies; measuring would take
// seconds).
constexpr int64_t kPatientPoints = 64 * 64;
constexpr int64_t kMeasuredPoints = int64_t{1} << 22;

struct PLAN_KEY {
    int W, H, sign, inStride, outStride, inAlignment, outAlignment;
    bool inPlace;
    bool operator<(const PLAN_KEY& o) const
    {
        return std::tie(W, H, sign, inStride, outStride, inAlignment, outAlignment, inPlace) <
               std::tie(o.W, o.H, o.sign, o.inStride, o.outStride, o.inAlignment, o.outAlignment, o.inPlace);
    }
};

struct KEPT_PLAN {
    fftw_plan plan = nullptr;
    int uses = 0;
    bool failed = false;
};

struct PLAN_CACHE {
    std::mutex lock;
    std::map<PLAN_KEY, KEPT_PLAN> plans;
    ~PLAN_CACHE()
    {
        for (auto& [key, kept] : plans)
            if (kept.plan)
                fftw_destroy_plan(kept.plan);
    }
};

PLAN_CACHE& Plans()
{
    static PLAN_CACHE cache;
    return cache;
}

fftw_complex* Complex(COMPLEX_VALUE* p)
{
    return reinterpret_cast<fftw_complex*>(p);
}

// Elements from the first to one past the last of an H-row grid.
size_t Span(int W, int H, int stride)
{
    return static_cast<size_t>(H - 1) * static_cast<size_t>(stride) + static_cast<size_t>(W);
}

// A buffer of elements whose first has the given SIMD alignment offset
// (in bytes), for planning on arrays laid out like the caller's.
struct SCRATCH {
    SCRATCH(size_t elements, int alignment)
        : memory(static_cast<char*>(fftw_malloc(elements * sizeof(COMPLEX_VALUE) + 64))),
          first(memory ? reinterpret_cast<COMPLEX_VALUE*>(memory + alignment) : nullptr)
    {
    }
    ~SCRATCH() { fftw_free(memory); }
    SCRATCH(const SCRATCH&) = delete;
    SCRATCH& operator=(const SCRATCH&) = delete;
    char* memory;
    COMPLEX_VALUE* first;
};

// A plan of the key's layout: measured on scratch arrays, or for large
// grids estimated on the given ones (which estimating leaves untouched).
// Null when FFTW cannot make one. Called under the cache's lock.
fftw_plan MakePlan(const PLAN_KEY& key, COMPLEX_VALUE* src, COMPLEX_VALUE* dst)
{
    fftw_iodim dims[2] = {{key.H, key.inStride, key.outStride}, {key.W, 1, 1}};
    const int64_t points = static_cast<int64_t>(key.W) * key.H;
    if (points > kMeasuredPoints)
        return fftw_plan_guru_dft(2, dims, 0, nullptr, Complex(src), Complex(dst), key.sign, FFTW_ESTIMATE);
    const unsigned rigour = points <= kPatientPoints ? FFTW_PATIENT : FFTW_MEASURE;
    SCRATCH in(Span(key.W, key.H, key.inStride), key.inAlignment);
    if (!in.first)
        return nullptr;
    if (key.inPlace)
        return fftw_plan_guru_dft(2, dims, 0, nullptr, Complex(in.first), Complex(in.first), key.sign, rigour);
    SCRATCH out(Span(key.W, key.H, key.outStride), key.outAlignment);
    if (!out.first)
        return nullptr;
    return fftw_plan_guru_dft(2, dims, 0, nullptr, Complex(in.first), Complex(out.first), key.sign, rigour);
}

// Multiplies n doubles by s.
void ScaleIn(double* d, size_t n, double s)
{
    for (size_t k = 0; k < n; ++k)
        d[k] *= s;
}

// Chosen here, not by the loader (as the dense solvers' wide rows).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target("avx2"))) void WideScale(double* d, size_t n, double s)
{
    ScaleIn(d, n, s);
}

void Scale(double* d, size_t n, double s)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        WideScale(d, n, s);
    else
        ScaleIn(d, n, s);
}
#else
void Scale(double* d, size_t n, double s)
{
    ScaleIn(d, n, s);
}
#endif

enum class FFTW_RESULT { Done, NotYet, NoPlan };

// Runs the unnormalised transform of a layout whose rows lie apart and
// whose in and out are the same grid or apart. A layout's first use is
// left to the caller's own method when ownFirst is set (a measured plan
// costs far more than one transform; it is made on the second use).
FFTW_RESULT RunPlanned(COMPLEX_VALUE* dst, int outStride, COMPLEX_VALUE* src, int inStride, int W, int H, bool inverse,
                       bool ownFirst)
{
    const PLAN_KEY key{W,
                       H,
                       inverse ? FFTW_BACKWARD : FFTW_FORWARD,
                       inStride,
                       outStride,
                       fftw_alignment_of(&src->re),
                       fftw_alignment_of(&dst->re),
                       src == dst};
    fftw_plan plan = nullptr;
    {
        PLAN_CACHE& cache = Plans();
        const std::lock_guard<std::mutex> guard(cache.lock);
        auto found = cache.plans.find(key);
        if (found == cache.plans.end()) {
            if (cache.plans.size() >= kMaxPlans) {
                if (ownFirst)
                    return FFTW_RESULT::NotYet;
                // Made, run and destroyed here: nothing else can hold it.
                fftw_plan once = MakePlan(key, src, dst);
                if (!once)
                    return FFTW_RESULT::NoPlan;
                fftw_execute_dft(once, Complex(src), Complex(dst));
                fftw_destroy_plan(once);
                return FFTW_RESULT::Done;
            }
            found = cache.plans.emplace(key, KEPT_PLAN{}).first;
        }
        KEPT_PLAN& kept = found->second;
        if (kept.failed)
            return FFTW_RESULT::NoPlan;
        if (kept.uses < 2)
            ++kept.uses;
        if (!kept.plan) {
            if (ownFirst && kept.uses < 2)
                return FFTW_RESULT::NotYet;
            kept.plan = MakePlan(key, src, dst);
            if (!kept.plan) {
                kept.failed = true;
                return FFTW_RESULT::NoPlan;
            }
        }
        plan = kept.plan;
    }
    fftw_execute_dft(plan, Complex(src), Complex(dst));
    return FFTW_RESULT::Done;
}

// Whether the rows of an H-row grid lie apart, each after the one before.
bool RowsApart(int W, int H, int stride)
{
    return H == 1 || stride >= W;
}

// The unitary transform of out and in through FFTW (see RunPlanned for
// ownFirst); NoPlan leaves out as it was.
FFTW_RESULT FftwTransform(const COMPLEX_GRID& out, const COMPLEX_GRID& in, int W, int H, bool inverse, bool ownFirst)
{
    if (static_cast<int64_t>(W) * H > INT32_MAX || !RowsApart(W, H, out.stride))
        return FFTW_RESULT::NoPlan;
    COMPLEX_VALUE* src = &in.at(0, 0);
    COMPLEX_VALUE* dst = &out.at(0, 0);
    // A single row's stride does not matter: it counts as packed.
    const int inStride = H == 1 ? W : in.stride, outStride = H == 1 ? W : out.stride;
    const auto first = [](const COMPLEX_VALUE* p) { return reinterpret_cast<uintptr_t>(p); };
    const bool same = src == dst && inStride == outStride;
    const bool apart = !same && RowsApart(W, H, inStride) &&
                       (first(src + Span(W, H, inStride)) <= first(dst) || first(dst + Span(W, H, outStride)) <= first(src));
    FFTW_RESULT result;
    if (same || apart) {
        result = RunPlanned(dst, outStride, src, inStride, W, H, inverse, ownFirst);
    } else {
        std::vector<COMPLEX_VALUE> packed(static_cast<size_t>(W) * H);
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c)
                packed[static_cast<size_t>(r) * W + c] = in.at(r, c);
        result = RunPlanned(dst, outStride, packed.data(), W, W, H, inverse, ownFirst);
    }
    if (result != FFTW_RESULT::Done)
        return result;
    const double s = 1.0 / std::sqrt(static_cast<double>(W) * H);
    if (outStride == W)
        Scale(&dst->re, 2 * static_cast<size_t>(W) * H, s);
    else
        for (int r = 0; r < H; ++r)
            Scale(&out.at(r, 0).re, 2 * static_cast<size_t>(W), s);
    return FFTW_RESULT::Done;
}

}  // namespace

void GridDFT(const COMPLEX_GRID& out, const COMPLEX_GRID& in, int W, int H, bool inverse)
{
    if (W < 1 || H < 1)
        return;
    if (FftwTransform(out, in, W, H, inverse, false) == FFTW_RESULT::Done) {
        PrintCorner(out);
        return;
    }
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
    } else if (FftwTransform(out, in, N, N, inverse, true) != FFTW_RESULT::Done) {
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
