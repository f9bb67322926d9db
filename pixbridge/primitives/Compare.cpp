/*
 * Combines, compares and limits image pixels, and finds their extremes. Logic, thresholds and the
 * per-pixel minimum and maximum go through the kernel's mapping helpers as small lambdas.
 * Comparisons write an 8-bit mask with 255 where the relation holds and 0 elsewhere, after the
 * planes and the operator have been checked. Extremes are gathered per chunk of rows and then
 * merged, with a null output meaning that side is not wanted.
 */
#include "pixbridge/primitives/Kernel.h"


using namespace pixbridge;

namespace {

// Relies on the operators being consecutive enumerators from ippCmpLess to ippCmpGreater.
bool validOp(IppCmpOp op) { return op >= ippCmpLess && op <= ippCmpGreater; }

template <class T>
bool holds(T a, T b, IppCmpOp op)
{
    switch (op) {
    case ippCmpLess: return a < b;
    case ippCmpLessEq: return a <= b;
    case ippCmpEq: return a == b;
    case ippCmpGreaterEq: return a >= b;
    // Stands for ippCmpGreater: both callers turn away other values through validOp first. A NaN
    // on either side fails all five relations, equality included.
    default: return a > b;
    }
}

template <int Channels, class T>
IppStatus compare(const T* a, int aStep, const T* b, int bStep, Ipp8u* dst, int dstStep, IppiSize roi, IppCmpOp op)
{
    // The destination is checked with one channel however many the sources have, since a pixel
    // yields a single mask byte.
    if (const IppStatus s = check(roi, {plane(a, aStep, roi, Channels), plane(b, bStep, roi, Channels),
                                        plane(dst, dstStep, roi)}))
        return s;
    // Tested after the planes, so a bad plane is reported ahead of a bad operator.
    if (!validOp(op))
        return ippStsBadArgErr;
    forRows(roi, [&](int y) {
        const T* pa = row(a, aStep, y);
        const T* pb = row(b, bStep, y);
        Ipp8u* d = row(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) {
            // The relation must hold in all channels. (10, 20, 30) against (10, 20, 31) gives 255
            // for less-or-equal but 0 for equal and also 0 for less, so for colour pixels the mask
            // of one operator is not the inverse of its opposite.
            bool all = true;
            for (int c = 0; c < Channels; ++c)
                all = all && holds(pa[x * Channels + c], pb[x * Channels + c], op);
            d[x] = all ? 255 : 0;
        }
    });
    return ippStsNoErr;
}

template <class T>
IppStatus compareC(const T* src, int srcStep, T value, Ipp8u* dst, int dstStep, IppiSize roi, IppCmpOp op)
{
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    if (!validOp(op))
        return ippStsBadArgErr;
    // The mapping changes type here, from T samples to mask bytes, so both branches of the lambda
    // yield Ipp8u.
    return mapSamples<1>(src, srcStep, dst, dstStep, roi,
                         [=](T v, int) { return holds(v, value, op) ? Ipp8u(255) : Ipp8u(0); });
}

// The least and greatest pixel, within fixed chunks of rows and then over
// the chunks in order, so that any thread count gives the same answer.
template <class T>
IppStatus extremes(const T* src, int step, IppiSize roi, T* least, T* greatest)
{
    if (const IppStatus s = check(roi, {plane(src, step, roi)}))
        return s;
    // A chunk writes just its own slot, so chunks can run side by side without locking.
    T lo[kChunks], hi[kChunks];
    // A region with fewer rows than kChunks fills only that many slots. The rest stay
    // uninitialised, so the merge below must stop at this count.
    const int chunks = std::min(kChunks, roi.height);
    forChunks(roi, [&](int c, int first, int end) {
        // Starting from a real pixel avoids needing a limit value for T, but requires a chunk to
        // hold at least one row and one column.
        T a = row(src, step, first)[0], b = a;
        for (int y = first; y < end; ++y) {
            const T* s = row(src, step, y);
            for (int x = 0; x < roi.width; ++x) {
                a = std::min(a, s[x]);
                b = std::max(b, s[x]);
            }
        }
        lo[c] = a;
        hi[c] = b;
    });
    // Null skips this side, which lets the single-sided wrappers share the same pass.
    if (least)
        *least = *std::min_element(lo, lo + chunks);
    if (greatest)
        *greatest = *std::max_element(hi, hi + chunks);
    return ippStsNoErr;
}

template <class T>
IppStatus minimum(const T* src, int step, IppiSize roi, T* out)
{
    // Null has to be refused here, because extremes would take it as not wanted and report success
    // without a result.
    return out ? extremes<T>(src, step, roi, out, nullptr) : ippStsNullPtrErr;
}

template <class T>
IppStatus maximum(const T* src, int step, IppiSize roi, T* out)
{
    return out ? extremes<T>(src, step, roi, nullptr, out) : ippStsNullPtrErr;
}

}  // namespace

extern "C" {

// ---- Logic

IppStatus ippiAnd_8u_C1R(const Ipp8u* a, int aStep, const Ipp8u* b, int bStep, Ipp8u* dst, int dstStep,
                         IppiSize roi)
{
    // The operands are promoted to int, hence the cast back to 8 bits.
    return mapSamples2<1>(a, aStep, b, bStep, dst, dstStep, roi, [](Ipp8u x, Ipp8u y, int) { return Ipp8u(x & y); });
}

IppStatus ippiAnd_8u_C1IR(const Ipp8u* src, int srcStep, Ipp8u* srcDst, int srcDstStep, IppiSize roi)
{
    return ippiAnd_8u_C1R(src, srcStep, srcDst, srcDstStep, srcDst, srcDstStep, roi);
}

IppStatus ippiOr_8u_C1R(const Ipp8u* a, int aStep, const Ipp8u* b, int bStep, Ipp8u* dst, int dstStep,
                        IppiSize roi)
{
    return mapSamples2<1>(a, aStep, b, bStep, dst, dstStep, roi, [](Ipp8u x, Ipp8u y, int) { return Ipp8u(x | y); });
}

IppStatus ippiOr_8u_C1IR(const Ipp8u* src, int srcStep, Ipp8u* srcDst, int srcDstStep, IppiSize roi)
{
    return ippiOr_8u_C1R(src, srcStep, srcDst, srcDstStep, srcDst, srcDstStep, roi);
}

IppStatus ippiXor_8u_C1R(const Ipp8u* a, int aStep, const Ipp8u* b, int bStep, Ipp8u* dst, int dstStep,
                         IppiSize roi)
{
    return mapSamples2<1>(a, aStep, b, bStep, dst, dstStep, roi, [](Ipp8u x, Ipp8u y, int) { return Ipp8u(x ^ y); });
}

IppStatus ippiXor_8u_C1IR(const Ipp8u* src, int srcStep, Ipp8u* srcDst, int srcDstStep, IppiSize roi)
{
    return ippiXor_8u_C1R(src, srcStep, srcDst, srcDstStep, srcDst, srcDstStep, roi);
}

IppStatus ippiNot_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    // The complement is taken in int, so 15 becomes -16, and the cast brings it back to 240.
    return mapSamples<1>(src, srcStep, dst, dstStep, roi, [](Ipp8u v, int) { return Ipp8u(~v); });
}

// ---- Comparison

IppStatus ippiCompare_8u_C3R(const Ipp8u* a, int aStep, const Ipp8u* b, int bStep, Ipp8u* dst, int dstStep,
                             IppiSize roi, IppCmpOp op)
{
    // The channel count is given explicitly because it cannot be deduced; the sample type comes
    // from the pointers.
    return compare<3>(a, aStep, b, bStep, dst, dstStep, roi, op);
}

IppStatus ippiCompare_32f_C1R(const Ipp32f* a, int aStep, const Ipp32f* b, int bStep, Ipp8u* dst, int dstStep,
                              IppiSize roi, IppCmpOp op)
{
    return compare<1>(a, aStep, b, bStep, dst, dstStep, roi, op);
}

IppStatus ippiCompare_32f_C3R(const Ipp32f* a, int aStep, const Ipp32f* b, int bStep, Ipp8u* dst, int dstStep,
                              IppiSize roi, IppCmpOp op)
{
    return compare<3>(a, aStep, b, bStep, dst, dstStep, roi, op);
}

IppStatus ippiCompareC_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u value, Ipp8u* dst, int dstStep, IppiSize roi,
                              IppCmpOp op)
{
    return compareC(src, srcStep, value, dst, dstStep, roi, op);
}

IppStatus ippiCompareC_16s_C1R(const Ipp16s* src, int srcStep, Ipp16s value, Ipp8u* dst, int dstStep, IppiSize roi,
                               IppCmpOp op)
{
    return compareC(src, srcStep, value, dst, dstStep, roi, op);
}

IppStatus ippiCompareC_16u_C1R(const Ipp16u* src, int srcStep, Ipp16u value, Ipp8u* dst, int dstStep, IppiSize roi,
                               IppCmpOp op)
{
    return compareC(src, srcStep, value, dst, dstStep, roi, op);
}

IppStatus ippiCompareC_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f value, Ipp8u* dst, int dstStep, IppiSize roi,
                               IppCmpOp op)
{
    return compareC(src, srcStep, value, dst, dstStep, roi, op);
}

// ---- Thresholds

IppStatus ippiThreshold_GTVal_16u_C1IR(Ipp16u* p, int step, IppiSize roi, Ipp16u threshold, Ipp16u value)
{
    // The test is strict: with a threshold of 1000 and a value of 0, 1000 stays and 1001 becomes
    // 0. The replacement need not equal the threshold.
    return mapSamples<1>(p, step, p, step, roi, [=](Ipp16u v, int) { return v > threshold ? value : v; });
}

IppStatus ippiThreshold_LTValGTVal_32f_C1IR(Ipp32f* p, int step, IppiSize roi, Ipp32f thresholdLT, Ipp32f valueLT,
                                            Ipp32f thresholdGT, Ipp32f valueGT)
{
    if (const IppStatus s = check(roi, {plane(p, step, roi)}))
        return s;
    // Equal thresholds are allowed; crossed ones are refused before a pixel changes, since a
    // sample could then satisfy both tests.
    if (thresholdLT > thresholdGT)
        return ippStsThresholdErr;
    return mapSamples<1>(p, step, p, step, roi, [=](Ipp32f v, int) {
        // Samples equal to a threshold stay, as does a NaN, which fails both tests. A replacement
        // is not tested again, so valueLT may itself lie above thresholdGT.
        return v < thresholdLT ? valueLT : v > thresholdGT ? valueGT : v;
    });
}

// ---- Extremes

IppStatus ippiMin_8u_C1R(const Ipp8u* src, int step, IppiSize roi, Ipp8u* out) { return minimum(src, step, roi, out); }
IppStatus ippiMin_16s_C1R(const Ipp16s* src, int step, IppiSize roi, Ipp16s* out)
{
    return minimum(src, step, roi, out);
}
IppStatus ippiMin_16u_C1R(const Ipp16u* src, int step, IppiSize roi, Ipp16u* out)
{
    return minimum(src, step, roi, out);
}
IppStatus ippiMin_32f_C1R(const Ipp32f* src, int step, IppiSize roi, Ipp32f* out)
{
    return minimum(src, step, roi, out);
}
IppStatus ippiMax_16s_C1R(const Ipp16s* src, int step, IppiSize roi, Ipp16s* out)
{
    return maximum(src, step, roi, out);
}
IppStatus ippiMax_16u_C1R(const Ipp16u* src, int step, IppiSize roi, Ipp16u* out)
{
    return maximum(src, step, roi, out);
}
IppStatus ippiMax_32f_C1R(const Ipp32f* src, int step, IppiSize roi, Ipp32f* out)
{
    return maximum(src, step, roi, out);
}

IppStatus ippiMinMax_32f_C1R(const Ipp32f* src, int step, IppiSize roi, Ipp32f* least, Ipp32f* greatest)
{
    // Both results are required here, although extremes itself accepts null for either.
    if (!least || !greatest)
        return ippStsNullPtrErr;
    return extremes(src, step, roi, least, greatest);
}

IppStatus ippiMaxEvery_8u_C1IR(const Ipp8u* src, int srcStep, Ipp8u* srcDst, int srcDstStep, IppiSize roi)
{
    // Compares the two planes pixel by pixel and leaves the larger in srcDst: 40 over 25 stores
    // 40. No single extreme is returned.
    return mapSamples2<1>(src, srcStep, srcDst, srcDstStep, srcDst, srcDstStep, roi,
                          [](Ipp8u s, Ipp8u d, int) { return std::max(s, d); });
}

IppStatus ippiMinEvery_32f_C1IR(const Ipp32f* src, int srcStep, Ipp32f* srcDst, int srcDstStep, IppiSize roi)
{
    // std::min returns its first argument unless the second is smaller, so when either sample is
    // NaN the source sample is stored.
    return mapSamples2<1>(src, srcStep, srcDst, srcDstStep, srcDst, srcDstStep, roi,
                          [](Ipp32f s, Ipp32f d, int) { return std::min(s, d); });
}
}
