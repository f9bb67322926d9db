#include "pixbridge/primitives/Kernel.h"

using namespace pixbridge;

extern "C" {

IppStatus ippiHistogramEven_8u_C1R(const Ipp8u* src, int srcStep, IppiSize roi, Ipp32s* hist, Ipp32s* levels,
                                   int nLevels, Ipp32s lower, Ipp32s upper)
{
    if (!hist || !levels)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi)}))
        return s;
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
    for (int y = 0; y < roi.height; ++y) {
        const Ipp8u* s = row(src, srcStep, y);
        for (int x = 0; x < roi.width; ++x)
            if (binOf[s[x]] >= 0)
                ++hist[binOf[s[x]]];
    }
    return ippStsNoErr;
}
}
