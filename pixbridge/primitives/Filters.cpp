/*
 * Neighbourhood filters on image regions: box, Gaussian, Sobel, median, maximum, bilateral, user
 * kernels, dilation and erosion, plus a full two-dimensional convolution. Two schemes carry most
 * of them. forWindows reads each pixel's window straight from the caller's memory, so the pixels
 * around the region must be readable, whereas separableBorder makes up the missing pixels from a
 * border rule and works in a buffer the caller sizes with the matching GetBufferSize function.
 * Filters that work in place copy the region and its surroundings first. The bilateral filter
 * alone needs a prepared state: query its size, initialise it, then filter with the same kernel
 * size.
 */
#include "pixbridge/primitives/Filters.h"

#include "pixbridge/primitives/Kernel.h"

#include <climits>
#include <cstring>
#include <vector>

using namespace pixbridge;

namespace {

// ---- Argument checks

// A mask's cells must be countable in an int, as the kit counts them.
IppStatus checkMask(IppiSize mask, IppiPoint anchor)
{
    if (mask.width <= 0 || mask.height <= 0 || int64_t(mask.width) * mask.height > INT32_MAX)
        return ippStsMaskSizeErr;
    // The anchor is the mask cell that lies over the current pixel, so it must be inside the mask:
    // 0 to 2 for a width of 3.
    if (anchor.x < 0 || anchor.y < 0 || anchor.x >= mask.width || anchor.y >= mask.height)
        return ippStsAnchorErr;
    return ippStsNoErr;
}

// Side of a fixed mask, 0 when the kit has no such square mask.
int squareSide(IppiMaskSize mask)
{
    return mask == ippMskSize3x3 ? 3 : mask == ippMskSize5x5 ? 5 : 0;
}

// Relies on the order of the enumerators: a type counts as known when it lies from ippBorderConst
// to ippBorderMirrorR inclusive.
bool knownBorder(IppiBorderType type) { return type >= ippBorderConst && type <= ippBorderMirrorR; }

// ---- Neighbourhood loops

// dst(x, y) = f(window) where window(i, j) reads src(x - ax + i, y - ay + j)
// straight from the caller's memory around the region.
template <class S, class D, class F>
void forWindows(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi, IppiPoint anchor, F f)
{
    // Windows are read while results are being written, so src and dst must not share pixels.
    // Callers that work in place pass a copy as src.
    forRows(roi, [&](int y) {
        D* d = row(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) {
            // The window's top left cell, which may lie outside the region. A window of width m
            // needs anchor.x readable pixels to the left of the region and m - 1 - anchor.x to the
            // right, and likewise above and below.
            const S* origin = row(src, srcStep, y - anchor.y) + (x - anchor.x);
            d[x] = f(origin);
        }
    });
}

// Index in [0, n) for a coordinate outside it, or -1 for the constant.
int borderIndex(int i, int n, IppiBorderType type)
{
    if (i >= 0 && i < n)
        return i;
    switch (type) {
    case ippBorderRepl: return i < 0 ? 0 : n - 1;
    // The remainder of a negative number is negative in C++, hence the added n: with n = 5, -1
    // gives (-1 + 5) % 5 = 4, and 5 gives 0.
    case ippBorderWrap: return ((i % n) + n) % n;
    case ippBorderMirror: return reflectIndex(i, n);
    case ippBorderMirrorR: {
        // Reflected about the edge itself: the edge pixel repeats.
        const int period = 2 * n;
        // The pattern repeats every 2n pixels, forwards and then backwards. With n = 4, -1 gives k
        // = 7 and index 0, and 5 gives k = 5 and index 2. The remainder also handles coordinates
        // several image widths away.
        const int k = ((i % period) + period) % period;
        return k < n ? k : period - 1 - k;
    }
    // Reached for ippBorderConst. Callers must test for a negative result before they index with
    // it.
    default: return -1;
    }
}

// ---- Separable float filters with a border, through the caller's buffer

// Bytes a separable filter of `taps` taps each way needs: the row-filtered
// rows with their halo, then room for the taps.
int64_t separableBytes(IppiSize roi, int taps)
{
    // The halo adds taps - 1 rows, half above and half below. The arithmetic is 64-bit so that
    // callers can compare the result with INT32_MAX before narrowing it.
    const int64_t rows = int64_t(roi.width) * (int64_t(roi.height) + taps - 1) * int64_t(sizeof(Ipp32f));
    // The row part is rounded up to a multiple of 8 so that the doubles behind it start at an
    // aligned offset. A region 5 wide and 1 high with 3 taps needs 5 * 3 * 4 = 60 bytes, rounded
    // to 64, plus 24 for the taps, 88 in all.
    return (rows + 7) / 8 * 8 + int64_t(taps) * int64_t(sizeof(double));
}

// Where the taps sit in a buffer laid out as separableBytes says.
double* tapsIn(Ipp8u* buffer, IppiSize roi, int taps)
{
    // Must stay the same formula as in separableBytes, or the taps would land on the filtered rows
    // or past the buffer's end. The offset is a multiple of 8, so the taps are aligned when the
    // buffer itself is.
    const int64_t rows = int64_t(roi.width) * (int64_t(roi.height) + taps - 1) * int64_t(sizeof(Ipp32f));
    return reinterpret_cast<double*>(buffer + (rows + 7) / 8 * 8);
}

// dst = columns(colTaps) of rows(rowTaps) of the bordered source; taps are
// correlation weights centred on the pixel (odd counts). The buffer holds
// the row pass, including the rows the border makes up.
void separableBorder(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi, const double* rowTaps,
                     int nx, const double* colTaps, int ny, IppiBorderType type, Ipp32f value, Ipp8u* buffer)
{
    // rx and ry are the taps on either side of the centre one. For an odd ny, roi.height + 2 * ry
    // equals the row count separableBytes reserves for ny taps.
    const int w = roi.width, rx = nx / 2, ry = ny / 2;
    auto* rows = reinterpret_cast<Ipp32f*>(buffer);
    forRows({w, roi.height + 2 * ry}, [&](int j) {
        Ipp32f* d = rows + size_t(j) * w;
        // Row j of the buffer stands for source row j - ry, so the first and last ry rows come
        // from the border rule.
        const int sy = borderIndex(j - ry, roi.height, type);
        // Filtering a row of equal values gives the value times the sum of the taps, which is 0
        // for derivative taps.
        if (sy < 0) {  // a row of the constant
            double total = 0;
            for (int i = 0; i < nx; ++i)
                total += rowTaps[i];
            std::fill(d, d + w, Ipp32f(total * value));
            return;
        }
        const Ipp32f* s = row(src, srcStep, sy);
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            // Away from the left and right edges all taps fall inside the row, so the border
            // lookup is skipped. In a region narrower than the taps no pixel qualifies.
            if (x >= rx && x + rx < w) {
                for (int i = 0; i < nx; ++i)
                    sum += rowTaps[i] * s[x - rx + i];
            } else {
                // Near an edge each tap's column is mapped on its own, and a negative index stands
                // for the constant.
                for (int i = 0; i < nx; ++i) {
                    const int sx = borderIndex(x - rx + i, w, type);
                    sum += rowTaps[i] * (sx < 0 ? value : s[sx]);
                }
            }
            d[x] = Ipp32f(sum);
        }
    });
    // From here on only the buffer is read, so dst may be the same image as src. This pass must
    // not start before the row pass has finished.
    forRows(roi, [&](int y) {
        Ipp32f* d = row(dst, dstStep, y);
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            // Buffer row y + j is source row y - ry + j, which puts the middle tap on row y
            // itself.
            for (int j = 0; j < ny; ++j)
                sum += colTaps[j] * rows[(size_t(y) + size_t(j)) * w + x];
            d[x] = Ipp32f(sum);
        }
    });
}

// Sobel's taps as correlation weights: smoothing, and the derivative
// "after minus before" along its axis.
constexpr double kSmooth3[3] = {1, 2, 1}, kSmooth5[5] = {1, 4, 6, 4, 1};
// Positive where values rise along the axis. On a ramp that grows by 1 a pixel, the three taps
// give 2 and the five taps give 8.
constexpr double kAfter3[3] = {-1, 0, 1}, kAfter5[5] = {-1, -2, 0, 2, 1};
// The same taps with the sign turned, so a rising ramp gives a negative result.
constexpr double kBefore3[3] = {1, 0, -1}, kBefore5[5] = {1, 2, 0, -2, -1};

// One size serves both directions, as rows and columns use the same number of taps. It includes
// the room for taps although Sobel reads its own from constant tables. *size is written only on
// success.
IppStatus sobelBufferSize(IppiSize roi, IppiMaskSize mask, int* size)
{
    if (!size)
        return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0)
        return ippStsSizeErr;
    const int side = squareSide(mask);
    if (!side)
        return ippStsMaskSizeErr;
    const int64_t bytes = separableBytes(roi, side);
    if (bytes > INT32_MAX)
        return ippStsSizeErr;
    *size = int(bytes);
    return ippStsNoErr;
}

// The derivative runs along one axis and the smoothing along the other. With horizontal set, rows
// are smoothed and the derivative goes down the columns, which responds to horizontal edges;
// otherwise the roles change places. The buffer must hold at least the bytes sobelBufferSize
// reports for the same region and mask.
IppStatus sobelBorder(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi, IppiMaskSize mask,
                      IppiBorderType type, Ipp32f value, Ipp8u* buffer, bool horizontal)
{
    if (!buffer)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    const int side = squareSide(mask);
    if (!side)
        return ippStsMaskSizeErr;
    if (!knownBorder(type))
        return ippStsBorderErr;
    // The size query refuses the same regions, so no buffer of a reported size can exist for them.
    if (separableBytes(roi, side) > INT32_MAX)
        return ippStsSizeErr;
    const bool three = side == 3;
    const double* smooth = three ? kSmooth3 : kSmooth5;
    if (horizontal)  // below minus above
        separableBorder(src, srcStep, dst, dstStep, roi, smooth, side, three ? kAfter3 : kAfter5, side, type, value,
                        buffer);
    else  // left minus right
        separableBorder(src, srcStep, dst, dstStep, roi, three ? kBefore3 : kBefore5, side, smooth, side, type, value,
                        buffer);
    return ippStsNoErr;
}

// The plain 8u to 16s Sobel: the same taps over the memory around the region.
IppStatus sobel8u(const Ipp8u* src, int srcStep, Ipp16s* dst, int dstStep, IppiSize roi, IppiMaskSize mask,
                  bool horizontal)
{
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    const int side = squareSide(mask);
    if (!side)
        return ippStsMaskSizeErr;
    const bool three = side == 3;
    const double* smooth = three ? kSmooth3 : kSmooth5;
    // wx weighs the columns of the window and wy its rows, the same split as in sobelBorder.
    const double* wx = horizontal ? smooth : (three ? kBefore3 : kBefore5);
    const double* wy = horizontal ? (three ? kAfter3 : kAfter5) : smooth;
    // Room for the largest mask, 5 x 5. A 3 x 3 mask uses the first nine entries, packed with side
    // as the row length.
    int weights[25];
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            weights[j * side + i] = int(wy[j] * wx[i]);
    const int r = side / 2;
    forWindows(src, srcStep, dst, dstStep, roi, {r, r}, [&](const Ipp8u* o) {
        int sum = 0;
        for (int j = 0; j < side; ++j) {
            const Ipp8u* s = row(o, srcStep, j);
            for (int i = 0; i < side; ++i)
                sum += weights[j * side + i] * s[i];
        }
        // The largest magnitude is 48 * 255 = 12240, from the 5 x 5 mask, so the sum fits the
        // 16-bit result.
        return saturate<Ipp16s>(sum);
    });
    return ippStsNoErr;
}

// ---- Rank filters

template <class T>
IppStatus median(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize mask, IppiPoint anchor)
{
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    // Odd sides give an odd number of cells, and so a single middle value.
    if (mask.width <= 0 || mask.height <= 0 || mask.width % 2 == 0 || mask.height % 2 == 0)
        return ippStsMaskSizeErr;
    if (const IppStatus s = checkMask(mask, anchor))
        return s;
    const size_t n = size_t(mask.width) * size_t(mask.height);
    // The vector can throw when memory runs out, so the allocation is made inside guarded.
    return guarded([&] {
        // One window a thread, made before the threads start.
        std::vector<T> windows(n * size_t(threadCount()));
        forRows(roi, [&](int y) {
            // Each thread works in its own slice of n values, so the rows need no locking. For a 3
            // x 3 mask thread 2 starts at element 18. This holds as long as threadIndex stays
            // below the threadCount used for the allocation.
            T* window = windows.data() + n * size_t(threadIndex());
            T* d = row(dst, dstStep, y);
            for (int x = 0; x < roi.width; ++x) {
                // The window is gathered again for each pixel, because nth_element leaves the
                // values in a changed order.
                size_t k = 0;
                for (int j = 0; j < mask.height; ++j) {
                    const T* s = row(src, srcStep, y - anchor.y + j) + (x - anchor.x);
                    for (int i = 0; i < mask.width; ++i)
                        window[k++] = s[i];
                }
                // Puts the middle value in its sorted place without sorting the rest: of 9 values,
                // index 4 ends up with four that are not larger before it and four that are not
                // smaller after it.
                std::nth_element(window, window + n / 2, window + n);
                d[x] = window[n / 2];
            }
        });
        return ippStsNoErr;
    });
}

// Morphology over the mask's non-zero bytes; Greater picks the maximum.
template <bool Greater>
IppStatus morphology(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, const Ipp8u* mask,
                     IppiSize maskSize, IppiPoint anchor)
{
    if (!mask)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    if (const IppStatus s = checkMask(maskSize, anchor))
        return s;
    return guarded([&] {
        // The set cells are listed once, so the work for a pixel grows with their number and not
        // with the mask's area. The mask is packed, with maskSize.width bytes to a row.
        std::vector<IppiPoint> on;
        for (int j = 0; j < maskSize.height; ++j)
            for (int i = 0; i < maskSize.width; ++i)
                if (mask[size_t(j) * maskSize.width + i])
                    on.push_back({i, j});
        // Without this test an empty list would leave each pixel at the start value below. The
        // return type is spelled out so that both returns of the lambda agree.
        if (on.empty())
            return IppStatus(ippStsZeroMaskValuesErr);
        forWindows(src, srcStep, dst, dstStep, roi, anchor, [&](const Ipp8u* o) {
            // The start value loses to, or ties with, any pixel: 0 for a maximum, 255 for a
            // minimum. The pixel under the anchor counts only if its own mask cell is set.
            Ipp8u best = Greater ? 0 : 255;
            for (const IppiPoint& p : on) {
                const Ipp8u v = row(o, srcStep, p.y)[p.x];
                best = Greater ? std::max(best, v) : std::min(best, v);
            }
            return best;
        });
        return IppStatus(ippStsNoErr);
    });
}

// A copy of the region with a one-pixel frame read from around it, so that
// a 3 x 3 filter can write the region in place.
template <bool Greater>
IppStatus morphology3x3(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    // Keeps roi.width + 2 below from overflowing.
    if (roi.width > INT32_MAX - 2)
        return ippStsSizeErr;
    return guarded([&] {
        const int stride = roi.width + 2;
        std::vector<Ipp8u> copy(size_t(stride) * size_t(roi.height + 2));
        // Runs from one row above the region to one row below, and each copied row starts one
        // pixel to the left. That frame must be readable in the caller's memory.
        for (int y = -1; y <= roi.height; ++y)
            std::memcpy(copy.data() + size_t(y + 1) * stride, row(src, srcStep, y) - 1, size_t(stride));
        const Ipp8u ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
        // The pointer skips the frame's top row and left column to reach the region's first pixel
        // in the copy. For bytes the stride in pixels is also the step. The copy lives until
        // morphology has returned.
        return morphology<Greater>(copy.data() + stride + 1, stride, dst, dstStep, roi, ones, {3, 3}, {1, 1});
    });
}

// ---- Linear filters with integer kernels

template <class T>
IppStatus filter1D(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, const Ipp32s* kernel, int size,
                   int anchor, int divisor, bool alongRows)
{
    if (!kernel)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    if (size < 1)
        return ippStsSizeErr;
    if (anchor < 0 || anchor >= size)
        return ippStsAnchorErr;
    // Only zero is refused. A negative divisor is allowed and turns the sign of the result.
    if (divisor == 0)
        return ippStsDivisorErr;
    // dst(x) = sum_i kernel[i] src(x + anchor - i): the window starts at
    // x + anchor - (size - 1).
    const IppiPoint origin = alongRows ? IppiPoint{size - 1 - anchor, 0} : IppiPoint{0, size - 1 - anchor};
    // The window reaches size - 1 - anchor pixels before the current one and anchor pixels after
    // it, along the filter's direction.
    forWindows(src, srcStep, dst, dstStep, roi, origin, [&](const T* o) {
        // A 32-bit coefficient times a 16-bit sample can need about 46 bits, so the sum is kept in
        // 64.
        int64_t sum = 0;
        for (int k = 0; k < size; ++k) {
            // Along a row the next value is the next sample; down a column it is the same x one
            // step further on.
            const T v = alongRows ? o[k] : row(o, srcStep, k)[0];
            // The kernel is walked backwards, as a convolution asks: the kernel {1, 2, 3} over the
            // samples a, b, c gives 3a + 2b + 1c.
            sum += int64_t(kernel[size - 1 - k]) * v;
        }
        // Dividing as double keeps the fraction for the rounding: a sum of 7 with divisor 2
        // arrives as 3.5, where an integer division would have cut it to 3.
        return saturateRound<T>(double(sum) / divisor);
    });
    return ippStsNoErr;
}

// Declared ahead because box, defined first, calls it. It does no argument checks of its own and
// depends on those in box.
template <class T>
IppStatus boxFrom(T* p, int step, IppiSize roi, IppiSize mask, IppiPoint anchor);

template <class T>
IppStatus box(T* p, int step, IppiSize roi, IppiSize mask, IppiPoint anchor)
{
    if (const IppStatus s = check(roi, {plane(p, step, roi)}))
        return s;
    if (const IppStatus s = checkMask(mask, anchor))
        return s;
    // The source with its halo, copied before the region is overwritten.
    if (int64_t(roi.width) + mask.width - 1 > INT32_MAX / int(sizeof(T)) ||
        int64_t(roi.height) + mask.height - 1 > INT32_MAX)
        return ippStsSizeErr;
    // By now a row of the copy is known to fit an int when counted in bytes, which the int step in
    // boxFrom depends on.
    return guarded([&] { return boxFrom(p, step, roi, mask, anchor); });
}

template <class T>
IppStatus boxFrom(T* p, int step, IppiSize roi, IppiSize mask, IppiPoint anchor)
{
    // The copy holds the region plus mask - 1 extra columns and rows: a 4 x 4 region with a 3 x 3
    // mask needs 6 x 6. stride counts samples, while cstep further down counts bytes.
    const int stride = roi.width + mask.width - 1;
    const int rows = roi.height + mask.height - 1;
    std::vector<T> copy(size_t(stride) * size_t(rows));
    // Row 0 of the copy is the source row anchor.y above the region, starting anchor.x samples to
    // its left. This surrounding area is read from the caller's image and must exist there.
    for (int y = 0; y < rows; ++y)
        std::memcpy(copy.data() + size_t(y) * stride, row(p, step, y - anchor.y) - anchor.x,
                    size_t(stride) * sizeof(T));
    const double area = double(mask.width) * mask.height;
    const int cstep = stride * int(sizeof(T));
    // The start pointer is the region's first pixel within the copy. forWindows steps back by the
    // anchor again, so the first window begins at the copy's first sample. Results go to p, which
    // is no longer read.
    forWindows(copy.data() + size_t(anchor.y) * stride + anchor.x, cstep, p, step, roi, anchor, [&](const T* o) {
        double sum = 0;
        for (int j = 0; j < mask.height; ++j) {
            const T* s = row(o, cstep, j);
            for (int i = 0; i < mask.width; ++i)
                sum += s[i];
        }
        // A float mean is stored as it is, while an integer one is rounded to the sample type.
        if constexpr (std::is_floating_point_v<T>)
            return T(sum / area);
        else
            return saturateRound<T>(sum / area);
    });
    return ippStsNoErr;
}

// The kit's 5 x 5 Gaussian, divided by 571.
constexpr int kGauss5[5][5] = {{2, 7, 12, 7, 2},
                               {7, 31, 52, 31, 7},
                               {12, 52, 127, 52, 12},
                               {7, 31, 52, 31, 7},
                               {2, 7, 12, 7, 2}};
// These weights add up to 16, the divisor ippiFilterGauss_8u_C1R uses for the 3 x 3 mask.
constexpr int kGauss3[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};

}  // namespace

// Header of a block the caller allocates with the size ippiFilterBilateralGetBufSize_8u_C1R
// reports. Init fills it and the filter reads it. The spatial weights follow directly behind, so
// sizeof this type alone is not enough memory.
struct FilterBilateralState {
    // Written by Init and compared before the filter uses anything else in the block.
    uint32_t magic;
    // The kernel size the spatial weights were laid out for, and the distance between the kernel
    // cells that are visited in both directions.
    int width, height, stepInKernel;
    float value[256];  // weight of a value difference 0..255
};

namespace {
// A block whose first field differs from this is refused with ippStsContextMatchErr.
constexpr uint32_t kBilateralMagic = 0x42494c54;
// The width x height spatial weights follow the state block's header.
float* positions(FilterBilateralState* state) { return reinterpret_cast<float*>(state + 1); }
}

extern "C" {

// Reads the pixels around the region as well as those in it, but writes only the region.
IppStatus ippiFilterBox_16u_C1IR(Ipp16u* p, int step, IppiSize roi, IppiSize mask, IppiPoint anchor)
{
    return box(p, step, roi, mask, anchor);
}

IppStatus ippiFilterBox_32f_C1IR(Ipp32f* p, int step, IppiSize roi, IppiSize mask, IppiPoint anchor)
{
    return box(p, step, roi, mask, anchor);
}

IppStatus ippiFilterMedian_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, IppiSize mask,
                                  IppiPoint anchor)
{
    return median(src, srcStep, dst, dstStep, roi, mask, anchor);
}

IppStatus ippiFilterMedian_16u_C1R(const Ipp16u* src, int srcStep, Ipp16u* dst, int dstStep, IppiSize roi,
                                   IppiSize mask, IppiPoint anchor)
{
    return median(src, srcStep, dst, dstStep, roi, mask, anchor);
}

IppStatus ippiFilterMax_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi, IppiSize mask,
                                IppiPoint anchor)
{
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    if (const IppStatus s = checkMask(mask, anchor))
        return s;
    forWindows(src, srcStep, dst, dstStep, roi, anchor, [&](const Ipp32f* o) {
        // Starts from a real sample and not from 0, since the values may all be negative.
        // checkMask has made sure the mask holds at least one cell.
        Ipp32f best = o[0];
        for (int j = 0; j < mask.height; ++j) {
            const Ipp32f* s = row(o, srcStep, j);
            for (int i = 0; i < mask.width; ++i)
                best = std::max(best, s[i]);
        }
        return best;
    });
    return ippStsNoErr;
}

IppStatus ippiFilterGauss_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi,
                                 IppiMaskSize mask)
{
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    const int side = squareSide(mask);
    if (!side)
        return ippStsMaskSizeErr;
    const int r = side / 2;
    // Each divisor is the sum of its weights, so an even area keeps its value.
    const int divisor = side == 3 ? 16 : 571;
    const int* weights = side == 3 ? &kGauss3[0][0] : &kGauss5[0][0];
    forWindows(src, srcStep, dst, dstStep, roi, {r, r}, [&](const Ipp8u* o) {
        int sum = 0;
        for (int j = 0; j < side; ++j) {
            const Ipp8u* s = row(o, srcStep, j);
            for (int i = 0; i < side; ++i)
                sum += weights[j * side + i] * s[i];
        }
        // Adding half the divisor rounds to nearest: with the 3 x 3 mask a sum of 24 gives (24 +
        // 8) / 16 = 2. An even area of 255 gives 255 again, so no clamping is needed.
        return Ipp8u((sum + divisor / 2) / divisor);
    });
    return ippStsNoErr;
}

// The caller must use the same region and kernel size in the filter call, which lays out the
// buffer by the same formula. A 100 x 100 region with 5 taps needs 100 * 104 * 4 + 40 = 41640
// bytes.
IppStatus ippiFilterGaussGetBufferSize_32f_C1R(IppiSize roi, int kernelSize, int* size)
{
    if (!size)
        return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0)
        return ippStsSizeErr;
    if (kernelSize < 3 || kernelSize % 2 == 0)
        return ippStsBadArgErr;
    const int64_t bytes = separableBytes(roi, kernelSize);
    if (bytes > INT32_MAX)
        return ippStsSizeErr;
    *size = int(bytes);
    return ippStsNoErr;
}

IppStatus ippiFilterGaussBorder_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi,
                                        int kernelSize, Ipp32f sigma, IppiBorderType type, Ipp32f value,
                                        Ipp8u* buffer)
{
    if (!buffer)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    // The kernel size must be odd so that a tap sits on the pixel. The negated comparison refuses
    // a NaN sigma together with zero and negative ones.
    if (kernelSize < 3 || kernelSize % 2 == 0 || !(sigma > 0.0f))
        return ippStsBadArgErr;
    if (!knownBorder(type))
        return ippStsBorderErr;
    if (separableBytes(roi, kernelSize) > INT32_MAX)
        return ippStsSizeErr;
    // The taps, normalised to sum 1, kept in the caller's buffer.
    double* taps = tapsIn(buffer, roi, kernelSize);
    const int r = kernelSize / 2;
    double total = 0;
    // Stores each tap and adds it to the total in one go. With 3 taps and sigma 1 they are 0.607,
    // 1 and 0.607, and the division below makes them about 0.274, 0.452 and 0.274.
    for (int i = 0; i < kernelSize; ++i)
        total += taps[i] = std::exp(-double(i - r) * (i - r) / (2.0 * sigma * sigma));
    for (int i = 0; i < kernelSize; ++i)
        taps[i] /= total;
    // The same taps serve both directions. They lie behind the rows in the buffer, so the row pass
    // does not overwrite them while they are in use.
    separableBorder(src, srcStep, dst, dstStep, roi, taps, kernelSize, taps, kernelSize, type, value, buffer);
    return ippStsNoErr;
}

// Needs size - 1 - anchor readable pixels to the left of the region and anchor pixels to the
// right.
IppStatus ippiFilterRow_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi,
                               const Ipp32s* kernel, int size, int anchor, int divisor)
{
    return filter1D(src, srcStep, dst, dstStep, roi, kernel, size, anchor, divisor, true);
}

IppStatus ippiFilterRow_16s_C1R(const Ipp16s* src, int srcStep, Ipp16s* dst, int dstStep, IppiSize roi,
                                const Ipp32s* kernel, int size, int anchor, int divisor)
{
    return filter1D(src, srcStep, dst, dstStep, roi, kernel, size, anchor, divisor, true);
}

// The same filter turned by a quarter: the extra pixels it needs lie above and below the region.
IppStatus ippiFilterColumn_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi,
                                  const Ipp32s* kernel, int size, int anchor, int divisor)
{
    return filter1D(src, srcStep, dst, dstStep, roi, kernel, size, anchor, divisor, false);
}

IppStatus ippiFilterColumn_16s_C1R(const Ipp16s* src, int srcStep, Ipp16s* dst, int dstStep, IppiSize roi,
                                   const Ipp32s* kernel, int size, int anchor, int divisor)
{
    return filter1D(src, srcStep, dst, dstStep, roi, kernel, size, anchor, divisor, false);
}

// Reads a frame of one pixel around the region for the 3 x 3 mask and two for 5 x 5.
IppStatus ippiFilterSobelHoriz_8u16s_C1R(const Ipp8u* src, int srcStep, Ipp16s* dst, int dstStep, IppiSize roi,
                                         IppiMaskSize mask)
{
    return sobel8u(src, srcStep, dst, dstStep, roi, mask, true);
}

IppStatus ippiFilterSobelVert_8u16s_C1R(const Ipp8u* src, int srcStep, Ipp16s* dst, int dstStep, IppiSize roi,
                                        IppiMaskSize mask)
{
    return sobel8u(src, srcStep, dst, dstStep, roi, mask, false);
}

IppStatus ippiFilterSobelHorizGetBufferSize_32f_C1R(IppiSize roi, IppiMaskSize mask, int* size)
{
    return sobelBufferSize(roi, mask, size);
}

IppStatus ippiFilterSobelVertGetBufferSize_32f_C1R(IppiSize roi, IppiMaskSize mask, int* size)
{
    return sobelBufferSize(roi, mask, size);
}

// Unlike the 8u form it reads no pixels outside the region; the border type and value supply them.
IppStatus ippiFilterSobelHorizBorder_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi,
                                             IppiMaskSize mask, IppiBorderType type, Ipp32f value, Ipp8u* buffer)
{
    return sobelBorder(src, srcStep, dst, dstStep, roi, mask, type, value, buffer, true);
}

IppStatus ippiFilterSobelVertBorder_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi,
                                            IppiMaskSize mask, IppiBorderType type, Ipp32f value, Ipp8u* buffer)
{
    return sobelBorder(src, srcStep, dst, dstStep, roi, mask, type, value, buffer, false);
}

IppStatus ippiFilterBilateralGetBufSize_8u_C1R(IppiFilterBilateralType filter, IppiSize maxRoi, IppiSize maxKernel,
                                               int* size)
{
    if (!size)
        return ippStsNullPtrErr;
    if (filter != ippiFilterBilateralGauss && filter != ippiFilterBilateralGaussFast)
        return ippStsBadArgErr;
    // The limit of 1048576 cells keeps the weights to 4 MiB, so the total fits an int. The region
    // is only validated and does not affect the size.
    if (maxRoi.width <= 0 || maxRoi.height <= 0 || maxKernel.width <= 0 || maxKernel.height <= 0 ||
        int64_t(maxKernel.width) * maxKernel.height > (1 << 20))
        return ippStsSizeErr;
    *size = int(sizeof(FilterBilateralState) + sizeof(float) * size_t(maxKernel.width) * size_t(maxKernel.height));
    return ippStsNoErr;
}

// Writes the header and then kernel.width * kernel.height floats behind it, so the block must have
// been sized for at least that many cells. Both filter types are accepted and lead to the same
// tables.
IppStatus ippiFilterBilateralInit_8u_C1R(IppiFilterBilateralType filter, IppiSize kernel, Ipp32f valSquareSigma,
                                         Ipp32f posSquareSigma, int stepInKernel, IppiFilterBilateralSpec* state)
{
    if (!state)
        return ippStsNullPtrErr;
    if (filter != ippiFilterBilateralGauss && filter != ippiFilterBilateralGaussFast)
        return ippStsBadArgErr;
    if (kernel.width <= 0 || kernel.height <= 0 || int64_t(kernel.width) * kernel.height > (1 << 20))
        return ippStsSizeErr;
    // The sigmas arrive already squared. Written this way, the test also refuses NaN, and a step
    // below 1 would keep the filter's loops from advancing.
    if (!(valSquareSigma > 0.0f) || !(posSquareSigma > 0.0f) || stepInKernel < 1)
        return ippStsBadArgErr;
    state->magic = kBilateralMagic;
    state->width = kernel.width;
    state->height = kernel.height;
    state->stepInKernel = stepInKernel;
    // A table spares an exponential for each pair of pixels. With a squared sigma of 100, a
    // difference of 10 weighs exp(-0.5), about 0.61, and equal pixels weigh 1.
    for (int v = 0; v < 256; ++v)
        state->value[v] = float(std::exp(-double(v) * v / (2.0 * valSquareSigma)));
    // Must match the anchor used by the filter. With an even width of 4 the centre is cell 2, with
    // two cells before it and one after.
    const int cx = kernel.width / 2, cy = kernel.height / 2;
    for (int j = 0; j < kernel.height; ++j)
        for (int i = 0; i < kernel.width; ++i) {
            const double d2 = double(i - cx) * (i - cx) + double(j - cy) * (j - cy);
            positions(state)[j * kernel.width + i] = float(std::exp(-d2 / (2.0 * posSquareSigma)));
        }
    return ippStsNoErr;
}

IppStatus ippiFilterBilateral_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi,
                                     IppiSize kernel, IppiFilterBilateralSpec* state)
{
    if (!state)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    // Tested before any other field of the state is read.
    if (state->magic != kBilateralMagic)
        return ippStsContextMatchErr;
    // The spatial weights are indexed by the kernel width, so another size would pair pixels with
    // the wrong weights.
    if (kernel.width != state->width || kernel.height != state->height)
        return ippStsSizeErr;
    const int step = state->stepInKernel;
    forWindows(src, srcStep, dst, dstStep, roi, {kernel.width / 2, kernel.height / 2}, [&](const Ipp8u* o) {
        // o is the window's top left cell, so the pixel being filtered is found half a kernel
        // further in.
        const int centre = row(o, srcStep, kernel.height / 2)[kernel.width / 2];
        double sum = 0, weights = 0;
        // Counting starts at the kernel's first row and column: with a width of 5 and a step of 2,
        // columns 0, 2 and 4 take part.
        for (int j = 0; j < kernel.height; j += step) {
            const Ipp8u* s = row(o, srcStep, j);
            for (int i = 0; i < kernel.width; i += step) {
                // The difference of two bytes is at most 255 in size, so it stays inside the value
                // table. Pixels that are far away or very different in value get a small weight,
                // which is what preserves edges.
                const double w = double(positions(state)[j * kernel.width + i]) * state->value[std::abs(s[i] - centre)];
                sum += w * s[i];
                weights += w;
            }
        }
        // Neither table is normalised, so the sum is divided by the weights actually used.
        return saturateRound<Ipp8u>(sum / weights);
    });
    return ippStsNoErr;
}

IppStatus ippiConvFull_32f_C1R(const Ipp32f* a, int aStep, IppiSize aSize, const Ipp32f* b, int bStep, IppiSize bSize,
                               Ipp32f* dst, int dstStep)
{
    if (!a || !b || !dst)
        return ippStsNullPtrErr;
    // Both inputs must have a size before the output size can be worked out from them.
    if (aSize.width <= 0 || aSize.height <= 0 || bSize.width <= 0 || bSize.height <= 0)
        return ippStsSizeErr;
    // Every position where the two images overlap at all yields a sample: widths 5 and 3 give 7.
    const IppiSize out{aSize.width + bSize.width - 1, aSize.height + bSize.height - 1};
    if (const IppStatus s = check(out, {plane(a, aStep, aSize), plane(b, bStep, bSize), plane(dst, dstStep, out)}))
        return s;
    forRows(out, [&](int y) {
        Ipp32f* d = row(dst, dstStep, y);
        for (int x = 0; x < out.width; ++x) {
            double sum = 0;
            // Limits j so that both row j of a and row y - j of b exist. With heights 5 and 3, the
            // last output row y = 6 leaves just j = 4. The columns are limited in the same way, so
            // nothing outside either image is read.
            const int j0 = std::max(0, y - bSize.height + 1), j1 = std::min(aSize.height - 1, y);
            const int i0 = std::max(0, x - bSize.width + 1), i1 = std::min(aSize.width - 1, x);
            for (int j = j0; j <= j1; ++j) {
                const Ipp32f* pa = row(a, aStep, j);
                const Ipp32f* pb = row(b, bStep, y - j);
                // a is walked forwards and b backwards, which makes this a convolution and not a
                // correlation. dst must not overlap a or b, as both are read for many output
                // pixels.
                for (int i = i0; i <= i1; ++i)
                    sum += double(pa[i]) * pb[x - i];
            }
            d[x] = Ipp32f(sum);
        }
    });
    return ippStsNoErr;
}

IppStatus ippiDilate_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, const Ipp8u* mask,
                            IppiSize maskSize, IppiPoint anchor)
{
    return morphology<true>(src, srcStep, dst, dstStep, roi, mask, maskSize, anchor);
}

IppStatus ippiErode_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, const Ipp8u* mask,
                           IppiSize maskSize, IppiPoint anchor)
{
    return morphology<false>(src, srcStep, dst, dstStep, roi, mask, maskSize, anchor);
}

// Can write over its own source because morphology3x3 takes a copy first. The one-pixel frame
// around the region is read but not changed.
IppStatus ippiDilate3x3_8u_C1IR(Ipp8u* p, int step, IppiSize roi) { return morphology3x3<true>(p, step, p, step, roi); }

IppStatus ippiErode3x3_8u_C1IR(Ipp8u* p, int step, IppiSize roi) { return morphology3x3<false>(p, step, p, step, roi); }

// Reads src directly, without the copy the in-place form makes, so dst must be a separate image.
// The one-pixel frame around the source region must be readable.
IppStatus ippiErode3x3_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    const Ipp8u ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    return morphology<false>(src, srcStep, dst, dstStep, roi, ones, {3, 3}, {1, 1});
}
}
