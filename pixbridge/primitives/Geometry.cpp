/*
 * Scales images and builds Gaussian pyramid levels, computing each written destination pixel
 * directly from the source. For a resize, the C entry points reach one template that validates its
 * arguments and clips the source region. It then has mapAxis build one table of source indices and
 * weights per axis, and combines them row by row as a separable filter. The two pyramid functions
 * skip those tables and apply the 5 x 5 kernel in place at every pixel. Nothing is kept between
 * calls, and a scratch buffer passed in is tested for null but not read.
 */
#include "pixbridge/primitives/Geometry.h"

#include "pixbridge/primitives/Kernel.h"

#include <vector>

using namespace pixbridge;

namespace {

// Where one axis of the destination reads the source: for every output
// index `taps` source indices and weights.
struct AxisMap {
    // Output k of the axis owns entries k * taps up to (k + 1) * taps in both index and weight, so
    // the two vectors must keep the same length and order.
    int taps = 0;
    std::vector<int> index;
    // Apart from rounding, the weights of one output add up to 1 in every mode, which keeps a flat
    // source area at its own value after scaling.
    std::vector<double> weight;
    // One flag per output, not per tap. It is filled in every mode, but resize looks at it only
    // when asked to leave outside pixels alone.
    std::vector<char> inside;  // the pixel centre maps inside the source
};

// Taps per output pixel; super-sampling covers at most the whole source
// extent n plus the two edges the parts beyond it fall to.
int tapCount(int interpolation, double factor, int n)
{
    // Each count must match what the same case in mapAxis writes, since the tables are sized from
    // it. The super-sampling case relies on factor being at most 1, which resize has checked. With
    // factor 0.4 a destination pixel spans 2.5 source pixels, which can touch 3 + 1 = 4 of them,
    // so 4 + 2 = 6 taps are reserved when n is at least 4.
    switch (interpolation) {
    case IPPI_INTER_NN: return 1;
    case IPPI_INTER_LINEAR: return 2;
    case IPPI_INTER_CUBIC:
    case IPPI_INTER_CUBIC2P_BSPLINE:
    case IPPI_INTER_CUBIC2P_CATMULLROM:
    case IPPI_INTER_CUBIC2P_B05C03: return 4;
    case IPPI_INTER_LANCZOS: return 6;
    case IPPI_INTER_SUPER: return int(std::min(std::ceil(1.0 / factor) + 1, double(n))) + 2;
    default: return 0;
    }
}

// The Mitchell-Netravali family of cubic kernels.
double cubic(double x, double b, double c)
{
    // The kernel is symmetric, so only the distance counts. With b = 0 and c = 0.5, distance 0.5
    // gives 0.5625 and distance 1.5 gives -0.0625; a point halfway between two pixels thus gets 2
    // * 0.5625 - 2 * 0.0625 = 1 in total. The negative weights mean a result can overshoot the
    // source range.
    x = std::fabs(x);
    if (x < 1)
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
    if (x < 2)
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x + (8 * b + 24 * c)) / 6;
    return 0;
}

double lanczos3(double x)
{
    // The general formula would divide zero by zero here; 1 is its limit.
    if (x == 0)
        return 1;
    if (std::fabs(x) >= 3)
        return 0;
    const double pi = 3.14159265358979323846;
    return 3 * std::sin(pi * x) * std::sin(pi * x / 3) / (pi * pi * x * x);
}

// Output pixels [first, first + count) of an axis over source pixels
// [lo, lo + n).
AxisMap mapAxis(int first, int count, double factor, double shift, int lo, int n, int interpolation)
{
    // The mapping is destination = source * factor + shift, solved here for the source. Indices
    // and weights start as lo and 0, so a tap left unused still names a valid pixel and adds
    // nothing.
    AxisMap m;
    m.taps = tapCount(interpolation, factor, n);
    m.index.assign(size_t(count) * m.taps, lo);
    m.weight.assign(size_t(count) * m.taps, 0.0);
    m.inside.assign(size_t(count), 0);
    // Every index is held inside the clipped source region, not just inside the image, so pixels
    // next to the region never leak into the result.
    const auto clampIndex = [&](int i) { return std::clamp(i, lo, lo + n - 1); };
    for (int k = 0; k < count; ++k) {
        const double u = (first + k + 0.5 - shift) / factor;  // continuous source position
        // The range is half open. With lo = 0, n = 4, factor 2 and shift 3, output 2 maps to -0.25
        // and is outside, outputs 3 to 10 map to 0.25 up to 3.75 and are inside, and output 11
        // maps to 4.25 and is outside.
        m.inside[size_t(k)] = u >= lo && u < lo + n;
        const double c = u - 0.5;  // in pixel-centre coordinates
        int* idx = &m.index[size_t(k) * m.taps];
        double* w = &m.weight[size_t(k) * m.taps];
        // floor is needed because a plain cast rounds towards zero and would pick the wrong
        // neighbour left of the first centre. With factor 2, shift 0 and lo = 0, output 0 has u =
        // 0.25 and c = -0.25, so i0 is -1. The linear case then weighs pixel -1, clamped to 0, by
        // 0.25 and pixel 0 by 0.75.
        const int i0 = int(std::floor(c));
        switch (interpolation) {
        case IPPI_INTER_NN:
            idx[0] = clampIndex(int(std::floor(u)));
            w[0] = 1;
            break;
        case IPPI_INTER_LINEAR:
            idx[0] = clampIndex(i0);
            idx[1] = clampIndex(i0 + 1);
            w[1] = c - i0;
            w[0] = 1 - w[1];
            break;
        case IPPI_INTER_SUPER: {
            // The source span the destination pixel covers, by overlap; the
            // parts beyond the source fall to its edge pixels.
            const double a = (first + k - shift) / factor, b = (first + k + 1 - shift) / factor;
            // Counts the taps used so far. The edge parts take their slots first and the loop over
            // whole pixels continues behind them, which is why tapCount reserves two extra.
            int t = 0;
            if (a < lo) {
                idx[t] = lo;
                w[t++] = (std::min(b, double(lo)) - a) * factor;
            }
            if (b > lo + n) {
                idx[t] = lo + n - 1;
                w[t++] = (b - std::max(a, double(lo + n))) * factor;
            }
            // Multiplying each overlap by factor turns source lengths into shares of the
            // destination pixel. With factor 0.4 and shift 0, output 1 covers 2.5 to 5: pixel 2
            // gets 0.5 * 0.4 = 0.2, and pixels 3 and 4 get 0.4 each. If the span lies wholly
            // outside the source, the loop does not run and one edge pixel carries the full
            // weight.
            const double from = std::max(std::floor(a), double(lo)), to = std::min(b, double(lo + n));
            for (double i = from; i < to && t < m.taps; ++i, ++t) {
                idx[t] = int(i);
                w[t] = (std::min(b, i + 1.0) - std::max(a, i)) * factor;
            }
            break;
        }
        case IPPI_INTER_LANCZOS: {
            // Sampled Lanczos weights do not add up to exactly 1, so they are divided by their
            // total; otherwise flat areas would show a faint ripple. The six taps run from i0 - 2
            // to i0 + 3, the full reach of the kernel.
            double total = 0;
            for (int t = 0; t < 6; ++t) {
                idx[t] = clampIndex(i0 - 2 + t);
                total += w[t] = lanczos3(c - (i0 - 2 + t));
            }
            for (int t = 0; t < 6; ++t)
                w[t] /= total;
            break;
        }
        default: {
            const double b = interpolation == IPPI_INTER_CUBIC2P_BSPLINE ? 1.0
                             : interpolation == IPPI_INTER_CUBIC2P_B05C03 ? 0.5
                                                                          : 0.0;
            const double cc = interpolation == IPPI_INTER_CUBIC2P_BSPLINE ? 0.0
                              : interpolation == IPPI_INTER_CUBIC2P_B05C03 ? 0.3
                                                                           : 0.5;
            // No normalising is needed, as this family adds up to 1 over the four taps for any b
            // and cc. IPPI_INTER_CUBIC and the Catmull-Rom mode both arrive here with b = 0 and cc
            // = 0.5 and give the same result.
            for (int t = 0; t < 4; ++t) {
                idx[t] = clampIndex(i0 - 1 + t);
                w[t] = cubic(c - (i0 - 1 + t), b, cc);
            }
        }
        }
    }
    return m;
}

bool knownInterpolation(int interpolation)
{
    // Keep this list in step with tapCount: a mode accepted here but missing there would get zero
    // taps, while mapAxis would still write through its table pointers.
    switch (interpolation) {
    case IPPI_INTER_NN:
    case IPPI_INTER_LINEAR:
    case IPPI_INTER_CUBIC:
    case IPPI_INTER_CUBIC2P_BSPLINE:
    case IPPI_INTER_CUBIC2P_CATMULLROM:
    case IPPI_INTER_CUBIC2P_B05C03:
    case IPPI_INTER_SUPER:
    case IPPI_INTER_LANCZOS: return true;
    default: return false;
    }
}

// The common resize: checks, then every destination pixel straight from
// the source taps of its row and column.
template <int Channels, class T>
IppStatus resize(const T* src, IppiSize srcSize, int srcStep, IppiRect srcRoi, T* dst, int dstStep, IppiRect dstRoi,
                 double xFactor, double yFactor, double xShift, double yShift, int interpolation, bool onlyInside)
{
    if (!src || !dst)
        return ippStsNullPtrErr;
    if (srcSize.width <= 0 || srcSize.height <= 0 || srcRoi.width <= 0 || srcRoi.height <= 0 || dstRoi.width <= 0 ||
        dstRoi.height <= 0 || dstRoi.x < 0 || dstRoi.y < 0)
        return ippStsSizeErr;
    // Computed in 64 bits so that a large width cannot overflow. The destination step must reach
    // the right end of dstRoi, because dst points at the image origin, not at the region.
    if (srcStep < int64_t(srcSize.width) * Channels * int64_t(sizeof(T)) ||
        dstStep < (int64_t(dstRoi.x) + dstRoi.width) * Channels * int64_t(sizeof(T)))
        return ippStsStepErr;
    // Written as a negated comparison so that NaN is refused along with zero and negative factors.
    if (!(xFactor > 0) || !(yFactor > 0))
        return ippStsResizeFactorErr;
    if (!knownInterpolation(interpolation) || (interpolation == IPPI_INTER_SUPER && (xFactor > 1 || yFactor > 1)))
        return ippStsInterpolationErr;
    // Clips the source region to the image. From here on the region is [x0, x1) by [y0, y1), and
    // the tables read nothing beyond it.
    const int x0 = std::max(srcRoi.x, 0), y0 = std::max(srcRoi.y, 0);
    const int x1 = int(std::min<int64_t>(int64_t(srcRoi.x) + srcRoi.width, srcSize.width));
    const int y1 = int(std::min<int64_t>(int64_t(srcRoi.y) + srcRoi.height, srcSize.height));
    if (x1 <= x0 || y1 <= y0)
        return ippStsWrongIntersectROI;
    return guarded([&] {
        // Both tables are complete before the first row starts and are only read afterwards.
        // Starting at dstRoi.x and dstRoi.y keeps the shifts relative to the destination origin,
        // so an image resized in several regions lines up at the seams.
        const AxisMap mx = mapAxis(dstRoi.x, dstRoi.width, xFactor, xShift, x0, x1 - x0, interpolation);
        const AxisMap my = mapAxis(dstRoi.y, dstRoi.height, yFactor, yShift, y0, y1 - y0, interpolation);
        forRows({dstRoi.width, dstRoi.height}, [&](int y) {
            // Ends this row only. Skipped rows and pixels keep whatever the destination held
            // before.
            if (onlyInside && !my.inside[size_t(y)])
                return;
            T* d = row(dst, dstStep, dstRoi.y + y) + size_t(dstRoi.x) * Channels;
            const int* iy = &my.index[size_t(y) * my.taps];
            const double* wy = &my.weight[size_t(y) * my.taps];
            for (int x = 0; x < dstRoi.width; ++x) {
                if (onlyInside && !mx.inside[size_t(x)])
                    continue;
                const int* ix = &mx.index[size_t(x) * mx.taps];
                const double* wx = &mx.weight[size_t(x) * mx.taps];
                double sum[Channels] = {};
                for (int ty = 0; ty < my.taps; ++ty) {
                    // Skips unused taps, such as the spare ones of super-sampling, and saves a
                    // whole pass across the row.
                    if (wy[ty] == 0)
                        continue;
                    const T* s = row(src, srcStep, iy[ty]);
                    double across[Channels] = {};
                    for (int tx = 0; tx < mx.taps; ++tx)
                        for (int c = 0; c < Channels; ++c)
                            across[c] += wx[tx] * double(s[ix[tx] * Channels + c]);
                    for (int c = 0; c < Channels; ++c)
                        sum[c] += wy[ty] * across[c];
                }
                // Sums stay in double through both directions and are converted once here, so
                // rounding errors do not build up. Integer types are rounded and saturated, which
                // the overshoot of the cubic and Lanczos kernels requires; floating-point results
                // keep the overshoot.
                for (int c = 0; c < Channels; ++c) {
                    if constexpr (std::is_floating_point_v<T>)
                        d[x * Channels + c] = T(sum[c]);
                    else
                        d[x * Channels + c] = saturateRound<T>(sum[c]);
                }
            }
        });
        return IppStatus(ippStsNoErr);
    });
}

template <int Channels, class T>
IppStatus resizeLegacy(const T* src, IppiSize srcSize, int srcStep, IppiRect srcRoi, T* dst, int dstStep,
                       IppiSize dstSize, double xFactor, double yFactor, int interpolation)
{
    // The destination's origin is the source region's.
    return resize<Channels>(src, srcSize, srcStep, srcRoi, dst, dstStep, {0, 0, dstSize.width, dstSize.height},
                            xFactor, yFactor, -srcRoi.x * xFactor, -srcRoi.y * yFactor, interpolation, false);
}

// ---- Pyramids

constexpr double kPyramid[5] = {1, 4, 6, 4, 1};

IppStatus pyramidBufferSize(int width, IppDataType type, int channels, int* size)
{
    // The product is formed in 64 bits and compared before it is narrowed to int. A width of 640
    // with 3 channels gives 640 * 2 * 3 * 5 * 8 = 153600 bytes. On an error the output is left
    // unset.
    if (!size)
        return ippStsNullPtrErr;
    if (width <= 0)
        return ippStsSizeErr;
    if ((type != ipp8u && type != ipp16u && type != ipp16s && type != ipp32f) || (channels != 1 && channels != 3))
        return ippStsBadArgErr;
    // Five smoothed rows of the widest level.
    const int64_t bytes = int64_t(width) * 2 * channels * 5 * int64_t(sizeof(double));
    if (bytes > INT32_MAX)
        return ippStsSizeErr;
    *size = int(bytes);
    return ippStsNoErr;
}

}  // namespace

extern "C" {

IppStatus ippiResize_8u_C1R(const Ipp8u* src, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* dst, int dstStep,
                            IppiSize dstSize, double xFactor, double yFactor, int interpolation)
{
    return resizeLegacy<1>(src, srcSize, srcStep, srcRoi, dst, dstStep, dstSize, xFactor, yFactor, interpolation);
}

IppStatus ippiResize_8u_C3R(const Ipp8u* src, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* dst, int dstStep,
                            IppiSize dstSize, double xFactor, double yFactor, int interpolation)
{
    return resizeLegacy<3>(src, srcSize, srcStep, srcRoi, dst, dstStep, dstSize, xFactor, yFactor, interpolation);
}

IppStatus ippiResize_32f_C1R(const Ipp32f* src, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp32f* dst,
                             int dstStep, IppiSize dstSize, double xFactor, double yFactor, int interpolation)
{
    return resizeLegacy<1>(src, srcSize, srcStep, srcRoi, dst, dstStep, dstSize, xFactor, yFactor, interpolation);
}

IppStatus ippiResizeGetBufSize(IppiRect srcRoi, IppiRect dstRoi, int nChannel, int interpolation, int* size)
{
    // The size reported is small but never zero, for example 24 bytes for 3 channels, so a caller
    // that allocates it has a pointer to hand to the ResizeSqrPixel functions, which refuse null.
    if (!size)
        return ippStsNullPtrErr;
    if (srcRoi.width <= 0 || srcRoi.height <= 0 || dstRoi.width <= 0 || dstRoi.height <= 0)
        return ippStsSizeErr;
    if (nChannel != 1 && nChannel != 3 && nChannel != 4)
        return ippStsBadArgErr;
    if (!knownInterpolation(interpolation))
        return ippStsInterpolationErr;
    // The resize needs no scratch memory; the kit's callers still pass one.
    *size = nChannel * int(sizeof(double));
    return ippStsNoErr;
}

IppStatus ippiResizeSqrPixel_32f_C1R(const Ipp32f* src, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp32f* dst,
                                     int dstStep, IppiRect dstRoi, double xFactor, double yFactor, double xShift,
                                     double yShift, int interpolation, Ipp8u* buffer)
{
    // The pointer serves only for this test. Unlike ippiResize, this form passes true for
    // onlyInside, so destination pixels whose centre falls outside the source region stay
    // untouched.
    if (!buffer)
        return ippStsNullPtrErr;
    return resize<1>(src, srcSize, srcStep, srcRoi, dst, dstStep, dstRoi, xFactor, yFactor, xShift, yShift,
                     interpolation, true);
}

IppStatus ippiResizeSqrPixel_8u_C3R(const Ipp8u* src, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* dst,
                                    int dstStep, IppiRect dstRoi, double xFactor, double yFactor, double xShift,
                                    double yShift, int interpolation, Ipp8u* buffer)
{
    if (!buffer)
        return ippStsNullPtrErr;
    return resize<3>(src, srcSize, srcStep, srcRoi, dst, dstStep, dstRoi, xFactor, yFactor, xShift, yShift,
                     interpolation, true);
}

IppStatus ippiPyrDownGetBufSize_Gauss5x5(int width, IppDataType type, int channels, int* size)
{
    return pyramidBufferSize(width, type, channels, size);
}

IppStatus ippiPyrUpGetBufSize_Gauss5x5(int width, IppDataType type, int channels, int* size)
{
    return pyramidBufferSize(width, type, channels, size);
}

IppStatus ippiPyrDown_Gauss5x5_32f_C3R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi,
                                       Ipp8u* buffer)
{
    if (!buffer)
        return ippStsNullPtrErr;
    // Odd sizes round up: a width of 5 gives 3 outputs, centred on source pixels 0, 2 and 4.
    const IppiSize out{(roi.width + 1) / 2, (roi.height + 1) / 2};
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi, 3), plane(dst, dstStep, out, 3)}))
        return s;
    forRows(out, [&](int y) {
        Ipp32f* d = row(dst, dstStep, y);
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int j = 0; j < 5; ++j) {
                    // The kernel is centred on source pixel (2x, 2y); reflectIndex brings taps
                    // that fall off the image back into it. The weights add up to 16 per axis,
                    // hence the division by 256 below.
                    const Ipp32f* s = row(src, srcStep, reflectIndex(2 * y + j - 2, roi.height));
                    for (int i = 0; i < 5; ++i)
                        sum += kPyramid[j] * kPyramid[i] * s[reflectIndex(2 * x + i - 2, roi.width) * 3 + c];
                }
                d[x * 3 + c] = Ipp32f(sum / 256);
            }
    });
    return ippStsNoErr;
}

IppStatus ippiPyrUp_Gauss5x5_32f_C3R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi,
                                     Ipp8u* buffer)
{
    if (!buffer)
        return ippStsNullPtrErr;
    // Must come before the sizes are doubled, which would otherwise overflow int.
    if (roi.width > INT32_MAX / 2 || roi.height > INT32_MAX / 2)
        return ippStsSizeErr;
    const IppiSize out{roi.width * 2, roi.height * 2};
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi, 3), plane(dst, dstStep, out, 3)}))
        return s;
    // Only even positions of the upsampled image hold source pixels: the
    // taps that land on them are those of matching parity.
    const int w2 = 2 * roi.width, h2 = 2 * roi.height;
    forRows(out, [&](int y) {
        Ipp32f* d = row(dst, dstStep, y);
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int j = 0; j < 5; ++j) {
                    // Reflection works on the doubled image, before the parity test, because
                    // parity is what decides whether a position holds a source pixel.
                    const int uy = reflectIndex(y + j - 2, h2);
                    if (uy % 2)
                        continue;
                    const Ipp32f* s = row(src, srcStep, uy / 2);
                    for (int i = 0; i < 5; ++i) {
                        const int ux = reflectIndex(x + i - 2, w2);
                        if (ux % 2 == 0)
                            sum += kPyramid[j] * kPyramid[i] * s[(ux / 2) * 3 + c];
                    }
                }
                // The factor 4 makes up for the empty positions. Away from the edges, an even
                // position meets weights 1 + 6 + 1 = 8 and an odd one 4 + 4 = 8, half of 16 on
                // each axis. That leaves 64 of 256, and 64 * 4 / 256 = 1 keeps the brightness.
                d[x * 3 + c] = Ipp32f(sum * 4 / 256);
            }
    });
    return ippStsNoErr;
}
}
