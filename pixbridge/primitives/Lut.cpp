/*
 * Maps pixels through caller-supplied tables in two ways. The level tables find the interval that
 * holds a value and return its entry or a linear blend; floats are searched sample by sample,
 * while 8-bit images first get a 256-entry table for each channel. The palettes index directly
 * with the low bits of the pixel. Arguments and tables are checked before the first write, which
 * matters because the level forms work in place.
 */
#include "pixbridge/primitives/Kernel.h"

using namespace pixbridge;

namespace {

// Strict rise keeps every interval's width above zero, which the linear forms divide by. The
// negated comparison also turns down NaN levels.
template <class T>
bool levelsRise(const T* levels, int nLevels)
{
    for (int k = 1; k < nLevels; ++k)
        if (!(levels[k] > levels[k - 1]))
            return false;
    return true;
}

template <class T>
IppStatus checkTable(const T* values, const T* levels, int nLevels)
{
    if (!values || !levels)
        return ippStsNullPtrErr;
    // Two levels make the smallest table, a single interval. The count is tested first, so levels
    // are read only when there are at least two.
    if (nLevels < 2 || !levelsRise(levels, nLevels))
        return ippStsLUTNofLevelsErr;
    return ippStsNoErr;
}

// The interval [levels[k], levels[k + 1]) that holds v, or -1.
template <class V, class T>
int interval(V v, const T* levels, int nLevels)
{
    // Written as negations so that NaN also gives -1. The last level is outside, so a returned k
    // always has a k + 1 to read.
    if (!(v >= levels[0]) || !(v < levels[nLevels - 1]))
        return -1;
    // Finds the first level above v, one past the interval wanted: for levels 0, 10, 20 and v = 10
    // it points at index 2, giving interval 1.
    const T* upper = std::upper_bound(levels, levels + nLevels, v);
    return int(upper - levels) - 1;
}

Ipp8u lookUpLinear(Ipp8u v, const Ipp32s* values, const Ipp32s* levels, int nLevels)
{
    const int k = interval(int(v), levels, nLevels);
    if (k < 0)
        return v;
    // The difference of two 32-bit entries may not fit 32 bits, hence the widening before
    // subtracting.
    const int64_t rise = int64_t(values[k + 1]) - values[k], run = int64_t(levels[k + 1]) - levels[k];
    // Integer division drops the fraction of the share towards zero: levels 0 and 100 with values
    // 50 and 0 turn 33 into 50 + (-16) = 34.
    const int64_t out = values[k] + int64_t(v - levels[k]) * rise / run;
    return saturate<Ipp8u>(out);
}

// Expects arguments already checked by the caller. Interpolating once for each possible byte
// leaves a plain array read per pixel, whatever the number of levels.
IppStatus lutChannel(Ipp8u* pixels, int step, IppiSize roi, int channels, int channel, const Ipp32s* values,
                     const Ipp32s* levels, int nLevels)
{
    Ipp8u table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = lookUpLinear(Ipp8u(v), values, levels, nLevels);
    forRows(roi, [&](int y) {
        // Starting at the channel's offset and stepping by the channel count leaves the other
        // channels untouched.
        Ipp8u* p = row(pixels, step, y) + channel;
        for (int x = 0; x < roi.width; ++x, p += channels)
            *p = table[*p];
    });
    return ippStsNoErr;
}

// Shared by one- and three-channel images; tables holds one pointer per channel, each to at least
// 2^nBitSize entries.
template <class T>
IppStatus palette(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, const T* const tables[], int channels,
                  int nBitSize)
{
    if (!tables)
        return ippStsNullPtrErr;
    for (int c = 0; c < channels; ++c)
        if (!tables[c])
            return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi, channels), plane(dst, dstStep, roi, channels)}))
        return s;
    if (nBitSize < 1 || nBitSize > int(8 * sizeof(T)))
        return ippStsOutOfRangeErr;
    // Bits above nBitSize are ignored rather than refused: with 4 bits, pixel 171 reads entry 11.
    const unsigned mask = (1u << nBitSize) - 1;
    forRows(roi, [&](int y) {
        const T* s = row(src, srcStep, y);
        T* d = row(dst, dstStep, y);
        // Samples are interleaved, so x % channels picks the table of the sample's own channel.
        for (int x = 0; x < roi.width * channels; ++x)
            d[x] = tables[x % channels][s[x] & mask];
    });
    return ippStsNoErr;
}

// Float tables, stepped or linear between the levels.
IppStatus lutFloat(Ipp32f* p, int step, IppiSize roi, const Ipp32f* values, const Ipp32f* levels, int nLevels,
                   bool linear)
{
    if (const IppStatus s = check(roi, {plane(p, step, roi)}))
        return s;
    if (const IppStatus s = checkTable(values, levels, nLevels))
        return s;
    // Source and destination are the same image. Samples outside the levels, NaN included, are
    // returned as they came.
    return mapSamples<1>(p, step, p, step, roi, [=](Ipp32f v, int) {
        const int k = interval(v, levels, nLevels);
        if (k < 0)
            return v;
        // The stepped form never reads the last value, as the highest interval is nLevels - 2.
        if (!linear)
            return values[k];
        return values[k] + (v - levels[k]) * (values[k + 1] - values[k]) / (levels[k + 1] - levels[k]);
    });
}

}  // namespace

extern "C" {

IppStatus ippiLUT_32f_C1IR(Ipp32f* p, int step, IppiSize roi, const Ipp32f* values, const Ipp32f* levels,
                           int nLevels)
{
    return lutFloat(p, step, roi, values, levels, nLevels, false);
}

IppStatus ippiLUT_Linear_32f_C1IR(Ipp32f* p, int step, IppiSize roi, const Ipp32f* values, const Ipp32f* levels,
                                  int nLevels)
{
    return lutFloat(p, step, roi, values, levels, nLevels, true);
}

IppStatus ippiLUT_Linear_8u_C1IR(Ipp8u* p, int step, IppiSize roi, const Ipp32s* values, const Ipp32s* levels,
                                 int nLevels)
{
    if (const IppStatus s = check(roi, {plane(p, step, roi)}))
        return s;
    if (const IppStatus s = checkTable(values, levels, nLevels))
        return s;
    return lutChannel(p, step, roi, 1, 0, values, levels, nLevels);
}

IppStatus ippiLUT_Linear_8u_C3IR(Ipp8u* p, int step, IppiSize roi, const Ipp32s* values[3], const Ipp32s* levels[3],
                                 int nLevels[3])
{
    if (const IppStatus s = check(roi, {plane(p, step, roi, 3)}))
        return s;
    // The three arrays themselves must exist before the loop below can index them.
    if (!values || !levels || !nLevels)
        return ippStsNullPtrErr;
    // Every channel's table is checked before any pixel changes.
    for (int c = 0; c < 3; ++c)
        if (const IppStatus s = checkTable(values[c], levels[c], nLevels[c]))
            return s;
    // Each pass writes only its own channel, so no pass sees another's output. The status can be
    // dropped because lutChannel has no failing path.
    for (int c = 0; c < 3; ++c)
        lutChannel(p, step, roi, 3, c, values[c], levels[c], nLevels[c]);
    return ippStsNoErr;
}

IppStatus ippiLUTPalette_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi,
                                const Ipp8u* table, int nBitSize)
{
    // The address of the parameter serves as a one-element table list; a null table is then caught
    // by the per-channel test in palette.
    return palette(src, srcStep, dst, dstStep, roi, &table, 1, nBitSize);
}

IppStatus ippiLUTPalette_8u_C3R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi,
                                const Ipp8u* const table[3], int nBitSize)
{
    return palette(src, srcStep, dst, dstStep, roi, table, 3, nBitSize);
}

IppStatus ippiLUTPalette_16u_C1R(const Ipp16u* src, int srcStep, Ipp16u* dst, int dstStep, IppiSize roi,
                                 const Ipp16u* table, int nBitSize)
{
    return palette(src, srcStep, dst, dstStep, roi, &table, 1, nBitSize);
}
}
