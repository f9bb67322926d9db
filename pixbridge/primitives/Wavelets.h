// Two-dimensional one-level wavelet transforms under the kit's names, as
// filter banks along rows then columns. Forward, per axis:
//   low[n] = sum_k tapsLow[k] x[2n + anchorLow - k]
//   high[n] = sum_k tapsHigh[k] x[2n + anchorHigh - k]
// Inverse, per axis, with the components put on the even samples of
// sequences of zeros (u):
//   x[i] = sum_k tapsLow[k] uLow[i - k + anchorLow] + sum_k tapsHigh[k] uHigh[i - k + anchorHigh]
// The source of either direction is read around its region as far as the
// taps reach (the caller keeps those border pixels there). Detail X is high
// along rows and low along columns, detail Y the other way round.
#pragma once

#include "pixbridge/primitives/Primitives.h"

extern "C" {

typedef struct WaveletState IppiWTFwdSpec_32f_C1R;
typedef struct WaveletState IppiWTInvSpec_32f_C1R;

// Taps of 1 to 64 (ippStsSizeErr), anchors within them (ippStsAnchorErr).
IppStatus ippiWTFwdInitAlloc_32f_C1R(IppiWTFwdSpec_32f_C1R** pSpec, const Ipp32f* pTapsLow, int lenLow, int anchorLow,
                                     const Ipp32f* pTapsHigh, int lenHigh, int anchorHigh);
IppStatus ippiWTFwdFree_32f_C1R(IppiWTFwdSpec_32f_C1R* pSpec);
IppStatus ippiWTFwdGetBufSize_C1R(const IppiWTFwdSpec_32f_C1R* pSpec, int* pSize);
// dstRoiSize is the size of each component; the source region is twice it.
IppStatus ippiWTFwd_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pApproxDst, int approxStep, Ipp32f* pDetailXDst,
                            int detailXStep, Ipp32f* pDetailYDst, int detailYStep, Ipp32f* pDetailXYDst,
                            int detailXYStep, IppiSize dstRoiSize, const IppiWTFwdSpec_32f_C1R* pSpec,
                            Ipp8u* pBuffer);

IppStatus ippiWTInvInitAlloc_32f_C1R(IppiWTInvSpec_32f_C1R** pSpec, const Ipp32f* pTapsLow, int lenLow, int anchorLow,
                                     const Ipp32f* pTapsHigh, int lenHigh, int anchorHigh);
IppStatus ippiWTInvFree_32f_C1R(IppiWTInvSpec_32f_C1R* pSpec);
IppStatus ippiWTInvGetBufSize_C1R(const IppiWTInvSpec_32f_C1R* pSpec, int* pSize);
// srcRoiSize is the size of each component; the destination is twice it.
IppStatus ippiWTInv_32f_C1R(const Ipp32f* pApproxSrc, int approxStep, const Ipp32f* pDetailXSrc, int detailXStep,
                            const Ipp32f* pDetailYSrc, int detailYStep, const Ipp32f* pDetailXYSrc, int detailXYStep,
                            IppiSize srcRoiSize, Ipp32f* pDst, int dstStep, const IppiWTInvSpec_32f_C1R* pSpec,
                            Ipp8u* pBuffer);
}
