// Shared machinery of the image-primitives layer: argument checks, row
// access, rounding and saturation, and the row loop that the heavy
// functions share out over the kit's threads.
#pragma once

#include "pixbridge/primitives/Primitives.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace pixbridge {

// The thread count ippSetNumThreads set (all processors by default).
int threadCount();

// The index of the calling thread within a row loop, below threadCount().
int threadIndex();

// Row y of an image with the given step in bytes.
template <class T>
T* row(T* base, int step, int y)
{
    using Byte = std::conditional_t<std::is_const_v<T>, const char, char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + std::ptrdiff_t(y) * step);
}

// One image of a call: its pointer, its step and the bytes of one row of
// the region.
struct Plane {
    const void* pixels;
    int step;
    int64_t rowBytes;
};

template <class T>
Plane plane(const T* pixels, int step, IppiSize roi, int channels = 1)
{
    return {pixels, step, int64_t(roi.width) * channels * int64_t(sizeof(T))};
}

// The kit's order of checks: null pointers, then the region, then steps.
inline IppStatus check(IppiSize roi, std::initializer_list<Plane> planes)
{
    for (const Plane& p : planes)
        if (!p.pixels)
            return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0)
        return ippStsSizeErr;
    for (const Plane& p : planes)
        if (p.step <= 0 || p.step < p.rowBytes)
            return ippStsStepErr;
    return ippStsNoErr;
}

// Runs a call whose work allocates: running out of memory answers
// ippStsNoMemErr instead of ending the process. Allocations happen outside
// the threaded loops, where an exception could not be caught.
template <class F>
IppStatus guarded(F&& f) noexcept
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return ippStsNoMemErr;
    } catch (const std::length_error&) {
        return ippStsNoMemErr;
    }
}

// Rows of work this large or larger are shared out over the threads.
constexpr int64_t kParallelPixels = 1 << 15;

template <class F>
void forRows(IppiSize roi, F&& f)
{
#ifdef _OPENMP
    const bool parallel = int64_t(roi.width) * roi.height >= kParallelPixels && threadCount() > 1;
#pragma omp parallel for num_threads(threadCount()) schedule(static) if (parallel)
#endif
    for (int y = 0; y < roi.height; ++y)
        f(y);
}

// Reductions split the rows into the same fixed chunks on any thread
// count, so that their results do not depend on it.
constexpr int kChunks = 64;

// f(chunk, firstRow, endRow) for every chunk of rows.
template <class F>
void forChunks(IppiSize roi, F&& f)
{
    const int chunks = std::min(kChunks, roi.height);
#ifdef _OPENMP
    const bool parallel = int64_t(roi.width) * roi.height >= kParallelPixels && threadCount() > 1;
#pragma omp parallel for num_threads(threadCount()) schedule(static) if (parallel)
#endif
    for (int c = 0; c < chunks; ++c)
        f(c, int(int64_t(roi.height) * c / chunks), int(int64_t(roi.height) * (c + 1) / chunks));
}

// Saturating conversion of an exact value to an integer pixel type.
template <class T>
T saturate(int64_t v)
{
    return T(std::clamp<int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// A double rounded as the mode says and saturated; NaN gives 0.
template <class T>
T saturateRound(double v, IppRoundMode mode = ippRndNear)
{
    if (std::isnan(v))
        return T(0);
    double r;
    switch (mode) {
    case ippRndZero: r = std::trunc(v); break;
    case ippRndFinancial: r = std::round(v); break;
    default: r = std::nearbyint(v); break;
    }
    r = std::clamp(r, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max()));
    return T(r);
}

// v * 2^-scale rounded to nearest, halves to even.
inline int64_t scaleRound(int64_t v, int scale)
{
    if (scale <= 0) {
        if (v == 0)
            return 0;
        if (scale < -32)
            return v > 0 ? INT64_MAX / 2 : INT64_MIN / 2;
        return v * (int64_t(1) << -scale);
    }
    if (scale > 62)
        return 0;
    const int64_t unit = int64_t(1) << scale;
    const int64_t half = unit >> 1;
    int64_t q = v >> scale;  // floor
    const int64_t r = v - q * unit;
    if (r > half || (r == half && (q & 1)))
        ++q;
    return q;
}

template <class T>
T scaleSaturate(int64_t v, int scale)
{
    return saturate<T>(scaleRound(v, scale));
}

// Index in [0, n) of coordinate i reflected about the edge pixels
// (... c b | a b c ... x y | x w ...).
inline int reflectIndex(int i, int n)
{
    if (n == 1)
        return 0;
    const int period = 2 * (n - 1);
    const int k = ((i % period) + period) % period;
    return k < n ? k : period - k;
}

// dst = f(src sample, channel) over the region's samples; dst may be src.
template <int Channels, class S, class D, class F>
IppStatus mapSamples(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi, F f)
{
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi, Channels), plane(dst, dstStep, roi, Channels)}))
        return s;
    forRows(roi, [&](int y) {
        const S* s = row(src, srcStep, y);
        D* d = row(dst, dstStep, y);
        for (int x = 0; x < roi.width * Channels; ++x)
            d[x] = f(s[x], x % Channels);
    });
    return ippStsNoErr;
}

// dst = f(a sample, b sample, channel); dst may be a or b.
template <int Channels, class A, class B, class D, class F>
IppStatus mapSamples2(const A* a, int aStep, const B* b, int bStep, D* dst, int dstStep, IppiSize roi, F f)
{
    if (const IppStatus s = check(roi, {plane(a, aStep, roi, Channels), plane(b, bStep, roi, Channels),
                                        plane(dst, dstStep, roi, Channels)}))
        return s;
    forRows(roi, [&](int y) {
        const A* pa = row(a, aStep, y);
        const B* pb = row(b, bStep, y);
        D* d = row(dst, dstStep, y);
        for (int x = 0; x < roi.width * Channels; ++x)
            d[x] = f(pa[x], pb[x], x % Channels);
    });
    return ippStsNoErr;
}

// f(pixel of dst, x, y) for every pixel whose mask byte is not 0.
template <int Channels, class D, class F>
IppStatus forMasked(D* dst, int dstStep, const Ipp8u* mask, int maskStep, IppiSize roi, F f)
{
    if (const IppStatus s = check(roi, {plane(dst, dstStep, roi, Channels), plane(mask, maskStep, roi)}))
        return s;
    forRows(roi, [&](int y) {
        const Ipp8u* m = row(mask, maskStep, y);
        D* d = row(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x)
            if (m[x])
                f(d + x * Channels, x, y);
    });
    return ippStsNoErr;
}

}  // namespace pixbridge
