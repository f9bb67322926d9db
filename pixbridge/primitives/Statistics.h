// Image statistics under the kit's names. Sums run in double precision,
// row by row and then over the rows in order, so that any thread count
// gives the same result.
#pragma once

#include "pixbridge/primitives/Primitives.h"

extern "C" {

typedef enum { ippAlgHintNone, ippAlgHintFast, ippAlgHintAccurate } IppHintAlgorithm;

IppStatus ippiMean_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pMean, IppHintAlgorithm hint);
// The mean of the pixels whose mask byte is not 0 (0 when there is none).
IppStatus ippiMean_16u_C1MR(const Ipp16u* pSrc, int srcStep, const Ipp8u* pMask, int maskStep, IppiSize roiSize,
                            Ipp64f* pMean);
// Mean and population standard deviation (divided by the pixel count).
IppStatus ippiMean_StdDev_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pMean, Ipp64f* pStdDev);
IppStatus ippiSum_8u_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pSum);
IppStatus ippiSum_8u_C3R(const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f sum[3]);
IppStatus ippiDotProd_8u64f_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, IppiSize roiSize,
                                Ipp64f* pDp);

// pHist[k] counts pLevels[k] <= v < pLevels[k + 1] for nLevels rising
// levels (ippStsHistoNofLevelsErr below 2 or when they do not rise).
IppStatus ippiHistogramRange_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp32s* pHist,
                                     const Ipp32f* pLevels, int nLevels);

// Image moments up to order 3: spatial M(m, n) = sum x^m y^n I(x, y), with x
// and y counted from the region's origin plus roiOffset; central ones about
// the centroid (M(1, 0) / M(0, 0), M(0, 1) / M(0, 0)). Orders must be 0 or
// more with m + n <= 3 (ippStsSizeErr); one-channel images have channel 0.
typedef struct MomentState64f IppiMomentState_64f;
IppStatus ippiMomentInitAlloc_64f(IppiMomentState_64f** pState, IppHintAlgorithm hint);
IppStatus ippiMomentFree_64f(IppiMomentState_64f* pState);
IppStatus ippiMoments64f_8u_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roiSize, IppiMomentState_64f* pState);
IppStatus ippiGetSpatialMoment_64f(const IppiMomentState_64f* pState, int mOrd, int nOrd, int nChannel,
                                   IppiPoint roiOffset, Ipp64f* pValue);
IppStatus ippiGetCentralMoment_64f(const IppiMomentState_64f* pState, int mOrd, int nOrd, int nChannel,
                                   Ipp64f* pValue);
}
