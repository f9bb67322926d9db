/*
 * Does sample-by-sample arithmetic on image planes: sums, differences, products, quotients, roots,
 * logarithms and shifts. Most entry points hand a small lambda to the kernel's mapping helpers,
 * which walk the region and return the status. In-place forms pass the same plane as source and
 * destination. Integer forms compute in a wider type, then scale by 2^-sf and saturate, so
 * intermediate results do not wrap. Where a sample has no ordinary result, the lambda raises an
 * atomic flag that becomes a warning once the mapping is done.
 */
#include "pixbridge/primitives/Kernel.h"

#include <atomic>

using namespace pixbridge;

namespace {

// The status of a call whose work is done: the warning when raised.
IppStatus warnIf(IppStatus done, const std::atomic<bool>& raised, IppStatus warning)
{
    // An error status from the mapping wins over the warning, and so does a warning set by an
    // earlier call, which lets calls be nested by priority.
    return done == ippStsNoErr && raised.load() ? warning : done;
}

// Quotient with the warning for a zero divisor; the IEEE result stands.
struct Divide {
    // A pointer, because an atomic cannot be copied while the functor is passed by value.
    std::atomic<bool>* zero;
    Ipp32f operator()(Ipp32f divisor, Ipp32f dividend, int) const
    {
        // Negative zero compares equal and counts too. The sample still gets infinity, or NaN for
        // 0/0. Relaxed order is enough, since the flag guards no other data.
        if (divisor == 0.0f)
            zero->store(true, std::memory_order_relaxed);
        return dividend / divisor;
    }
};

template <int Channels>
IppStatus divide(const Ipp32f* src1, int step1, const Ipp32f* src2, int step2, Ipp32f* dst, int dstStep,
                 IppiSize roi)
{
    std::atomic<bool> zero{false};
    // The flag goes in by reference and is loaded inside warnIf, after the mapping argument has
    // been evaluated; passing its value here could read it too early.
    return warnIf(mapSamples2<Channels>(src1, step1, src2, step2, dst, dstStep, roi, Divide{&zero}), zero,
                  ippStsDivByZero);
}

}  // namespace

extern "C" {

IppStatus ippiAbs_16s_C1IR(Ipp16s* p, int step, IppiSize roi)
{
    // Widening to int matters for -32768: its magnitude 32768 does not fit 16 bits and saturates
    // to 32767.
    return mapSamples<1>(p, step, p, step, roi, [](Ipp16s v, int) { return saturate<Ipp16s>(std::abs(int(v))); });
}

IppStatus ippiAbs_32f_C1IR(Ipp32f* p, int step, IppiSize roi) { return ippiAbs_32f_C1R(p, step, p, step, roi); }

IppStatus ippiAbs_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    return mapSamples<1>(src, srcStep, dst, dstStep, roi, [](Ipp32f v, int) { return std::fabs(v); });
}

IppStatus ippiAbsDiff_8u_C1R(const Ipp8u* a, int aStep, const Ipp8u* b, int bStep, Ipp8u* dst, int dstStep,
                             IppiSize roi)
{
    // The difference is taken in int, as 10 - 200 would wrap in 8 bits; the magnitude, here 190,
    // fits the output without saturation.
    return mapSamples2<1>(a, aStep, b, bStep, dst, dstStep, roi,
                          [](Ipp8u x, Ipp8u y, int) { return Ipp8u(std::abs(int(x) - int(y))); });
}

IppStatus ippiAbsDiffC_16u_C1R(const Ipp16u* src, int srcStep, Ipp16u* dst, int dstStep, IppiSize roi, int value)
{
    // With 64 bits even the most negative int value can be subtracted without overflow. A pixel of
    // 10 and a value of -70000 differ by 70010, which saturates to 65535.
    return mapSamples<1>(src, srcStep, dst, dstStep, roi,
                         [value](Ipp16u v, int) { return saturate<Ipp16u>(std::abs(int64_t(v) - value)); });
}

IppStatus ippiAdd_16s_C1RSfs(const Ipp16s* a, int aStep, const Ipp16s* b, int bStep, Ipp16s* dst, int dstStep,
                             IppiSize roi, int sf)
{
    // Scaling follows the full-width sum: 30000 + 10000 with sf = 1 stores 20000, while sf = 0
    // saturates to 32767.
    return mapSamples2<1>(a, aStep, b, bStep, dst, dstStep, roi,
                          [sf](Ipp16s x, Ipp16s y, int) { return scaleSaturate<Ipp16s>(int64_t(x) + y, sf); });
}

IppStatus ippiAdd_16s_C1IRSfs(const Ipp16s* src, int srcStep, Ipp16s* srcDst, int srcDstStep, IppiSize roi, int sf)
{
    return ippiAdd_16s_C1RSfs(src, srcStep, srcDst, srcDstStep, srcDst, srcDstStep, roi, sf);
}

IppStatus ippiAdd_16u_C1IRSfs(const Ipp16u* src, int srcStep, Ipp16u* srcDst, int srcDstStep, IppiSize roi, int sf)
{
    return mapSamples2<1>(src, srcStep, srcDst, srcDstStep, srcDst, srcDstStep, roi,
                          [sf](Ipp16u x, Ipp16u y, int) { return scaleSaturate<Ipp16u>(int64_t(x) + y, sf); });
}

IppStatus ippiAdd_32f_C1R(const Ipp32f* a, int aStep, const Ipp32f* b, int bStep, Ipp32f* dst, int dstStep,
                          IppiSize roi)
{
    return mapSamples2<1>(a, aStep, b, bStep, dst, dstStep, roi, [](Ipp32f x, Ipp32f y, int) { return x + y; });
}

IppStatus ippiAdd_32f_C1IR(const Ipp32f* src, int srcStep, Ipp32f* srcDst, int srcDstStep, IppiSize roi)
{
    return ippiAdd_32f_C1R(src, srcStep, srcDst, srcDstStep, srcDst, srcDstStep, roi);
}

IppStatus ippiAdd_32f_C3IR(const Ipp32f* src, int srcStep, Ipp32f* srcDst, int srcDstStep, IppiSize roi)
{
    return mapSamples2<3>(src, srcStep, srcDst, srcDstStep, srcDst, srcDstStep, roi,
                          [](Ipp32f x, Ipp32f y, int) { return y + x; });
}

IppStatus ippiAdd_32f_C1IMR(const Ipp32f* src, int srcStep, const Ipp8u* mask, int maskStep, Ipp32f* srcDst,
                            int srcDstStep, IppiSize roi)
{
    // forMasked is given the destination and the mask but not src, so src has to be checked here
    // before the lambda reads it.
    if (!src)
        return ippStsNullPtrErr;
    // Steps are in bytes: a width of 10 needs at least 40. An empty region skips this test and
    // leaves the status to forMasked.
    if (roi.width > 0 && roi.height > 0 && srcStep < roi.width * int(sizeof(Ipp32f)))
        return ippStsStepErr;
    // Pixels the mask leaves out keep their old destination value.
    return forMasked<1>(srcDst, srcDstStep, mask, maskStep, roi,
                        [&](Ipp32f* d, int x, int y) { *d += row(src, srcStep, y)[x]; });
}

IppStatus ippiAddC_16s_C1RSfs(const Ipp16s* src, int srcStep, Ipp16s value, Ipp16s* dst, int dstStep, IppiSize roi,
                              int sf)
{
    return mapSamples<1>(src, srcStep, dst, dstStep, roi,
                         [=](Ipp16s v, int) { return scaleSaturate<Ipp16s>(int64_t(v) + value, sf); });
}

IppStatus ippiAddC_16u_C1IRSfs(Ipp16u value, Ipp16u* p, int step, IppiSize roi, int sf)
{
    return mapSamples<1>(p, step, p, step, roi,
                         [=](Ipp16u v, int) { return scaleSaturate<Ipp16u>(int64_t(v) + value, sf); });
}

IppStatus ippiAddC_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f value, Ipp32f* dst, int dstStep, IppiSize roi)
{
    return mapSamples<1>(src, srcStep, dst, dstStep, roi, [=](Ipp32f v, int) { return v + value; });
}

IppStatus ippiAddC_32f_C1IR(Ipp32f value, Ipp32f* p, int step, IppiSize roi)
{
    // The in-place form takes the value first, the two-plane form after the source step, so the
    // arguments change places here.
    return ippiAddC_32f_C1R(p, step, value, p, step, roi);
}

IppStatus ippiAddProduct_32f_C1IR(const Ipp32f* a, int aStep, const Ipp32f* b, int bStep, Ipp32f* srcDst,
                                  int srcDstStep, IppiSize roi)
{
    // Three planes are read, one more than mapSamples2 takes, so this function checks them and
    // walks the rows itself. The check has to come before the first row access.
    if (const IppStatus s = check(roi, {plane(a, aStep, roi), plane(b, bStep, roi), plane(srcDst, srcDstStep, roi)}))
        return s;
    forRows(roi, [&](int y) {
        const Ipp32f* pa = row(a, aStep, y);
        const Ipp32f* pb = row(b, bStep, y);
        Ipp32f* d = row(srcDst, srcDstStep, y);
        for (int x = 0; x < roi.width; ++x)
            d[x] += pa[x] * pb[x];
    });
    return ippStsNoErr;
}

IppStatus ippiAddWeighted_8u32f_C1IR(const Ipp8u* src, int srcStep, Ipp32f* srcDst, int srcDstStep, IppiSize roi,
                                     Ipp32f alpha)
{
    // The weights add up to 1: with alpha = 0.25, a source of 200 and a destination of 100 give 75
    // + 50 = 125. Alpha is not clamped, so values outside 0 to 1 extrapolate.
    const Ipp32f keep = 1.0f - alpha;
    return mapSamples2<1>(src, srcStep, srcDst, srcDstStep, srcDst, srcDstStep, roi,
                          [=](Ipp8u s, Ipp32f d, int) { return d * keep + Ipp32f(s) * alpha; });
}

IppStatus ippiSub_16s_C1RSfs(const Ipp16s* a, int aStep, const Ipp16s* b, int bStep, Ipp16s* dst, int dstStep,
                             IppiSize roi, int sf)
{
    // The first operand is subtracted from the second: a = 3 and b = 10 give 7. Swapping the
    // planes flips the sign.
    return mapSamples2<1>(a, aStep, b, bStep, dst, dstStep, roi,
                          [sf](Ipp16s x, Ipp16s y, int) { return scaleSaturate<Ipp16s>(int64_t(y) - x, sf); });
}

IppStatus ippiSub_32f_C1R(const Ipp32f* a, int aStep, const Ipp32f* b, int bStep, Ipp32f* dst, int dstStep,
                          IppiSize roi)
{
    return mapSamples2<1>(a, aStep, b, bStep, dst, dstStep, roi, [](Ipp32f x, Ipp32f y, int) { return y - x; });
}

IppStatus ippiSub_32f_C1IR(const Ipp32f* src, int srcStep, Ipp32f* srcDst, int srcDstStep, IppiSize roi)
{
    // With the operand order above, this leaves srcDst - src in srcDst.
    return ippiSub_32f_C1R(src, srcStep, srcDst, srcDstStep, srcDst, srcDstStep, roi);
}

IppStatus ippiSub_32f_C3IR(const Ipp32f* src, int srcStep, Ipp32f* srcDst, int srcDstStep, IppiSize roi)
{
    return mapSamples2<3>(src, srcStep, srcDst, srcDstStep, srcDst, srcDstStep, roi,
                          [](Ipp32f x, Ipp32f y, int) { return y - x; });
}

IppStatus ippiSubC_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f value, Ipp32f* dst, int dstStep, IppiSize roi)
{
    return mapSamples<1>(src, srcStep, dst, dstStep, roi, [=](Ipp32f v, int) { return v - value; });
}

IppStatus ippiSubC_32f_C1IR(Ipp32f value, Ipp32f* p, int step, IppiSize roi)
{
    return ippiSubC_32f_C1R(p, step, value, p, step, roi);
}

IppStatus ippiSubC_32f_C3IR(const Ipp32f value[3], Ipp32f* p, int step, IppiSize roi)
{
    // The mapping helper does not see this array, so null is caught before the lambda indexes it
    // by channel, 0 to 2.
    if (!value)
        return ippStsNullPtrErr;
    return mapSamples<3>(p, step, p, step, roi, [=](Ipp32f v, int c) { return v - value[c]; });
}

IppStatus ippiMul_32f_C1IR(const Ipp32f* src, int srcStep, Ipp32f* srcDst, int srcDstStep, IppiSize roi)
{
    return mapSamples2<1>(src, srcStep, srcDst, srcDstStep, srcDst, srcDstStep, roi,
                          [](Ipp32f x, Ipp32f y, int) { return y * x; });
}

IppStatus ippiMul_32f_C3IR(const Ipp32f* src, int srcStep, Ipp32f* srcDst, int srcDstStep, IppiSize roi)
{
    return mapSamples2<3>(src, srcStep, srcDst, srcDstStep, srcDst, srcDstStep, roi,
                          [](Ipp32f x, Ipp32f y, int) { return y * x; });
}

IppStatus ippiMulC_8u_C1IRSfs(Ipp8u value, Ipp8u* p, int step, IppiSize roi, int sf)
{
    // Products reach 65025, well beyond 8 bits. 200 * 3 = 600 becomes 150 with sf = 2 and
    // saturates to 255 with sf = 0.
    return mapSamples<1>(p, step, p, step, roi,
                         [=](Ipp8u v, int) { return scaleSaturate<Ipp8u>(int64_t(v) * value, sf); });
}

IppStatus ippiMulC_16s_C1IRSfs(Ipp16s value, Ipp16s* p, int step, IppiSize roi, int sf)
{
    return mapSamples<1>(p, step, p, step, roi,
                         [=](Ipp16s v, int) { return scaleSaturate<Ipp16s>(int64_t(v) * value, sf); });
}

IppStatus ippiMulC_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f value, Ipp32f* dst, int dstStep, IppiSize roi)
{
    return mapSamples<1>(src, srcStep, dst, dstStep, roi, [=](Ipp32f v, int) { return v * value; });
}

IppStatus ippiMulC_32f_C1IR(Ipp32f value, Ipp32f* p, int step, IppiSize roi)
{
    return ippiMulC_32f_C1R(p, step, value, p, step, roi);
}

IppStatus ippiMulC_32f_C3IR(const Ipp32f value[3], Ipp32f* p, int step, IppiSize roi)
{
    if (!value)
        return ippStsNullPtrErr;
    return mapSamples<3>(p, step, p, step, roi, [=](Ipp32f v, int c) { return v * value[c]; });
}

IppStatus ippiDiv_32f_C1R(const Ipp32f* a, int aStep, const Ipp32f* b, int bStep, Ipp32f* dst, int dstStep,
                          IppiSize roi)
{
    // The first plane is the divisor: a = 2 and b = 6 give 3.
    return divide<1>(a, aStep, b, bStep, dst, dstStep, roi);
}

IppStatus ippiDiv_32f_C3R(const Ipp32f* a, int aStep, const Ipp32f* b, int bStep, Ipp32f* dst, int dstStep,
                          IppiSize roi)
{
    return divide<3>(a, aStep, b, bStep, dst, dstStep, roi);
}

IppStatus ippiDiv_32f_C1IR(const Ipp32f* src, int srcStep, Ipp32f* srcDst, int srcDstStep, IppiSize roi)
{
    // The destination is the dividend, so srcDst becomes srcDst / src.
    return divide<1>(src, srcStep, srcDst, srcDstStep, srcDst, srcDstStep, roi);
}

IppStatus ippiDivC_16s_C1IRSfs(Ipp16s value, Ipp16s* p, int step, IppiSize roi, int sf)
{
    if (const IppStatus s = check(roi, {plane(p, step, roi)}))
        return s;
    // A zero constant is an error and leaves the image unchanged, unlike a zero sample in a
    // divisor plane, which only raises a warning. Plane errors are reported first.
    if (value == 0)
        return ippStsDivByZeroErr;
    // A quotient of 16-bit integers that lies on a half is exact in a
    // double, so rounding the double rounds the exact quotient.
    return mapSamples<1>(p, step, p, step, roi, [=](Ipp16s v, int) {
        // Scaling before rounding keeps the fraction: 100 / 8 = 12.5 with sf = -1 gives exactly
        // 25, where rounding first would give 24 or 26. The one quotient beyond 16 bits at sf = 0,
        // -32768 / -1, saturates to 32767.
        const double q = std::ldexp(double(v) / double(value), -sf);
        return saturateRound<Ipp16s>(q, ippRndNear);
    });
}

IppStatus ippiDivC_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f value, Ipp32f* dst, int dstStep, IppiSize roi)
{
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    // This also catches negative zero; the destination is not written.
    if (value == 0.0f)
        return ippStsDivByZeroErr;
    // A real division per sample rounds once, whereas multiplying by a precomputed reciprocal
    // would round twice.
    return mapSamples<1>(src, srcStep, dst, dstStep, roi, [=](Ipp32f v, int) { return v / value; });
}

IppStatus ippiDivC_32f_C1IR(Ipp32f value, Ipp32f* p, int step, IppiSize roi)
{
    return ippiDivC_32f_C1R(p, step, value, p, step, roi);
}

IppStatus ippiSqr_16s_C1IRSfs(Ipp16s* p, int step, IppiSize roi, int sf)
{
    // 300 squared is 90000, beyond 16 bits, and becomes 22500 with sf = 2.
    return mapSamples<1>(p, step, p, step, roi,
                         [=](Ipp16s v, int) { return scaleSaturate<Ipp16s>(int64_t(v) * v, sf); });
}

IppStatus ippiSqrt_16s_C1IRSfs(Ipp16s* p, int step, IppiSize roi, int sf)
{
    std::atomic<bool> negative{false};
    const IppStatus s = mapSamples<1>(p, step, p, step, roi, [&](Ipp16s v, int) {
        if (v < 0) {
            negative.store(true, std::memory_order_relaxed);
            // The cast keeps both returns of the lambda the same type, which return type deduction
            // requires.
            return Ipp16s(0);
        }
        // A negative sf keeps fractional bits: the root of 2 with sf = -8 is 1.41421 * 256, stored
        // as 362.
        return saturateRound<Ipp16s>(std::ldexp(std::sqrt(double(v)), -sf), ippRndNear);
    });
    return warnIf(s, negative, ippStsSqrtNegArg);
}

IppStatus ippiLn_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    std::atomic<bool> zero{false}, negative{false};
    const IppStatus s = mapSamples<1>(src, srcStep, dst, dstStep, roi, [&](Ipp32f v, int) {
        // The flags only record what was met; std::log still writes minus infinity for zero and
        // NaN for a negative. A NaN input raises neither flag.
        if (v == 0.0f)
            zero.store(true, std::memory_order_relaxed);
        else if (v < 0.0f)
            negative.store(true, std::memory_order_relaxed);
        return std::log(v);
    });
    // The inner call runs first, so an image holding both negatives and zeros reports the negative
    // warning.
    return warnIf(warnIf(s, negative, ippStsLnNegArg), zero, ippStsLnZeroArg);
}

IppStatus ippiLn_32f_C1IR(Ipp32f* p, int step, IppiSize roi) { return ippiLn_32f_C1R(p, step, p, step, roi); }

IppStatus ippiRShiftC_8u_C1IR(Ipp32u value, Ipp8u* p, int step, IppiSize roi)
{
    // Testing for 8 or more gives 0 directly and avoids shifting the promoted int by 32 or more,
    // which is undefined. 180 shifted by 2 gives 45.
    return mapSamples<1>(p, step, p, step, roi,
                         [=](Ipp8u v, int) { return value >= 8 ? Ipp8u(0) : Ipp8u(v >> value); });
}
}
