// Neighbourhood filters under the kit's names. The plain forms read the
// source around the region as far as the mask reaches (the caller keeps
// those pixels there); the Border forms read only the region and make up
// the rest as the border type says. A mask of w x h with anchor (ax, ay)
// covers src(x - ax + i, y - ay + j) for dst(x, y), 0 <= i < w, 0 <= j < h.
#pragma once

#include "pixbridge/primitives/Primitives.h"

extern "C" {

typedef enum {
    ippMskSize1x3 = 13,
    ippMskSize1x5 = 15,
    ippMskSize3x1 = 31,
    ippMskSize3x3 = 33,
    ippMskSize5x1 = 51,
    ippMskSize5x5 = 55,
} IppiMaskSize;

// Const: borderValue outside; Repl: the nearest edge pixel; Wrap: the
// image repeated; Mirror: reflected about the edge pixel (d c b | a b c d);
// MirrorR: reflected with the edge pixel repeated (c b a | a b c d).
typedef enum {
    ippBorderConst = 0,
    ippBorderRepl = 1,
    ippBorderWrap = 2,
    ippBorderMirror = 3,
    ippBorderMirrorR = 4,
} IppiBorderType;

enum {
    ippStsDivisorErr = -51,
    ippStsZeroMaskValuesErr = -59,
};

// Mean over the mask, in place (integers rounded to nearest).
IppStatus ippiFilterBox_16u_C1IR(Ipp16u* pSrcDst, int srcDstStep, IppiSize dstRoiSize, IppiSize maskSize,
                                 IppiPoint anchor);
IppStatus ippiFilterBox_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize dstRoiSize, IppiSize maskSize,
                                 IppiPoint anchor);
// Median over the mask; mask sides must be odd (ippStsMaskSizeErr).
IppStatus ippiFilterMedian_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                  IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMedian_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize dstRoiSize,
                                   IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMax_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize dstRoiSize,
                                IppiSize maskSize, IppiPoint anchor);

// Fixed Gaussians centred on the pixel: 3 x 3 is [1 2 1]' [1 2 1] / 16; 5 x 5
// is the kit's table / 571 (see Filters.cpp); rounded to nearest.
IppStatus ippiFilterGauss_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                 IppiMaskSize mask);
// A Gaussian of kernelSize (odd, 3 or more) taps with this sigma (above 0),
// normalised to sum 1, applied along rows then columns.
IppStatus ippiFilterGaussGetBufferSize_32f_C1R(IppiSize roiSize, int kernelSize, int* pBufferSize);
IppStatus ippiFilterGaussBorder_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize,
                                        int kernelSize, Ipp32f sigma, IppiBorderType borderType,
                                        Ipp32f borderValue, Ipp8u* pBuffer);

// One-dimensional convolutions: dst(x) = sum_i kernel[i] src(x + anchor -
// i) / divisor, rounded to nearest and saturated; a divisor of 0 is
// ippStsDivisorErr.
IppStatus ippiFilterRow_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                               const Ipp32s* pKernel, int kernelSize, int xAnchor, int divisor);
IppStatus ippiFilterRow_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize dstRoiSize,
                                const Ipp32s* pKernel, int kernelSize, int xAnchor, int divisor);
IppStatus ippiFilterColumn_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                  const Ipp32s* pKernel, int kernelSize, int yAnchor, int divisor);
IppStatus ippiFilterColumn_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize dstRoiSize,
                                   const Ipp32s* pKernel, int kernelSize, int yAnchor, int divisor);

// Sobel derivatives (3 x 3 or 5 x 5), as the kit's convolution kernels
// give them: Horiz is the row below minus the row above (smoothed along
// the row with 1 2 1, or 1 4 6 4 1 with offsets 1 2 for 5 x 5); Vert is the
// column on the left minus the column on the right.
IppStatus ippiFilterSobelHoriz_8u16s_C1R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize,
                                         IppiMaskSize mask);
IppStatus ippiFilterSobelVert_8u16s_C1R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize,
                                        IppiMaskSize mask);
IppStatus ippiFilterSobelHorizGetBufferSize_32f_C1R(IppiSize roiSize, IppiMaskSize mask, int* pBufferSize);
IppStatus ippiFilterSobelVertGetBufferSize_32f_C1R(IppiSize roiSize, IppiMaskSize mask, int* pBufferSize);
IppStatus ippiFilterSobelHorizBorder_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                             IppiSize roiSize, IppiMaskSize mask, IppiBorderType borderType,
                                             Ipp32f borderValue, Ipp8u* pBuffer);
IppStatus ippiFilterSobelVertBorder_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                            IppiSize roiSize, IppiMaskSize mask, IppiBorderType borderType,
                                            Ipp32f borderValue, Ipp8u* pBuffer);

// Edge-preserving smoothing: weights exp(-d^2 / (2 posSquareSigma)) for the
// distance d to the centre and exp(-dv^2 / (2 valSquareSigma)) for the
// value difference dv, over the kernel taken every stepInKernel pixels.
typedef enum { ippiFilterBilateralGauss = 100, ippiFilterBilateralGaussFast = 101 } IppiFilterBilateralType;
typedef struct FilterBilateralState IppiFilterBilateralSpec;
// The bytes of a state for kernels up to maxKernelSize.
IppStatus ippiFilterBilateralGetBufSize_8u_C1R(IppiFilterBilateralType filter, IppiSize maxDstRoiSize,
                                               IppiSize maxKernelSize, int* pBufferSize);
IppStatus ippiFilterBilateralInit_8u_C1R(IppiFilterBilateralType filter, IppiSize kernelSize, Ipp32f valSquareSigma,
                                         Ipp32f posSquareSigma, int stepInKernel, IppiFilterBilateralSpec* pSpec);
IppStatus ippiFilterBilateral_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                     IppiSize kernelSize, IppiFilterBilateralSpec* pSpec);

// Full convolution: (w1 + w2 - 1) x (h1 + h2 - 1) into pDst.
IppStatus ippiConvFull_32f_C1R(const Ipp32f* pSrc1, int src1Step, IppiSize src1Size, const Ipp32f* pSrc2,
                               int src2Step, IppiSize src2Size, Ipp32f* pDst, int dstStep);

// Morphology: the greatest (Dilate) or least (Erode) source pixel under
// the mask's non-zero bytes; the 3 x 3 forms take the whole 3 x 3
// neighbourhood.
IppStatus ippiDilate_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                            const Ipp8u* pMask, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiErode_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                           const Ipp8u* pMask, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiDilate3x3_8u_C1IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiErode3x3_8u_C1IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiErode3x3_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
}
