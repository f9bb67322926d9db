/*
 * Computes means, deviations, sums, dot products, histograms and moments over image regions. Apart
 * from the histogram, the functions pass a per-row lambda to one summing helper, which gathers
 * rows into chunks and chunks into a total. Moments take several calls: a state is allocated,
 * filled with raw moments from an image, queried for spatial or central values, and freed. Both
 * queries are derived from the stored raw moments without touching the image again.
 */
#include "pixbridge/primitives/Statistics.h"

#include "pixbridge/primitives/Kernel.h"

#include <array>
#include <new>

using namespace pixbridge;

namespace {

// Per-row sums of `Terms` values, summed in order within fixed chunks of
// rows and then over the chunks in order.
template <int Terms, class F>
std::array<double, Terms> sumRows(IppiSize roi, F rowSums)
{
    // Each chunk adds into its own slot, so chunks share no running sum. Floating-point addition
    // depends on order, which is why the slots are only joined afterwards, by index.
    std::array<std::array<double, Terms>, kChunks> chunks{};
    forChunks(roi, [&](int c, int first, int end) {
        for (int y = first; y < end; ++y) {
            const std::array<double, Terms> r = rowSums(y);
            for (int k = 0; k < Terms; ++k)
                chunks[size_t(c)][size_t(k)] += r[size_t(k)];
        }
    });
    std::array<double, Terms> total{};
    for (const auto& r : chunks)
        for (int k = 0; k < Terms; ++k)
            total[size_t(k)] += r[size_t(k)];
    return total;
}

// The sum of (v - centre)^power over the region, power 1 or 2.
double sumOf(const Ipp32f* src, int step, IppiSize roi, double centre, int power)
{
    return sumRows<1>(roi, [&](int y) {
        const Ipp32f* s = row(src, step, y);
        double t = 0;
        for (int x = 0; x < roi.width; ++x) {
            // The subtraction is done in double. A centre of 0 with power 1 gives the plain sum.
            const double d = s[x] - centre;
            t += power == 1 ? d : d * d;
        }
        return std::array<double, 1>{t};
    })[0];
}

// A range test, so None must stay the first enumerator and Accurate the last. Callers only
// validate the hint; it does not change how they compute.
bool validHint(IppHintAlgorithm hint) { return hint >= ippAlgHintNone && hint <= ippAlgHintAccurate; }

// Multiplies before dividing, so r is a whole number after each step. For n = 3, k = 2 it goes 1,
// then 1 * 2 / 1 = 2, then 2 * 3 / 2 = 3. With k = 0 the loop is skipped and the result is 1.
double binomial(int n, int k)
{
    double r = 1;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

}  // namespace

// Raw moments sum x^p y^q I about the region's origin, p, q <= 3.
struct MomentState64f {
    // Set on allocation and cleared just before deletion; functions that take a state refuse it
    // when this does not match.
    uint32_t magic;
    // The first index is the power of x, the second the power of y.
    double raw[4][4];
};

namespace {

constexpr uint32_t kMomentMagic = 0x4d4f4d36;

// Shared by both moment queries. The null test must come first because the next one reads the
// state.
IppStatus checkMoment(const IppiMomentState_64f* state, int m, int n, int channel, const Ipp64f* value)
{
    if (!state || !value)
        return ippStsNullPtrErr;
    if (state->magic != kMomentMagic)
        return ippStsContextMatchErr;
    // This also keeps both orders within the 4 x 4 table of raw moments.
    if (m < 0 || n < 0 || m + n > 3)
        return ippStsSizeErr;
    if (channel != 0)
        return ippStsBadArgErr;
    return ippStsNoErr;
}

// sum (x + dx)^m (y + dy)^n I from the raw moments.
double shifted(const IppiMomentState_64f* s, int m, int n, double dx, double dy)
{
    // Expands both powers by the binomial theorem, so a shift of origin needs no new pass over the
    // pixels. For m = 1, n = 0 the sum is dx * raw[0][0] + raw[1][0]. With zero shifts,
    // std::pow(0, 0) = 1 leaves just raw[m][n].
    double total = 0;
    for (int p = 0; p <= m; ++p)
        for (int q = 0; q <= n; ++q)
            total += binomial(m, p) * binomial(n, q) * std::pow(dx, m - p) * std::pow(dy, n - q) * s->raw[p][q];
    return total;
}

}  // namespace

extern "C" {

IppStatus ippiMean_32f_C1R(const Ipp32f* src, int step, IppiSize roi, Ipp64f* mean, IppHintAlgorithm hint)
{
    if (!mean)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, step, roi)}))
        return s;
    if (!validHint(hint))
        return ippStsBadArgErr;
    *mean = sumOf(src, step, roi, 0.0, 1) / (double(roi.width) * roi.height);
    return ippStsNoErr;
}

IppStatus ippiMean_16u_C1MR(const Ipp16u* src, int srcStep, const Ipp8u* mask, int maskStep, IppiSize roi,
                            Ipp64f* mean)
{
    if (!mean)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(mask, maskStep, roi)}))
        return s;
    const auto sum = sumRows<2>(roi, [&](int y) {
        const Ipp16u* s = row(src, srcStep, y);
        const Ipp8u* m = row(mask, maskStep, y);
        // Term 0 is the sum of the selected pixels, term 1 their count, so one pass yields both
        // parts of the mean.
        std::array<double, 2> t{};
        for (int x = 0; x < roi.width; ++x)
            if (m[x]) {
                t[0] += s[x];
                t[1] += 1;
            }
        return t;
    });
    *mean = sum[1] > 0 ? sum[0] / sum[1] : 0.0;
    return ippStsNoErr;
}

IppStatus ippiMean_StdDev_32f_C1R(const Ipp32f* src, int step, IppiSize roi, Ipp64f* mean, Ipp64f* stdDev)
{
    if (!mean || !stdDev)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, step, roi)}))
        return s;
    const double n = double(roi.width) * roi.height;
    // The mean must be complete before the squares are summed about it. Pixels 1 and 3 have mean 2
    // and squares 1 + 1, so the deviation is sqrt(2 / 2) = 1.
    const double m = sumOf(src, step, roi, 0.0, 1) / n;
    *mean = m;
    // The squares about the mean, a second pass for accuracy.
    *stdDev = std::sqrt(sumOf(src, step, roi, m, 2) / n);
    return ippStsNoErr;
}

IppStatus ippiSum_8u_C1R(const Ipp8u* src, int step, IppiSize roi, Ipp64f* sum)
{
    if (!sum)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, step, roi)}))
        return s;
    *sum = sumRows<1>(roi, [&](int y) {
        const Ipp8u* s = row(src, step, y);
        // Each row is summed exactly in integers and converted to double once.
        int64_t t = 0;
        for (int x = 0; x < roi.width; ++x)
            t += s[x];
        return std::array<double, 1>{double(t)};
    })[0];
    return ippStsNoErr;
}

IppStatus ippiSum_8u_C3R(const Ipp8u* src, int step, IppiSize roi, Ipp64f sum[3])
{
    if (!sum)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, step, roi, 3)}))
        return s;
    const auto t = sumRows<3>(roi, [&](int y) {
        const Ipp8u* s = row(src, step, y);
        int64_t c[3] = {};
        // x counts samples, not pixels, so x % 3 is the channel of the interleaved row.
        for (int x = 0; x < roi.width * 3; ++x)
            c[x % 3] += s[x];
        return std::array<double, 3>{double(c[0]), double(c[1]), double(c[2])};
    });
    for (int c = 0; c < 3; ++c)
        sum[c] = t[size_t(c)];
    return ippStsNoErr;
}

IppStatus ippiDotProd_8u64f_C1R(const Ipp8u* a, int aStep, const Ipp8u* b, int bStep, IppiSize roi, Ipp64f* dp)
{
    if (!dp)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(a, aStep, roi), plane(b, bStep, roi)}))
        return s;
    *dp = sumRows<1>(roi, [&](int y) {
        const Ipp8u* pa = row(a, aStep, y);
        const Ipp8u* pb = row(b, bStep, y);
        int64_t t = 0;
        for (int x = 0; x < roi.width; ++x)
            t += int(pa[x]) * int(pb[x]);
        return std::array<double, 1>{double(t)};
    })[0];
    return ippStsNoErr;
}

IppStatus ippiHistogramRange_32f_C1R(const Ipp32f* src, int step, IppiSize roi, Ipp32s* hist, const Ipp32f* levels,
                                     int nLevels)
{
    if (!hist || !levels)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, step, roi)}))
        return s;
    if (nLevels < 2)
        return ippStsHistoNofLevelsErr;
    // The negated comparison refuses equal levels and NaN as well as falling ones. The binary
    // search below relies on this order.
    for (int k = 1; k < nLevels; ++k)
        if (!(levels[k] > levels[k - 1]))
            return ippStsHistoNofLevelsErr;
    // There is one bin fewer than there are levels, and earlier counts are discarded.
    std::fill(hist, hist + nLevels - 1, 0);
    for (int y = 0; y < roi.height; ++y) {
        const Ipp32f* s = row(src, step, y);
        for (int x = 0; x < roi.width; ++x) {
            const Ipp32f v = s[x];
            // Pixels outside the levels are not counted, nor is a value equal to the last level.
            // NaN fails the first comparison and is skipped too.
            if (!(v >= levels[0]) || !(v < levels[nLevels - 1]))
                continue;
            // upper_bound finds the first level above v, and the bin starts one level earlier.
            // With levels {0, 10, 20} and v = 10 it points at index 2, so bin 1 is incremented.
            ++hist[std::upper_bound(levels, levels + nLevels, v) - levels - 1];
        }
    }
    return ippStsNoErr;
}

IppStatus ippiMomentInitAlloc_64f(IppiMomentState_64f** state, IppHintAlgorithm hint)
{
    if (!state)
        return ippStsNullPtrErr;
    if (!validHint(hint))
        return ippStsBadArgErr;
    *state = new (std::nothrow) IppiMomentState_64f{kMomentMagic, {}};
    // The nothrow allocation leaves a null pointer in the caller's variable on failure. A new
    // state has all raw moments at zero, so queries made before any image give 0.
    return *state ? ippStsNoErr : ippStsMemAllocErr;
}

IppStatus ippiMomentFree_64f(IppiMomentState_64f* state)
{
    if (!state)
        return ippStsNullPtrErr;
    if (state->magic != kMomentMagic)
        return ippStsContextMatchErr;
    state->magic = 0;
    delete state;
    return ippStsNoErr;
}

IppStatus ippiMoments64f_8u_C1R(const Ipp8u* src, int step, IppiSize roi, IppiMomentState_64f* state)
{
    if (!state)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, step, roi)}))
        return s;
    if (state->magic != kMomentMagic)
        return ippStsContextMatchErr;
    const auto sums = sumRows<16>(roi, [&](int y) {
        const Ipp8u* s = row(src, step, y);
        // byX[p] collects v * x^p along the row. Since y is constant there, its powers are
        // multiplied in once per row instead of once per pixel.
        double byX[4] = {};
        for (int x = 0; x < roi.width; ++x) {
            const double v = s[x];
            byX[0] += v;
            byX[1] += v * x;
            byX[2] += v * x * x;
            byX[3] += v * x * x * x;
        }
        std::array<double, 16> r{};
        const double yp[4] = {1.0, double(y), double(y) * y, double(y) * y * y};
        // Flattens the table as p * 4 + q, which the copy into the state undoes. A row y = 2
        // holding only the value 5 at x = 3 gives byX[1] = 15 and yp[2] = 4, so r[6] = 60.
        for (int p = 0; p < 4; ++p)
            for (int q = 0; q < 4; ++q)
                r[size_t(p * 4 + q)] = byX[p] * yp[q];
        return r;
    });
    // The values are replaced, not added to, so a state can be reused for another image.
    for (int p = 0; p < 4; ++p)
        for (int q = 0; q < 4; ++q)
            state->raw[p][q] = sums[size_t(p * 4 + q)];
    return ippStsNoErr;
}

IppStatus ippiGetSpatialMoment_64f(const IppiMomentState_64f* state, int m, int n, int channel, IppiPoint offset,
                                   Ipp64f* value)
{
    if (const IppStatus s = checkMoment(state, m, n, channel, value))
        return s;
    *value = shifted(state, m, n, offset.x, offset.y);
    return ippStsNoErr;
}

IppStatus ippiGetCentralMoment_64f(const IppiMomentState_64f* state, int m, int n, int channel, Ipp64f* value)
{
    if (const IppStatus s = checkMoment(state, m, n, channel, value))
        return s;
    // The zeroth moment is the divisor of the centroid. It is 0 for an all-zero image or a state
    // not yet filled, and the result is then 0 instead of a division by zero. Otherwise the shift
    // is minus the centroid: raw[0][0] = 10 and raw[1][0] = 30 give dx = -3, and the central
    // moment (1, 0) becomes 30 - 3 * 10 = 0.
    const double area = state->raw[0][0];
    if (area == 0) {
        *value = 0;
        return ippStsNoErr;
    }
    *value = shifted(state, m, n, -state->raw[1][0] / area, -state->raw[0][1] / area);
    return ippStsNoErr;
}
}
