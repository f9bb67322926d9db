/*
 * Splits an image into four half-size bands with a low and a high filter along each axis, and
 * merges such bands back into an image of twice their size. Both directions use the same kind of
 * state, which holds copies of the filters and is made by an init call, passed to the transform
 * and released by the matching free call. A tag in the state ties it to one direction. The filters
 * run straight over the input with no intermediate image, so pixels around the region are read as
 * well and must be provided by the caller.
 */
#include "pixbridge/primitives/Wavelets.h"

#include "pixbridge/primitives/Kernel.h"

#include <new>
#include <vector>

using namespace pixbridge;

struct WaveletState {
    uint32_t magic;
    // Owned copies of the caller's float taps, widened to double for the sums.
    std::vector<double> low, high;
    // Offset of each filter against the output position, from 0 to its length minus 1.
    int anchorLow, anchorHigh;
};

namespace {

// Two different tags, so that a forward state is refused by the inverse functions and the other
// way round.
constexpr uint32_t kForwardMagic = 0x57544657, kInverseMagic = 0x57544956;
constexpr int kMaxTaps = 64;

IppStatus initState(WaveletState** state, uint32_t magic, const Ipp32f* low, int lenLow, int anchorLow,
                   const Ipp32f* high, int lenHigh, int anchorHigh)
{
    if (!state || !low || !high)
        return ippStsNullPtrErr;
    if (lenLow < 1 || lenHigh < 1 || lenLow > kMaxTaps || lenHigh > kMaxTaps)
        return ippStsSizeErr;
    // The anchor must name one of the filter's own taps; this bounds how far the transforms read
    // beyond each side of the region.
    if (anchorLow < 0 || anchorLow >= lenLow || anchorHigh < 0 || anchorHigh >= lenHigh)
        return ippStsAnchorErr;
    return guarded([&] {
        *state = new WaveletState{magic, std::vector<double>(low, low + lenLow),
                                std::vector<double>(high, high + lenHigh), anchorLow, anchorHigh};
        return IppStatus(ippStsNoErr);
    });
}

IppStatus freeState(WaveletState* state, uint32_t magic)
{
    if (!state)
        return ippStsNullPtrErr;
    // A state of the other direction is refused here before anything is deleted.
    if (state->magic != magic)
        return ippStsContextMatchErr;
    state->magic = 0;
    delete state;
    return ippStsNoErr;
}

IppStatus bufferSize(const WaveletState* state, uint32_t magic, int* size)
{
    // The size reported below is always positive, as init demands at least one tap per filter: two
    // filters of 2 taps with 8-byte doubles give 32 bytes.
    if (!state || !size)
        return ippStsNullPtrErr;
    if (state->magic != magic)
        return ippStsContextMatchErr;
    // The filters need no scratch memory; the kit's callers still pass one.
    *size = int(sizeof(double) * (state->low.size() + state->high.size()));
    return ippStsNoErr;
}

// One bank along an axis: taps and anchor.
struct Bank {
    // Points into the state without owning it, so the state must stay alive during the transform.
    const std::vector<double>* taps;
    int anchor;
};

}  // namespace

extern "C" {

IppStatus ippiWTFwdInitAlloc_32f_C1R(IppiWTFwdSpec_32f_C1R** state, const Ipp32f* low, int lenLow, int anchorLow,
                                     const Ipp32f* high, int lenHigh, int anchorHigh)
{
    return initState(state, kForwardMagic, low, lenLow, anchorLow, high, lenHigh, anchorHigh);
}

IppStatus ippiWTFwdFree_32f_C1R(IppiWTFwdSpec_32f_C1R* state) { return freeState(state, kForwardMagic); }

IppStatus ippiWTFwdGetBufSize_C1R(const IppiWTFwdSpec_32f_C1R* state, int* size)
{
    return bufferSize(state, kForwardMagic, size);
}

IppStatus ippiWTFwd_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f* approx, int approxStep, Ipp32f* detailX,
                            int detailXStep, Ipp32f* detailY, int detailYStep, Ipp32f* detailXY, int detailXYStep,
                            IppiSize roi, const IppiWTFwdSpec_32f_C1R* state, Ipp8u* buffer)
{
    // The buffer must not be null, yet its contents are neither read nor written.
    if (!state || !buffer)
        return ippStsNullPtrErr;
    // Tested before the doubling below, which could otherwise overflow int.
    if (roi.width > INT32_MAX / 2 || roi.height > INT32_MAX / 2)
        return ippStsSizeErr;
    // roi is the size of one output band; the source region is twice that in both directions.
    const IppiSize srcRoi{roi.width * 2, roi.height * 2};
    if (const IppStatus s = check(roi, {plane(src, srcStep, srcRoi), plane(approx, approxStep, roi),
                                        plane(detailX, detailXStep, roi), plane(detailY, detailYStep, roi),
                                        plane(detailXY, detailXYStep, roi)}))
        return s;
    if (state->magic != kForwardMagic)
        return ippStsContextMatchErr;
    const Bank low{&state->low, state->anchorLow}, high{&state->high, state->anchorHigh};
    struct Out {
        Ipp32f* pixels;
        int step;
        Bank alongX, alongY;
    };
    // The first filter runs along x, the second along y: detailX is high along x and low along y,
    // detailY the reverse.
    const Out outs[4] = {{approx, approxStep, low, low},
                         {detailX, detailXStep, high, low},
                         {detailY, detailYStep, low, high},
                         {detailXY, detailXYStep, high, high}};
    // Bands are written while the source is still being read, so no band may overlap the source.
    forRows(roi, [&](int m) {
        for (const Out& o : outs) {
            Ipp32f* d = row(o.pixels, o.step, m);
            const std::vector<double>& ty = *o.alongY.taps;
            const std::vector<double>& tx = *o.alongX.taps;
            for (int n = 0; n < roi.width; ++n) {
                double sum = 0;
                for (size_t j = 0; j < ty.size(); ++j) {
                    // Row and column both run from 2 * position + anchor back by one per tap. With
                    // 2 taps and anchor 1, output n = 3 reads columns 7 and 6. With L taps the
                    // source must be readable L - 1 - anchor pixels before the region and, for
                    // anchors above 1, anchor - 1 pixels after it.
                    const Ipp32f* s = row(src, srcStep, 2 * m + o.alongY.anchor - int(j));
                    double across = 0;
                    for (size_t k = 0; k < tx.size(); ++k)
                        across += tx[k] * s[2 * n + o.alongX.anchor - int(k)];
                    sum += ty[j] * across;
                }
                d[n] = Ipp32f(sum);
            }
        }
    });
    return ippStsNoErr;
}

IppStatus ippiWTInvInitAlloc_32f_C1R(IppiWTInvSpec_32f_C1R** state, const Ipp32f* low, int lenLow, int anchorLow,
                                     const Ipp32f* high, int lenHigh, int anchorHigh)
{
    return initState(state, kInverseMagic, low, lenLow, anchorLow, high, lenHigh, anchorHigh);
}

IppStatus ippiWTInvFree_32f_C1R(IppiWTInvSpec_32f_C1R* state) { return freeState(state, kInverseMagic); }

IppStatus ippiWTInvGetBufSize_C1R(const IppiWTInvSpec_32f_C1R* state, int* size)
{
    return bufferSize(state, kInverseMagic, size);
}

IppStatus ippiWTInv_32f_C1R(const Ipp32f* approx, int approxStep, const Ipp32f* detailX, int detailXStep,
                            const Ipp32f* detailY, int detailYStep, const Ipp32f* detailXY, int detailXYStep,
                            IppiSize roi, Ipp32f* dst, int dstStep, const IppiWTInvSpec_32f_C1R* state, Ipp8u* buffer)
{
    if (!state || !buffer)
        return ippStsNullPtrErr;
    if (roi.width > INT32_MAX / 2 || roi.height > INT32_MAX / 2)
        return ippStsSizeErr;
    // Here roi is the size of one input band, and the output is twice that in both directions.
    const IppiSize dstRoi{roi.width * 2, roi.height * 2};
    if (const IppStatus s = check(roi, {plane(approx, approxStep, roi), plane(detailX, detailXStep, roi),
                                        plane(detailY, detailYStep, roi), plane(detailXY, detailXYStep, roi),
                                        plane(dst, dstStep, dstRoi)}))
        return s;
    if (state->magic != kInverseMagic)
        return ippStsContextMatchErr;
    const Bank low{&state->low, state->anchorLow}, high{&state->high, state->anchorHigh};
    struct In {
        const Ipp32f* pixels;
        int step;
        Bank alongX, alongY;
    };
    // The filter pairing must match that of the forward transform, or the detail bands would be
    // merged along the wrong axes.
    const In ins[4] = {{approx, approxStep, low, low},
                       {detailX, detailXStep, high, low},
                       {detailY, detailYStep, low, high},
                       {detailXY, detailXYStep, high, high}};
    // Floor division for indices left of the region.
    const auto half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    // Runs over output rows, each gathering what it needs from the bands, so no two rows write to
    // the same pixels.
    forRows(dstRoi, [&](int r) {
        Ipp32f* d = row(dst, dstStep, r);
        for (int c = 0; c < dstRoi.width; ++c) {
            double sum = 0;
            for (const In& in : ins) {
                const std::vector<double>& ty = *in.alongY.taps;
                const std::vector<double>& tx = *in.alongX.taps;
                for (size_t j = 0; j < ty.size(); ++j) {
                    // Treats the band as spread to double size with zeros at odd positions, so
                    // only even positions contribute. The test also holds for negative values,
                    // where an odd remainder is -1.
                    const int uy = r - int(j) + in.alongY.anchor;
                    if (uy % 2 != 0)
                        continue;
                    // uy is even here, so halving is exact: uy = -2 gives row -1, just above the
                    // band. Such border rows and columns of all four bands must be readable.
                    const Ipp32f* s = row(in.pixels, in.step, half(uy));
                    double across = 0;
                    for (size_t k = 0; k < tx.size(); ++k) {
                        // With 2 taps and anchor 1, output column 5 gives ux = 6 for k = 0, which
                        // reads s[3], and ux = 5 for k = 1, which is skipped.
                        const int ux = c - int(k) + in.alongX.anchor;
                        if (ux % 2 == 0)
                            across += tx[k] * s[half(ux)];
                    }
                    sum += ty[j] * across;
                }
            }
            // Each output pixel is the sum over all four bands, narrowed to float only once at the
            // end.
            d[c] = Ipp32f(sum);
        }
    });
    return ippStsNoErr;
}
}
