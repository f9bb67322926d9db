/*
 * Moves pixels without doing arithmetic on them: plain and masked copies, single channels,
 * interleaved to planar and back, replicated borders, constant fills, channel reordering and
 * mirroring. The exported functions fix the sample type and channel count and pass on to templates
 * in the unnamed namespace, except for the mirror, which does its own work. The templates validate
 * pointers, steps and sizes first and return an error status before any pixel is written. Steps
 * are handed to row as they come from the caller, while offsets inside a row are counted in
 * samples. No state outlives a call.
 */
#include "pixbridge/primitives/Kernel.h"

#include <cstring>

using namespace pixbridge;

namespace {

template <int Channels, class T>
IppStatus copy(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi)
{
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi, Channels), plane(dst, dstStep, roi, Channels)}))
        return s;
    forRows(roi, [&](int y) {
        // memmove keeps a row intact when its source and destination overlap. That covers overlap
        // within one row, not a destination row lying over a different source row. Widening to
        // size_t first keeps the byte count out of int arithmetic.
        std::memmove(row(dst, dstStep, y), row(src, srcStep, y), size_t(roi.width) * Channels * sizeof(T));
    });
    return ippStsNoErr;
}

template <int Channels, class T>
IppStatus copyMasked(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, const Ipp8u* mask, int maskStep)
{
    // forMasked is given the destination and the mask but not the source, so the source's pointer
    // and step have to be tested here.
    if (!src)
        return ippStsNullPtrErr;
    // An empty or negative region skips the step test and leaves its status to forMasked.
    if (roi.width > 0 && roi.height > 0 && srcStep < roi.width * Channels * int(sizeof(T)))
        return ippStsStepErr;
    // d already points at the destination pixel, so just the source address is worked out from x
    // and y. The channels of a pixel are copied together.
    return forMasked<Channels>(dst, dstStep, mask, maskStep, roi, [&](T* d, int x, int y) {
        const T* s = row(src, srcStep, y) + x * Channels;
        std::copy(s, s + Channels, d);
    });
}

// One channel between a one-channel and a three-channel image; the pointer
// on the three-channel side points at the channel itself, so that side's
// step only has to reach that channel of the region's last pixel.
template <class T>
IppStatus copyChannel(const T* src, int srcStep, int srcStride, T* dst, int dstStep, int dstStride, IppiSize roi)
{
    // Bytes from the first sample to the end of the last one touched. For four 8u pixels at stride
    // 3 that is 3 * 3 + 1 = 10, where a full row would ask for 12 and wrongly refuse a pointer to
    // the third channel of a tight image.
    const auto reach = [&](int stride) { return int64_t((roi.width - 1) * stride + 1) * int64_t(sizeof(T)); };
    // The third entry is a nominal 1 here, because what each side really needs depends on its
    // stride and is compared with its step just below.
    if (const IppStatus s = check(roi, {{src, srcStep, 1}, {dst, dstStep, 1}}))
        return s;
    if (srcStep < reach(srcStride) || dstStep < reach(dstStride))
        return ippStsStepErr;
    forRows(roi, [&](int y) {
        const T* s = row(src, srcStep, y);
        T* d = row(dst, dstStep, y);
        // With a destination stride of 3 the two samples between the written ones keep their old
        // values, so three calls with shifted pointers can build up a colour image.
        for (int x = 0; x < roi.width; ++x)
            d[x * dstStride] = s[x * srcStride];
    });
    return ippStsNoErr;
}

template <class T>
IppStatus toPlanes(const T* src, int srcStep, T* const dst[3], int dstStep, IppiSize roi)
{
    // The array itself has to exist before dst[0] to dst[2] can be read for the check below.
    if (!dst)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi, 3), plane(dst[0], dstStep, roi),
                                        plane(dst[1], dstStep, roi), plane(dst[2], dstStep, roi)}))
        return s;
    forRows(roi, [&](int y) {
        const T* s = row(src, srcStep, y);
        // Each row is split one channel at a time, so the writes run straight along one plane.
        // Channel 1 of pixel 2 comes from s[7]. The three planes share one step.
        for (int c = 0; c < 3; ++c) {
            T* d = row(dst[c], dstStep, y);
            for (int x = 0; x < roi.width; ++x)
                d[x] = s[3 * x + c];
        }
    });
    return ippStsNoErr;
}

template <class T>
IppStatus fromPlanes(const T* const src[3], int srcStep, T* dst, int dstStep, IppiSize roi)
{
    // Tested apart from the planes, since the next check already reads src[0] to src[2].
    if (!src)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src[0], srcStep, roi), plane(src[1], srcStep, roi),
                                        plane(src[2], srcStep, roi), plane(dst, dstStep, roi, 3)}))
        return s;
    forRows(roi, [&](int y) {
        T* d = row(dst, dstStep, y);
        // The reverse of toPlanes: plane c fills every third sample starting at c, so plane 2 at x
        // = 1 lands in d[5]. After the third pass the whole destination row is written.
        for (int c = 0; c < 3; ++c) {
            const T* s = row(src[c], srcStep, y);
            for (int x = 0; x < roi.width; ++x)
                d[3 * x + c] = s[x];
        }
    });
    return ippStsNoErr;
}

// The frame around the source region at (left, top) of dst takes the
// nearest edge pixel: first the margins of the source rows, then whole
// rows above and below.
template <int Channels, class T>
void replicateFrame(T* dst, int step, IppiSize srcRoi, IppiSize dstRoi, int top, int left)
{
    const size_t pixel = Channels * sizeof(T);
    // Only rows that hold source pixels are widened here. They must be complete before the loops
    // below copy them as whole rows.
    for (int y = top; y < top + srcRoi.height; ++y) {
        T* r = row(dst, step, y);
        for (int x = 0; x < left; ++x)
            std::memcpy(r + x * Channels, r + left * Channels, pixel);
        // Column of the last source pixel. With left = 1, a source two wide and a destination five
        // wide, last is 2 and the row "- a b - -" becomes "a a b b b".
        const int last = left + srcRoi.width - 1;
        for (int x = last + 1; x < dstRoi.width; ++x)
            std::memcpy(r + x * Channels, r + last * Channels, pixel);
    }
    // Covers the full destination width, margins included, which is how the four corners get the
    // nearest corner pixel without code of their own.
    const size_t rowBytes = size_t(dstRoi.width) * pixel;
    for (int y = 0; y < top; ++y)
        std::memcpy(row(dst, step, y), row(dst, step, top), rowBytes);
    for (int y = top + srcRoi.height; y < dstRoi.height; ++y)
        std::memcpy(row(dst, step, y), row(dst, step, top + srcRoi.height - 1), rowBytes);
}

// The right and bottom margins are whatever is left over: a destination 10 wide with a source of 6
// and left = 1 has 3 columns on the right. An empty source is refused because there would be no
// edge pixel to repeat. The sums are 64-bit so that large arguments cannot wrap and pass.
IppStatus checkFrame(IppiSize srcRoi, IppiSize dstRoi, int top, int left)
{
    if (srcRoi.width <= 0 || srcRoi.height <= 0 || top < 0 || left < 0 ||
        int64_t(dstRoi.width) < int64_t(srcRoi.width) + left || int64_t(dstRoi.height) < int64_t(srcRoi.height) + top)
        return ippStsSizeErr;
    return ippStsNoErr;
}

template <int Channels, class T>
IppStatus replicateBorder(const T* src, int srcStep, IppiSize srcRoi, T* dst, int dstStep, IppiSize dstRoi, int top,
                          int left)
{
    if (const IppStatus s =
            check(dstRoi, {plane(src, srcStep, srcRoi, Channels), plane(dst, dstStep, dstRoi, Channels)}))
        return s;
    // Has to pass before the copy below, which places the source at (left, top) and would
    // otherwise write outside dst.
    if (const IppStatus s = checkFrame(srcRoi, dstRoi, top, left))
        return s;
    // The source goes in first, because replicateFrame takes the edge pixels from dst and never
    // sees src. memcpy requires that the two images do not overlap.
    for (int y = 0; y < srcRoi.height; ++y)
        std::memcpy(row(dst, dstStep, top + y) + left * Channels, row(src, srcStep, y),
                    size_t(srcRoi.width) * Channels * sizeof(T));
    replicateFrame<Channels>(dst, dstStep, srcRoi, dstRoi, top, left);
    return ippStsNoErr;
}

template <class T>
IppStatus replicateBorderInPlace(const T* src, int step, IppiSize srcRoi, IppiSize dstRoi, int top, int left)
{
    // The step is held against the destination width, as the finished rows are that wide. src
    // points at the source region's first pixel, so the caller must own top rows above it and left
    // pixels before it, all writable despite the const.
    if (const IppStatus s = check(dstRoi, {plane(src, step, dstRoi)}))
        return s;
    if (const IppStatus s = checkFrame(srcRoi, dstRoi, top, left))
        return s;
    // The kit's in-place form writes around the region it was handed.
    T* dst = row(const_cast<T*>(src), step, -top) - left;
    // dst is now the frame's top left corner, which puts the source pixels at (left, top) as
    // replicateFrame expects. They are already in place, so no copy comes before this.
    replicateFrame<1>(dst, step, srcRoi, dstRoi, top, left);
    return ippStsNoErr;
}

template <int Channels, class T>
IppStatus fill(const T* value, T* dst, int dstStep, IppiSize roi)
{
    // The value is passed as if it were a plane with step 1 and no row length, so that its pointer
    // goes through the same check as dst.
    if (const IppStatus s = check(roi, {{value, 1, 0}, plane(dst, dstStep, roi, Channels)}))
        return s;
    forRows(roi, [&](int y) {
        T* d = row(dst, dstStep, y);
        // x counts samples, not pixels, and the remainder picks the channel: with three channels,
        // sample 4 takes value[1].
        for (int x = 0; x < roi.width * Channels; ++x)
            d[x] = value[x % Channels];
    });
    return ippStsNoErr;
}

template <class T>
IppStatus fillMasked(T value, T* dst, int dstStep, IppiSize roi, const Ipp8u* mask, int maskStep)
{
    // The callback ignores the coordinates, since one value serves every pixel. Which pixels are
    // written is left to forMasked and the mask.
    return forMasked<1>(dst, dstStep, mask, maskStep, roi, [=](T* d, int, int) { *d = value; });
}

// order[c] names the source channel that ends up in destination channel c. The order {2, 1, 0}
// turns (10, 20, 30) into (30, 20, 10), and repeats are allowed: {0, 0, 0} spreads the first
// channel over all three.
template <class T>
IppStatus swapChannels(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, const int order[3])
{
    if (!order)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi, 3), plane(dst, dstStep, roi, 3)}))
        return s;
    // The entries index a three-element array below, so anything outside 0 to 2 is refused before
    // the first write.
    for (int c = 0; c < 3; ++c)
        if (order[c] < 0 || order[c] > 2)
            return ippStsChannelOrderErr;
    forRows(roi, [&](int y) {
        const T* s = row(src, srcStep, y);
        T* d = row(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) {
            // The pixel is read in full before any of it is written, so src and dst may be the
            // same image.
            const T pixel[3] = {s[3 * x], s[3 * x + 1], s[3 * x + 2]};
            for (int c = 0; c < 3; ++c)
                d[3 * x + c] = pixel[order[c]];
        }
    });
    return ippStsNoErr;
}

}  // namespace

extern "C" {

IppStatus ippiCopy_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    return copy<1>(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiCopy_8u_C3R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    return copy<3>(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiCopy_16s_C1R(const Ipp16s* src, int srcStep, Ipp16s* dst, int dstStep, IppiSize roi)
{
    return copy<1>(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiCopy_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    return copy<1>(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiCopy_32f_C3R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    return copy<3>(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiCopy_32f_C1MR(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi,
                            const Ipp8u* mask, int maskStep)
{
    return copyMasked<1>(src, srcStep, dst, dstStep, roi, mask, maskStep);
}
IppStatus ippiCopy_32f_C3MR(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi,
                            const Ipp8u* mask, int maskStep)
{
    return copyMasked<3>(src, srcStep, dst, dstStep, roi, mask, maskStep);
}
// The caller picks the channel through the pointer: src + 1 extracts the second channel.
IppStatus ippiCopy_8u_C3C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    return copyChannel(src, srcStep, 3, dst, dstStep, 1, roi);
}
IppStatus ippiCopy_8u_C1C3R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    return copyChannel(src, srcStep, 1, dst, dstStep, 3, roi);
}
IppStatus ippiCopy_32f_C1C3R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    return copyChannel(src, srcStep, 1, dst, dstStep, 3, roi);
}
IppStatus ippiCopy_8u_C3P3R(const Ipp8u* src, int srcStep, Ipp8u* const dst[3], int dstStep, IppiSize roi)
{
    return toPlanes(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiCopy_8u_P3C3R(const Ipp8u* const src[3], int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    return fromPlanes(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiCopy_32f_C3P3R(const Ipp32f* src, int srcStep, Ipp32f* const dst[3], int dstStep, IppiSize roi)
{
    return toPlanes(src, srcStep, dst, dstStep, roi);
}
IppStatus ippiCopy_32f_P3C3R(const Ipp32f* const src[3], int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    return fromPlanes(src, srcStep, dst, dstStep, roi);
}

IppStatus ippiCopyReplicateBorder_8u_C1R(const Ipp8u* src, int srcStep, IppiSize srcRoi, Ipp8u* dst, int dstStep,
                                         IppiSize dstRoi, int top, int left)
{
    return replicateBorder<1>(src, srcStep, srcRoi, dst, dstStep, dstRoi, top, left);
}
IppStatus ippiCopyReplicateBorder_16u_C1R(const Ipp16u* src, int srcStep, IppiSize srcRoi, Ipp16u* dst,
                                          int dstStep, IppiSize dstRoi, int top, int left)
{
    return replicateBorder<1>(src, srcStep, srcRoi, dst, dstStep, dstRoi, top, left);
}
IppStatus ippiCopyReplicateBorder_32s_C1R(const Ipp32s* src, int srcStep, IppiSize srcRoi, Ipp32s* dst,
                                          int dstStep, IppiSize dstRoi, int top, int left)
{
    return replicateBorder<1>(src, srcStep, srcRoi, dst, dstStep, dstRoi, top, left);
}
IppStatus ippiCopyReplicateBorder_32f_C3R(const Ipp32f* src, int srcStep, IppiSize srcRoi, Ipp32f* dst,
                                          int dstStep, IppiSize dstRoi, int top, int left)
{
    return replicateBorder<3>(src, srcStep, srcRoi, dst, dstStep, dstRoi, top, left);
}
// Works inside one image: src is the region already in place, and the frame is written around it
// in the same memory.
IppStatus ippiCopyReplicateBorder_8u_C1IR(const Ipp8u* src, int step, IppiSize srcRoi, IppiSize dstRoi, int top,
                                          int left)
{
    return replicateBorderInPlace(src, step, srcRoi, dstRoi, top, left);
}
IppStatus ippiCopyReplicateBorder_32s_C1IR(const Ipp32s* src, int step, IppiSize srcRoi, IppiSize dstRoi, int top,
                                           int left)
{
    return replicateBorderInPlace(src, step, srcRoi, dstRoi, top, left);
}

// Taking the address of the parameter is fine here, as fill is done with it before this function
// returns.
IppStatus ippiSet_8u_C1R(Ipp8u value, Ipp8u* dst, int dstStep, IppiSize roi)
{
    return fill<1>(&value, dst, dstStep, roi);
}
IppStatus ippiSet_8u_C3R(const Ipp8u value[3], Ipp8u* dst, int dstStep, IppiSize roi)
{
    return fill<3>(value, dst, dstStep, roi);
}
IppStatus ippiSet_16s_C1R(Ipp16s value, Ipp16s* dst, int dstStep, IppiSize roi)
{
    return fill<1>(&value, dst, dstStep, roi);
}
IppStatus ippiSet_32s_C1R(Ipp32s value, Ipp32s* dst, int dstStep, IppiSize roi)
{
    return fill<1>(&value, dst, dstStep, roi);
}
IppStatus ippiSet_32f_C1R(Ipp32f value, Ipp32f* dst, int dstStep, IppiSize roi)
{
    return fill<1>(&value, dst, dstStep, roi);
}
IppStatus ippiSet_32f_C3R(const Ipp32f value[3], Ipp32f* dst, int dstStep, IppiSize roi)
{
    return fill<3>(value, dst, dstStep, roi);
}
IppStatus ippiSet_8u_C1MR(Ipp8u value, Ipp8u* dst, int dstStep, IppiSize roi, const Ipp8u* mask, int maskStep)
{
    return fillMasked(value, dst, dstStep, roi, mask, maskStep);
}
IppStatus ippiSet_16u_C1MR(Ipp16u value, Ipp16u* dst, int dstStep, IppiSize roi, const Ipp8u* mask, int maskStep)
{
    return fillMasked(value, dst, dstStep, roi, mask, maskStep);
}
IppStatus ippiSet_32f_C1MR(Ipp32f value, Ipp32f* dst, int dstStep, IppiSize roi, const Ipp8u* mask, int maskStep)
{
    return fillMasked(value, dst, dstStep, roi, mask, maskStep);
}

IppStatus ippiSwapChannels_8u_C3R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi,
                                  const int dstOrder[3])
{
    return swapChannels(src, srcStep, dst, dstStep, roi, dstOrder);
}
IppStatus ippiSwapChannels_32f_C3R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi,
                                   const int dstOrder[3])
{
    return swapChannels(src, srcStep, dst, dstStep, roi, dstOrder);
}

// ippAxsBoth passes both tests below, so the rows are exchanged first and then the pixels within
// each row, which amounts to half a turn.
IppStatus ippiMirror_8u_C3IR(Ipp8u* p, int step, IppiSize roi, IppiAxis flip)
{
    if (const IppStatus s = check(roi, {plane(p, step, roi, 3)}))
        return s;
    if (flip != ippAxsHorizontal && flip != ippAxsVertical && flip != ippAxsBoth)
        return ippStsMirrorFlipErr;
    // Rows are exchanged from the outside in, top with bottom. Each step writes two rows, and
    // halving the height stops before a pair would be swapped back. The middle row of an odd
    // height stays put.
    if (flip != ippAxsVertical)
        for (int y = 0; y < roi.height / 2; ++y)
            std::swap_ranges(row(p, step, y), row(p, step, y) + 3 * roi.width, row(p, step, roi.height - 1 - y));
    if (flip != ippAxsHorizontal)
        forRows(roi, [&](int y) {
            Ipp8u* r = row(p, step, y);
            // Three bytes move at a time, which reverses the pixels but keeps the channel order
            // inside each one. In a row of five, 0 changes with 4 and 1 with 3, while 2 stays.
            for (int x = 0; x < roi.width / 2; ++x)
                std::swap_ranges(r + 3 * x, r + 3 * x + 3, r + 3 * (roi.width - 1 - x));
        });
    return ippStsNoErr;
}
}
