// The image-primitives kit's functions that the system calls, under the
// kit's names and with its argument order: 8-bit images as a top-left
// pointer, a row step in bytes and a region size.
#pragma once

#include <cstdint>

extern "C" {

typedef uint8_t Ipp8u;
typedef int32_t Ipp32s;
typedef int IppStatus;

typedef struct {
    int width;
    int height;
} IppiSize;

enum {
    ippStsNoErr = 0,
    ippStsSizeErr = -6,
    ippStsNullPtrErr = -8,
    ippStsStepErr = -14,
    ippStsLUTNofLevelsErr = -106,
    ippStsHistoNofLevelsErr = -107,
};

// Image memory: rows aligned to 32 bytes, the step written to *step; null
// for a size of 0 or less or one whose bytes do not fit an int.
Ipp8u* ippiMalloc_8u_C1(int width, int height, int* step);
Ipp8u* ippiMalloc_8u_C3(int width, int height, int* step);
void ippiFree(void* pixels);

IppStatus ippiCopy_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi);
IppStatus ippiCopy_8u_C3R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi);
// The first channel of a three-channel image into a one-channel one (src
// points at the channel to take).
IppStatus ippiCopy_8u_C3C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi);

// srcDst = srcDst AND src, pixel by pixel.
IppStatus ippiAnd_8u_C1IR(const Ipp8u* src, int srcStep, Ipp8u* srcDst, int srcDstStep, IppiSize roi);

// nLevels - 1 even bins over [lower, upper): levels[k] = lower + k (upper -
// lower) / (nLevels - 1); hist[k] counts levels[k] <= v < levels[k + 1].
IppStatus ippiHistogramEven_8u_C1R(const Ipp8u* src, int srcStep, IppiSize roi, Ipp32s* hist, Ipp32s* levels,
                                   int nLevels, Ipp32s lower, Ipp32s upper);

// In place: a value in [levels[k], levels[k + 1]) becomes values[k] plus
// the linear share of values[k + 1] - values[k], held to 0-255; values
// outside the levels stay. levels must rise.
IppStatus ippiLUT_Linear_8u_C1IR(Ipp8u* srcDst, int srcDstStep, IppiSize roi, const Ipp32s* values,
                                 const Ipp32s* levels, int nLevels);
IppStatus ippiLUT_Linear_8u_C3IR(Ipp8u* srcDst, int srcDstStep, IppiSize roi, const Ipp32s* values[3],
                                 const Ipp32s* levels[3], int nLevels[3]);
}
