#include "pixbridge/primitives/Primitives.h"

#include <algorithm>
#include <cstring>

namespace {

IppStatus checkImage(const void* a, int stepA, const void* b, int stepB, IppiSize roi, int bytesPerPixel)
{
    if (!a || !b)
        return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0)
        return ippStsSizeErr;
    if (stepA < int64_t(roi.width) * bytesPerPixel || stepB < int64_t(roi.width) * bytesPerPixel)
        return ippStsStepErr;
    return ippStsNoErr;
}

// Row by row over one or two images of the same region.
template <class Row>
void forRows(IppiSize roi, Row row)
{
    for (int y = 0; y < roi.height; ++y)
        row(y);
}

IppStatus copyRows(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, int bytesPerPixel)
{
    if (const IppStatus s = checkImage(src, srcStep, dst, dstStep, roi, bytesPerPixel))
        return s;
    forRows(roi, [&](int y) {
        std::memcpy(dst + size_t(y) * dstStep, src + size_t(y) * srcStep, size_t(roi.width) * bytesPerPixel);
    });
    return ippStsNoErr;
}

bool levelsRise(const Ipp32s* levels, int nLevels)
{
    for (int k = 1; k < nLevels; ++k)
        if (levels[k] <= levels[k - 1])
            return false;
    return true;
}

Ipp8u lookUp(Ipp8u v, const Ipp32s* values, const Ipp32s* levels, int nLevels)
{
    for (int k = 0; k + 1 < nLevels; ++k) {
        if (v >= levels[k] && v < levels[k + 1]) {
            const int64_t out = values[k] + int64_t(v - levels[k]) * (values[k + 1] - values[k]) /
                                                (levels[k + 1] - levels[k]);
            return Ipp8u(std::clamp<int64_t>(out, 0, 255));
        }
    }
    return v;
}

IppStatus lutChannel(Ipp8u* pixels, int step, IppiSize roi, int channels, int channel, const Ipp32s* values,
                     const Ipp32s* levels, int nLevels)
{
    if (!values || !levels)
        return ippStsNullPtrErr;
    if (nLevels < 2 || !levelsRise(levels, nLevels))
        return ippStsLUTNofLevelsErr;
    Ipp8u table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = lookUp(Ipp8u(v), values, levels, nLevels);
    forRows(roi, [&](int y) {
        Ipp8u* p = pixels + size_t(y) * step + channel;
        for (int x = 0; x < roi.width; ++x, p += channels)
            *p = table[*p];
    });
    return ippStsNoErr;
}

}  // namespace

extern "C" {

IppStatus ippiCopy_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    return copyRows(src, srcStep, dst, dstStep, roi, 1);
}

IppStatus ippiCopy_8u_C3R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    return copyRows(src, srcStep, dst, dstStep, roi, 3);
}

IppStatus ippiCopy_8u_C3C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (!src || !dst)
        return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0)
        return ippStsSizeErr;
    // The source step only has to reach the chosen channel of the last pixel.
    if (srcStep < (roi.width - 1) * 3 + 1 || dstStep < roi.width)
        return ippStsStepErr;
    forRows(roi, [&](int y) {
        const Ipp8u* s = src + size_t(y) * srcStep;
        Ipp8u* d = dst + size_t(y) * dstStep;
        for (int x = 0; x < roi.width; ++x)
            d[x] = s[3 * x];
    });
    return ippStsNoErr;
}

IppStatus ippiAnd_8u_C1IR(const Ipp8u* src, int srcStep, Ipp8u* srcDst, int srcDstStep, IppiSize roi)
{
    if (const IppStatus s = checkImage(src, srcStep, srcDst, srcDstStep, roi, 1))
        return s;
    forRows(roi, [&](int y) {
        const Ipp8u* a = src + size_t(y) * srcStep;
        Ipp8u* b = srcDst + size_t(y) * srcDstStep;
        for (int x = 0; x < roi.width; ++x)
            b[x] &= a[x];
    });
    return ippStsNoErr;
}

IppStatus ippiHistogramEven_8u_C1R(const Ipp8u* src, int srcStep, IppiSize roi, Ipp32s* hist, Ipp32s* levels,
                                   int nLevels, Ipp32s lower, Ipp32s upper)
{
    if (!src || !hist || !levels)
        return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0)
        return ippStsSizeErr;
    if (srcStep < roi.width)
        return ippStsStepErr;
    if (nLevels < 2 || upper <= lower)
        return ippStsHistoNofLevelsErr;
    const int bins = nLevels - 1;
    for (int k = 0; k < nLevels; ++k)
        levels[k] = Ipp32s(lower + int64_t(k) * (int64_t(upper) - lower) / bins);
    // Every 8-bit value falls in at most one bin: a table keeps the count
    // linear in the pixels.
    int binOf[256];
    for (int v = 0; v < 256; ++v) {
        binOf[v] = -1;
        for (int k = 0; k < bins; ++k)
            if (v >= levels[k] && v < levels[k + 1]) {
                binOf[v] = k;
                break;
            }
    }
    std::fill(hist, hist + bins, 0);
    forRows(roi, [&](int y) {
        const Ipp8u* s = src + size_t(y) * srcStep;
        for (int x = 0; x < roi.width; ++x)
            if (binOf[s[x]] >= 0)
                ++hist[binOf[s[x]]];
    });
    return ippStsNoErr;
}

IppStatus ippiLUT_Linear_8u_C1IR(Ipp8u* srcDst, int srcDstStep, IppiSize roi, const Ipp32s* values,
                                 const Ipp32s* levels, int nLevels)
{
    if (const IppStatus s = checkImage(srcDst, srcDstStep, srcDst, srcDstStep, roi, 1))
        return s;
    return lutChannel(srcDst, srcDstStep, roi, 1, 0, values, levels, nLevels);
}

IppStatus ippiLUT_Linear_8u_C3IR(Ipp8u* srcDst, int srcDstStep, IppiSize roi, const Ipp32s* values[3],
                                 const Ipp32s* levels[3], int nLevels[3])
{
    if (const IppStatus s = checkImage(srcDst, srcDstStep, srcDst, srcDstStep, roi, 3))
        return s;
    if (!values || !levels || !nLevels)
        return ippStsNullPtrErr;
    // Check every channel's table before changing any pixel.
    for (int c = 0; c < 3; ++c) {
        if (!values[c] || !levels[c])
            return ippStsNullPtrErr;
        if (nLevels[c] < 2 || !levelsRise(levels[c], nLevels[c]))
            return ippStsLUTNofLevelsErr;
    }
    for (int c = 0; c < 3; ++c)
        lutChannel(srcDst, srcDstStep, roi, 3, c, values[c], levels[c], nLevels[c]);
    return ippStsNoErr;
}
}
