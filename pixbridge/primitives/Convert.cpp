/*
 * Converts images between sample types and reduces three-channel images to one grey channel. Each
 * exported function fixes the types and channel count, then hands over to a template in the
 * unnamed namespace or to mapSamples, which runs a small function over the region's samples.
 * Integer targets that cannot hold every source value go through saturate or saturateRound, while
 * float targets are stored as computed. Errors come back as an IppStatus, and nothing is kept
 * between calls.
 */
#include "pixbridge/primitives/Kernel.h"

#include <vector>

using namespace pixbridge;

namespace {

// A plain cast is enough, because in the pairs used below D spans the whole range of S. A large
// Ipp32s can still lose low bits as Ipp32f: 16777217 becomes 16777216.
template <int Channels, class S, class D>
IppStatus widen(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi)
{
    return mapSamples<Channels>(src, srcStep, dst, dstStep, roi, [](S v, int) { return D(v); });
}

template <int Channels, class D>
IppStatus narrowFloat(const Ipp32f* src, int srcStep, D* dst, int dstStep, IppiSize roi, IppRoundMode mode,
                      int scale = 0)
{
    // An unlisted rounding mode is refused before the images are looked at.
    if (mode != ippRndZero && mode != ippRndNear && mode != ippRndFinancial)
        return ippStsBadArgErr;
    // ldexp divides by 2 to the power scale ahead of the rounding, so 1000 with a scale of 2
    // becomes 250 and fits a byte. A negative scale multiplies instead.
    return mapSamples<Channels>(src, srcStep, dst, dstStep, roi,
                                [=](Ipp32f v, int) { return saturateRound<D>(std::ldexp(double(v), -scale), mode); });
}

template <class T, class W>
IppStatus rgbToGray(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi)
{
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi, 3), plane(dst, dstStep, roi)}))
        return s;
    forRows(roi, [&](int y) {
        const T* s = row(src, srcStep, y);
        T* d = row(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) {
            // The weights add up to 1, so a neutral pixel keeps its level. A pixel (100, 200, 50)
            // gives 29.9 + 117.4 + 5.7 = 153.
            const W grey = W(0.299) * W(s[3 * x]) + W(0.587) * W(s[3 * x + 1]) + W(0.114) * W(s[3 * x + 2]);
            if constexpr (std::is_floating_point_v<T>)
                d[x] = grey;
            else
                d[x] = saturateRound<T>(grey);
        }
    });
    return ippStsNoErr;
}

}  // namespace

extern "C" {

IppStatus ippiConvert_8u16s_C1R(const Ipp8u* src, int srcStep, Ipp16s* dst, int dstStep, IppiSize roi)
{
    return widen<1>(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiConvert_8u16u_C1R(const Ipp8u* src, int srcStep, Ipp16u* dst, int dstStep, IppiSize roi)
{
    return widen<1>(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiConvert_8u32f_C1R(const Ipp8u* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    return widen<1>(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiConvert_8u32f_C3R(const Ipp8u* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    return widen<3>(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiConvert_16s32f_C1R(const Ipp16s* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    return widen<1>(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiConvert_16u32f_C1R(const Ipp16u* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    return widen<1>(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiConvert_32s32f_C1R(const Ipp32s* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    return widen<1>(src, srcStep, dst, dstStep, roi);
}

IppStatus ippiConvert_16u8u_C1R(const Ipp16u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    return mapSamples<1>(src, srcStep, dst, dstStep, roi, [](Ipp16u v, int) { return saturate<Ipp8u>(v); });
}

IppStatus ippiConvert_32f16s_C1R(const Ipp32f* src, int srcStep, Ipp16s* dst, int dstStep, IppiSize roi,
                                 IppRoundMode mode)
{
    return narrowFloat<1>(src, srcStep, dst, dstStep, roi, mode);
}

IppStatus ippiConvert_32f8u_C3R(const Ipp32f* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi,
                                IppRoundMode mode)
{
    return narrowFloat<3>(src, srcStep, dst, dstStep, roi, mode);
}

IppStatus ippiConvert_32f8u_C1RSfs(const Ipp32f* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi,
                                   IppRoundMode mode, int scaleFactor)
{
    return narrowFloat<1>(src, srcStep, dst, dstStep, roi, mode, scaleFactor);
}

IppStatus ippiRGBToGray_8u_C3C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    return rgbToGray<Ipp8u, double>(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiRGBToGray_16s_C3C1R(const Ipp16s* src, int srcStep, Ipp16s* dst, int dstStep, IppiSize roi)
{
    return rgbToGray<Ipp16s, double>(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiRGBToGray_16u_C3C1R(const Ipp16u* src, int srcStep, Ipp16u* dst, int dstStep, IppiSize roi)
{
    return rgbToGray<Ipp16u, double>(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiRGBToGray_32f_C3C1R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    return rgbToGray<Ipp32f, Ipp32f>(src, srcStep, dst, dstStep, roi);
}

IppStatus ippiGammaFwd_32f_C3IR(Ipp32f* p, int step, IppiSize roi, Ipp32f vMin, Ipp32f vMax)
{
    if (const IppStatus s = check(roi, {plane(p, step, roi, 3)}))
        return s;
    // The negated comparison also refuses a NaN limit, along with an empty or reversed range,
    // before the range becomes the divisor below.
    if (!(vMax - vMin > 0.0f))
        return ippStsGammaRangeErr;
    const double range = double(vMax) - double(vMin);
    return mapSamples<3>(p, step, p, step, roi, [=](Ipp32f v, int) {
        const double x = (double(v) - vMin) / range;
        // Samples below vMin make x negative and take the linear branch, so pow gets no negative
        // base from them. With limits 0 and 255, a sample of 2.55 gives x = 0.01, g = 0.045 and a
        // result of 11.475. The result is not clamped to the limits.
        const double g = x < 0.018 ? 4.5 * x : 1.099 * std::pow(x, 0.45) - 0.099;
        return Ipp32f(g * range + vMin);
    });
}

IppStatus ippiToneMapLinear_32f8u_C1R(const Ipp32f* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    // Both images are checked up front because the status of ippiMax_32f_C1R below is not looked
    // at.
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    Ipp32f top = 0;
    ippiMax_32f_C1R(src, srcStep, roi, &top);
    // The largest sample maps to 255: a maximum of 4 gives a scale of 63.75. When no sample is
    // positive the scale is 0, which avoids the division and turns the output black.
    const double scale = top > 0.0f ? 255.0 / double(top) : 0.0;
    return mapSamples<1>(src, srcStep, dst, dstStep, roi,
                         [=](Ipp32f v, int) { return saturateRound<Ipp8u>(double(v) * scale); });
}
}
