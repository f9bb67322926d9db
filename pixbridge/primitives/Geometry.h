// Resampling and Gaussian pyramids under the kit's names. Pixels are unit
// squares: destination pixel centre x + 0.5 maps to source position
// (x + 0.5 - shift) / factor, sampled about the source pixel centres with
// the source region's edge pixels repeated outward.
#pragma once

#include "pixbridge/primitives/Primitives.h"

extern "C" {

enum {
    IPPI_INTER_NN = 1,
    IPPI_INTER_LINEAR = 2,
    IPPI_INTER_CUBIC = 4,  // cubic convolution, a = -0.5
    IPPI_INTER_CUBIC2P_BSPLINE = 5,
    IPPI_INTER_CUBIC2P_CATMULLROM = 6,
    IPPI_INTER_CUBIC2P_B05C03 = 7,
    IPPI_INTER_SUPER = 8,  // area average, for shrinking only
    IPPI_INTER_LANCZOS = 16,  // three lobes
};

enum { ippStsWrongIntersectROI = -46 };

typedef enum {
    ipp8u = 1,
    ipp8s = 3,
    ipp16u = 5,
    ipp16s = 7,
    ipp32u = 9,
    ipp32s = 11,
    ipp32f = 13,
    ipp64f = 19,
} IppDataType;

// The source region (clipped to the image) resized by the factors into a
// destination of dstRoiSize at pDst, whose origin is the region's. Factors must be above 0
// (ippStsResizeFactorErr); an unknown interpolation is
// ippStsInterpolationErr; a source region outside the image is
// ippStsWrongIntersectROI.
IppStatus ippiResize_8u_C1R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst,
                            int dstStep, IppiSize dstRoiSize, double xFactor, double yFactor, int interpolation);
IppStatus ippiResize_8u_C3R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst,
                            int dstStep, IppiSize dstRoiSize, double xFactor, double yFactor, int interpolation);
IppStatus ippiResize_32f_C1R(const Ipp32f* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp32f* pDst,
                             int dstStep, IppiSize dstRoiSize, double xFactor, double yFactor, int interpolation);

// The square-pixel form maps image coordinates to image coordinates
// (x' = xFactor x + xShift): pDst is the destination image's origin and
// only pixels of dstRoi whose centres map inside the source region are
// written. The work needs no scratch memory: the buffer the size query
// answers is only checked for null.
IppStatus ippiResizeGetBufSize(IppiRect srcRoi, IppiRect dstRoi, int nChannel, int interpolation, int* pSize);
IppStatus ippiResizeSqrPixel_32f_C1R(const Ipp32f* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,
                                     Ipp32f* pDst, int dstStep, IppiRect dstRoi, double xFactor, double yFactor,
                                     double xShift, double yShift, int interpolation, Ipp8u* pBuffer);
IppStatus ippiResizeSqrPixel_8u_C3R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst,
                                    int dstStep, IppiRect dstRoi, double xFactor, double yFactor, double xShift,
                                    double yShift, int interpolation, Ipp8u* pBuffer);

// Gaussian pyramid levels with the 5 x 5 kernel [1 4 6 4 1]' [1 4 6 4 1] /
// 256, images mirrored about their edge pixels. PyrDown takes every second
// pixel of the smoothed source into ((w + 1) / 2) x ((h + 1) / 2); PyrUp
// puts the source on the even pixels of a 2w x 2h image of zeros and
// smooths that with four times the kernel.
IppStatus ippiPyrDownGetBufSize_Gauss5x5(int roiWidth, IppDataType dataType, int channels, int* pBufSize);
IppStatus ippiPyrUpGetBufSize_Gauss5x5(int roiWidth, IppDataType dataType, int channels, int* pBufSize);
IppStatus ippiPyrDown_Gauss5x5_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize,
                                       Ipp8u* pBuffer);
IppStatus ippiPyrUp_Gauss5x5_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize,
                                     Ipp8u* pBuffer);
}
