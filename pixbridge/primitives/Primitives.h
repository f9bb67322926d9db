// The image-primitives kit's functions, under the kit's names and with its
// argument order: images as a top-left pointer, a row step in bytes and a
// region size; "I" forms work in place, "M" forms only where a mask byte
// is not 0, "Sfs" forms multiply the exact result by 2^-scaleFactor and
// round to the nearest integer (halves to even) before saturating.
//
// Every function checks its arguments before touching a pixel: a null
// pointer answers ippStsNullPtrErr, a region below 1 x 1 ippStsSizeErr, a
// step shorter than a row of the region ippStsStepErr. Positive statuses
// are warnings: the work was done.
#pragma once

#include <cstdint>

extern "C" {

typedef uint8_t Ipp8u;
typedef int8_t Ipp8s;
typedef uint16_t Ipp16u;
typedef int16_t Ipp16s;
typedef uint32_t Ipp32u;
typedef int32_t Ipp32s;
typedef float Ipp32f;
typedef double Ipp64f;
typedef int IppStatus;

typedef struct {
    int width;
    int height;
} IppiSize;

typedef struct {
    int x;
    int y;
} IppiPoint;

typedef struct {
    int x;
    int y;
    int width;
    int height;
} IppiRect;

enum {
    ippStsNoErr = 0,
    // Warnings.
    ippStsNoOperation = 1,
    ippStsSqrtNegArg = 3,
    ippStsDivByZero = 6,
    ippStsLnZeroArg = 7,
    ippStsLnNegArg = 8,
    // Errors.
    ippStsErr = -2,
    ippStsNoMemErr = -4,
    ippStsBadArgErr = -5,
    ippStsSizeErr = -6,
    ippStsRangeErr = -7,
    ippStsNullPtrErr = -8,
    ippStsMemAllocErr = -9,
    ippStsDivByZeroErr = -10,
    ippStsOutOfRangeErr = -11,
    ippStsStepErr = -14,
    ippStsContextMatchErr = -17,
    ippStsMirrorFlipErr = -21,
    ippStsInterpolationErr = -22,
    ippStsResizeFactorErr = -23,
    ippStsResizeNoOperationErr = -24,
    ippStsMaskSizeErr = -33,
    ippStsAnchorErr = -34,
    ippStsChannelOrderErr = -60,
    ippStsThresholdErr = -100,
    ippStsGammaRangeErr = -101,
    ippStsLUTNofLevelsErr = -106,
    ippStsHistoNofLevelsErr = -107,
    ippStsNotEvenStepErr = -108,
    ippStsBorderErr = -225,
};

typedef enum { ippCmpLess, ippCmpLessEq, ippCmpEq, ippCmpGreaterEq, ippCmpGreater } IppCmpOp;

// ippRndZero truncates, ippRndNear rounds halves to even, ippRndFinancial
// rounds halves away from zero.
typedef enum { ippRndZero, ippRndNear, ippRndFinancial } IppRoundMode;

// ippAxsHorizontal turns the image upside down, ippAxsVertical left to
// right, ippAxsBoth both.
typedef enum { ippAxsHorizontal, ippAxsVertical, ippAxsBoth } IppiAxis;

// ippiNormInf: 8-connectivity (chessboard); ippiNormL1: 4-connectivity
// (city block); ippiNormL2: Euclidean.
typedef enum { ippiNormInf = 0, ippiNormL1 = 1, ippiNormL2 = 2 } IppiNorm;

// ---- Kit control and signal buffers -------------------------------------

// Readies the kit; answers ippStsNoErr.
IppStatus ippStaticInit(void);
// The thread count of the kit's heavy loops; below 1 is ippStsSizeErr.
IppStatus ippSetNumThreads(int numThreads);
void ippFree(void* ptr);

// Signal buffers aligned to 32 bytes; null for a length below 1.
Ipp8u* ippsMalloc_8u(int len);
Ipp16s* ippsMalloc_16s(int len);
Ipp32f* ippsMalloc_32f(int len);
void ippsFree(void* ptr);
IppStatus ippsSet_8u(Ipp8u val, Ipp8u* pDst, int len);
IppStatus ippsSet_16s(Ipp16s val, Ipp16s* pDst, int len);

// ---- Image memory -------------------------------------------------------

// Rows aligned to 32 bytes, the step written to *pStepBytes; null (and a
// step of 0) for a size below 1 or one whose bytes do not fit an int.
Ipp8u* ippiMalloc_8u_C1(int widthPixels, int heightPixels, int* pStepBytes);
Ipp8u* ippiMalloc_8u_C3(int widthPixels, int heightPixels, int* pStepBytes);
Ipp16s* ippiMalloc_16s_C1(int widthPixels, int heightPixels, int* pStepBytes);
Ipp16u* ippiMalloc_16u_C1(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32s* ippiMalloc_32s_C1(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32f* ippiMalloc_32f_C1(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32f* ippiMalloc_32f_C3(int widthPixels, int heightPixels, int* pStepBytes);
void ippiFree(void* ptr);

// ---- Arithmetic ---------------------------------------------------------

// |x|; the 16-bit form gives 32767 for -32768.
IppStatus ippiAbs_16s_C1IR(Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAbs_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAbs_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiAbsDiff_8u_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst,
                             int dstStep, IppiSize roiSize);
IppStatus ippiAbsDiffC_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                               int value);

// Two-image forms: pDst = pSrc1 + pSrc2; the in-place ones pSrcDst += pSrc.
IppStatus ippiAdd_16s_C1RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst,
                             int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiAdd_16s_C1IRSfs(const Ipp16s* pSrc, int srcStep, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize,
                              int scaleFactor);
IppStatus ippiAdd_16u_C1IRSfs(const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize,
                              int scaleFactor);
IppStatus ippiAdd_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst,
                          int dstStep, IppiSize roiSize);
IppStatus ippiAdd_32f_C1IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAdd_32f_C3IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
// Accumulates pSrc into pSrcDst where the mask is not 0.
IppStatus ippiAdd_32f_C1IMR(const Ipp32f* pSrc, int srcStep, const Ipp8u* pMask, int maskStep, Ipp32f* pSrcDst,
                            int srcDstStep, IppiSize roiSize);
IppStatus ippiAddC_16s_C1RSfs(const Ipp16s* pSrc, int srcStep, Ipp16s value, Ipp16s* pDst, int dstStep,
                              IppiSize roiSize, int scaleFactor);
IppStatus ippiAddC_16u_C1IRSfs(Ipp16u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiAddC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp32f* pDst, int dstStep,
                           IppiSize roiSize);
IppStatus ippiAddC_32f_C1IR(Ipp32f value, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
// pSrcDst += pSrc1 * pSrc2.
IppStatus ippiAddProduct_32f_C1IR(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step,
                                  Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
// pSrcDst = pSrcDst (1 - alpha) + pSrc alpha.
IppStatus ippiAddWeighted_8u32f_C1IR(const Ipp8u* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep,
                                     IppiSize roiSize, Ipp32f alpha);

// The kit subtracts the first operand from the second: pDst = pSrc2 -
// pSrc1; in place pSrcDst -= pSrc; the constant forms subtract the value.
IppStatus ippiSub_16s_C1RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst,
                             int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSub_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst,
                          int dstStep, IppiSize roiSize);
IppStatus ippiSub_32f_C1IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiSub_32f_C3IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiSubC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp32f* pDst, int dstStep,
                           IppiSize roiSize);
IppStatus ippiSubC_32f_C1IR(Ipp32f value, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiSubC_32f_C3IR(const Ipp32f value[3], Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);

IppStatus ippiMul_32f_C1IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiMul_32f_C3IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiMulC_8u_C1IRSfs(Ipp8u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiMulC_16s_C1IRSfs(Ipp16s value, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiMulC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp32f* pDst, int dstStep,
                           IppiSize roiSize);
IppStatus ippiMulC_32f_C1IR(Ipp32f value, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiMulC_32f_C3IR(const Ipp32f value[3], Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);

// pDst = pSrc2 / pSrc1; in place pSrcDst /= pSrc. A zero divisor gives the
// IEEE result (+-inf, NaN for 0 / 0) and the warning ippStsDivByZero.
IppStatus ippiDiv_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst,
                          int dstStep, IppiSize roiSize);
IppStatus ippiDiv_32f_C3R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst,
                          int dstStep, IppiSize roiSize);
IppStatus ippiDiv_32f_C1IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
// Division by a constant: a value of 0 is ippStsDivByZeroErr, nothing done.
IppStatus ippiDivC_16s_C1IRSfs(Ipp16s value, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiDivC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp32f* pDst, int dstStep,
                           IppiSize roiSize);
IppStatus ippiDivC_32f_C1IR(Ipp32f value, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);

IppStatus ippiSqr_16s_C1IRSfs(Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
// A negative pixel becomes 0 with the warning ippStsSqrtNegArg.
IppStatus ippiSqrt_16s_C1IRSfs(Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
// Natural logarithm: 0 gives -inf (warning ippStsLnZeroArg), a negative
// value NaN (warning ippStsLnNegArg).
IppStatus ippiLn_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiLn_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
// Shift right by value bits (8 or more gives 0).
IppStatus ippiRShiftC_8u_C1IR(Ipp32u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);

// ---- Logic --------------------------------------------------------------

IppStatus ippiAnd_8u_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst,
                         int dstStep, IppiSize roiSize);
IppStatus ippiAnd_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiOr_8u_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst,
                        int dstStep, IppiSize roiSize);
IppStatus ippiOr_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiXor_8u_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst,
                         int dstStep, IppiSize roiSize);
IppStatus ippiXor_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiNot_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);

// ---- Comparison and thresholds ------------------------------------------

// 255 where "pSrc1 op pSrc2" (every channel of a three-channel pixel) holds,
// else 0, into a one-channel image. An unknown operator is ippStsBadArgErr.
IppStatus ippiCompare_8u_C3R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst,
                             int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp8u* pDst,
                              int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_32f_C3R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp8u* pDst,
                              int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompareC_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep,
                              IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompareC_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s value, Ipp8u* pDst, int dstStep,
                               IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompareC_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp8u* pDst, int dstStep,
                               IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompareC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp8u* pDst, int dstStep,
                               IppiSize roiSize, IppCmpOp ippCmpOp);

// A pixel above threshold becomes value.
IppStatus ippiThreshold_GTVal_16u_C1IR(Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp16u threshold,
                                       Ipp16u value);
// Below thresholdLT becomes valueLT, above thresholdGT valueGT;
// thresholdLT > thresholdGT is ippStsThresholdErr.
IppStatus ippiThreshold_LTValGTVal_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp32f thresholdLT,
                                            Ipp32f valueLT, Ipp32f thresholdGT, Ipp32f valueGT);

IppStatus ippiMin_8u_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp8u* pMin);
IppStatus ippiMin_16s_C1R(const Ipp16s* pSrc, int srcStep, IppiSize roiSize, Ipp16s* pMin);
IppStatus ippiMin_16u_C1R(const Ipp16u* pSrc, int srcStep, IppiSize roiSize, Ipp16u* pMin);
IppStatus ippiMin_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp32f* pMin);
IppStatus ippiMax_16s_C1R(const Ipp16s* pSrc, int srcStep, IppiSize roiSize, Ipp16s* pMax);
IppStatus ippiMax_16u_C1R(const Ipp16u* pSrc, int srcStep, IppiSize roiSize, Ipp16u* pMax);
IppStatus ippiMax_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp32f* pMax);
IppStatus ippiMinMax_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp32f* pMin, Ipp32f* pMax);
// pSrcDst = max(pSrcDst, pSrc) / min(pSrcDst, pSrc).
IppStatus ippiMaxEvery_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiMinEvery_32f_C1IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep,
                                IppiSize roiSize);

// ---- Conversion ---------------------------------------------------------

IppStatus ippiConvert_8u16s_C1R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u16u_C1R(const Ipp8u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u32f_C3R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16s32f_C1R(const Ipp16s* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16u32f_C1R(const Ipp16u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_32s32f_C1R(const Ipp32s* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
// Narrowing conversions saturate; from floats they round as roundMode says
// (NaN gives 0).
IppStatus ippiConvert_16u8u_C1R(const Ipp16u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_32f16s_C1R(const Ipp32f* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize,
                                 IppRoundMode roundMode);
IppStatus ippiConvert_32f8u_C3R(const Ipp32f* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                IppRoundMode roundMode);
IppStatus ippiConvert_32f8u_C1RSfs(const Ipp32f* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                   IppRoundMode roundMode, int scaleFactor);

// Y = 0.299 R + 0.587 G + 0.114 B, rounded to nearest for integer pixels.
IppStatus ippiRGBToGray_8u_C3C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToGray_16s_C3C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToGray_16u_C3C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToGray_32f_C3C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);

// Rec. 709 gamma on values normalised to [vMin, vMax]: x < 0.018 gives
// 4.5 x, else 1.099 x^0.45 - 0.099. vMax <= vMin is ippStsGammaRangeErr.
IppStatus ippiGammaFwd_32f_C3IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp32f vMin, Ipp32f vMax);
// Linear tone mapping: 0 stays 0 and the region's maximum becomes 255
// (rounded, saturated); a region with no positive value becomes 0.
IppStatus ippiToneMapLinear_32f8u_C1R(const Ipp32f* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                      IppiSize roiSize);

// ---- Copying ------------------------------------------------------------

IppStatus ippiCopy_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_C1MR(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize,
                            const Ipp8u* pMask, int maskStep);
IppStatus ippiCopy_32f_C3MR(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize,
                            const Ipp8u* pMask, int maskStep);
// One channel of a three-channel image into a one-channel one (pSrc points
// at the channel to take), and back (pDst points at the channel to fill).
IppStatus ippiCopy_8u_C3C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_8u_C1C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_C1C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
// Pixel order to three planes of one step, and back.
IppStatus ippiCopy_8u_C3P3R(const Ipp8u* pSrc, int srcStep, Ipp8u* const pDst[3], int dstStep, IppiSize roiSize);
IppStatus ippiCopy_8u_P3C3R(const Ipp8u* const pSrc[3], int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_C3P3R(const Ipp32f* pSrc, int srcStep, Ipp32f* const pDst[3], int dstStep,
                             IppiSize roiSize);
IppStatus ippiCopy_32f_P3C3R(const Ipp32f* const pSrc[3], int srcStep, Ipp32f* pDst, int dstStep,
                             IppiSize roiSize);

// The source region copied to (leftBorderWidth, topBorderHeight) of the
// destination region and its edge pixels repeated out to the destination's
// edges. The in-place forms take the source region inside the larger image
// the destination region is: pSrc points at the source region.
IppStatus ippiCopyReplicateBorder_8u_C1R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst,
                                         int dstStep, IppiSize dstRoiSize, int topBorderHeight,
                                         int leftBorderWidth);
IppStatus ippiCopyReplicateBorder_16u_C1R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp16u* pDst,
                                          int dstStep, IppiSize dstRoiSize, int topBorderHeight,
                                          int leftBorderWidth);
IppStatus ippiCopyReplicateBorder_32s_C1R(const Ipp32s* pSrc, int srcStep, IppiSize srcRoiSize, Ipp32s* pDst,
                                          int dstStep, IppiSize dstRoiSize, int topBorderHeight,
                                          int leftBorderWidth);
IppStatus ippiCopyReplicateBorder_32f_C3R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize, Ipp32f* pDst,
                                          int dstStep, IppiSize dstRoiSize, int topBorderHeight,
                                          int leftBorderWidth);
IppStatus ippiCopyReplicateBorder_8u_C1IR(const Ipp8u* pSrc, int srcDstStep, IppiSize srcRoiSize,
                                          IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
IppStatus ippiCopyReplicateBorder_32s_C1IR(const Ipp32s* pSrc, int srcDstStep, IppiSize srcRoiSize,
                                           IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth);

IppStatus ippiSet_8u_C1R(Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_8u_C3R(const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_16s_C1R(Ipp16s value, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_32s_C1R(Ipp32s value, Ipp32s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_32f_C1R(Ipp32f value, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_32f_C3R(const Ipp32f value[3], Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_8u_C1MR(Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u* pMask,
                          int maskStep);
IppStatus ippiSet_16u_C1MR(Ipp16u value, Ipp16u* pDst, int dstStep, IppiSize roiSize, const Ipp8u* pMask,
                           int maskStep);
IppStatus ippiSet_32f_C1MR(Ipp32f value, Ipp32f* pDst, int dstStep, IppiSize roiSize, const Ipp8u* pMask,
                           int maskStep);

// Destination channel c takes source channel dstOrder[c]; an order outside
// 0-2 is ippStsChannelOrderErr.
IppStatus ippiSwapChannels_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                  const int dstOrder[3]);
IppStatus ippiSwapChannels_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize,
                                   const int dstOrder[3]);

IppStatus ippiMirror_8u_C3IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiAxis flip);

// ---- Look-up tables -----------------------------------------------------

// A value in [pLevels[k], pLevels[k + 1]) becomes pValues[k] (LUT) or
// pValues[k] plus the linear share of pValues[k + 1] - pValues[k]
// (LUT_Linear); values outside the levels stay. nLevels below 2 or levels
// that do not rise are ippStsLUTNofLevelsErr.
IppStatus ippiLUT_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, const Ipp32f* pValues,
                           const Ipp32f* pLevels, int nLevels);
IppStatus ippiLUT_Linear_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, const Ipp32f* pValues,
                                  const Ipp32f* pLevels, int nLevels);
IppStatus ippiLUT_Linear_8u_C1IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, const Ipp32s* pValues,
                                 const Ipp32s* pLevels, int nLevels);
IppStatus ippiLUT_Linear_8u_C3IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, const Ipp32s* pValues[3],
                                 const Ipp32s* pLevels[3], int nLevels[3]);
// pDst = pTable[pSrc & (2^nBitSize - 1)]; nBitSize from 1 to the pixel's
// bits, else ippStsOutOfRangeErr.
IppStatus ippiLUTPalette_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                const Ipp8u* pTable, int nBitSize);
IppStatus ippiLUTPalette_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                const Ipp8u* const pTable[3], int nBitSize);
IppStatus ippiLUTPalette_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                                 const Ipp16u* pTable, int nBitSize);

// ---- Histograms ---------------------------------------------------------

// nLevels - 1 even bins over [lower, upper): pLevels[k] = lower + k (upper -
// lower) / (nLevels - 1); pHist[k] counts pLevels[k] <= v < pLevels[k + 1].
IppStatus ippiHistogramEven_8u_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp32s* pHist,
                                   Ipp32s* pLevels, int nLevels, Ipp32s lowerLevel, Ipp32s upperLevel);
}
