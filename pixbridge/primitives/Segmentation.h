// Distance transforms, fast marching and inpainting under the kit's names.
// Zero pixels of the source are the features (or the front) the distances
// are measured from.
#pragma once

#include "pixbridge/primitives/Primitives.h"

extern "C" {

// The chamfer weights of a kerSize x kerSize (3 or 5) mask for a norm:
// 3 x 3: L1 {1, 2}, Inf {1, 1}, L2 {2, 3}; 5 x 5: L1 {1, 2, 3}, Inf {1, 1,
// 2}, L2 {4, 6, 9} (orthogonal, diagonal, knight's move).
IppStatus ippiGetDistanceTransformMask_32s(int kerSize, IppiNorm norm, Ipp32s* pMetrics);
// Chamfer distance of every pixel to the nearest zero pixel, with
// pMetrics[0] per orthogonal and pMetrics[1] per diagonal step (two passes
// over the region); saturated at 65535, which also marks a region with no
// zero pixel.
IppStatus ippiDistanceTransform_3x3_8u16u_C1R(const Ipp8u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                              IppiSize roiSize, Ipp32s* pMetrics);

// Arrival times of a unit-speed front starting at the zero pixels (value
// 0), solved by first-order upwind fast marching on the 4-neighbour grid:
// within 1 + 10 % of the Euclidean distance. With radius above 0 the front
// stops there and pixels it did not reach get radius; with radius 0 pixels
// no front reaches (no zero pixel at all) stay +infinity.
IppStatus ippiFastMarchingGetBufferSize_8u32f_C1R(IppiSize roiSize, int* pBufferSize);
IppStatus ippiFastMarching_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize,
                                     Ipp32f radius, Ipp8u* pBuffer);

// Inpainting: pixels whose mask byte is not 0 are filled in the order of
// their distances (pDist, as fast marching gives them), each from the known
// or already filled pixels within radius: a weighted mean, so it stays
// within the range of the values around the hole. TELEA weighs by distance
// and by closeness in the fill order, NS by distance only.
typedef enum { IPP_INPAINT_TELEA = 0, IPP_INPAINT_NS = 1 } IppiInpaintFlag;
typedef struct InpaintState8u IppiInpaintState_8u_C1R;
IppStatus ippiInpaintInitAlloc_8u_C1R(IppiInpaintState_8u_C1R** ppState, const Ipp32f* pDist, int distStep,
                                      const Ipp8u* pMask, int maskStep, IppiSize roiSize, Ipp32f radius,
                                      IppiInpaintFlag flag);
IppStatus ippiInpaintFree_8u_C1R(IppiInpaintState_8u_C1R* pState);
IppStatus ippiInpaint_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                             IppiInpaintState_8u_C1R* pState);
}
