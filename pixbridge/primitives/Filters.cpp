#include "pixbridge/primitives/Filters.h"

#include "pixbridge/primitives/Kernel.h"

#include <cstring>
#include <vector>

using namespace pixbridge;

namespace {

// ---- Argument checks

IppStatus checkMask(IppiSize mask, IppiPoint anchor)
{
    if (mask.width <= 0 || mask.height <= 0)
        return ippStsMaskSizeErr;
    if (anchor.x < 0 || anchor.y < 0 || anchor.x >= mask.width || anchor.y >= mask.height)
        return ippStsAnchorErr;
    return ippStsNoErr;
}

// Side of a fixed mask, 0 when the kit has no such square mask.
int squareSide(IppiMaskSize mask)
{
    return mask == ippMskSize3x3 ? 3 : mask == ippMskSize5x5 ? 5 : 0;
}

bool knownBorder(IppiBorderType type) { return type >= ippBorderConst && type <= ippBorderMirrorR; }

// ---- Neighbourhood loops

// dst(x, y) = f(window) where window(i, j) reads src(x - ax + i, y - ay + j)
// straight from the caller's memory around the region.
template <class S, class D, class F>
void forWindows(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi, IppiPoint anchor, F f)
{
    forRows(roi, [&](int y) {
        D* d = row(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) {
            const S* origin = row(src, srcStep, y - anchor.y) + (x - anchor.x);
            d[x] = f(origin);
        }
    });
}

// A copy of the source region with `pad` pixels on every side made up as the
// border type says; rows of width + 2 pad.
template <class T>
struct Padded {
    std::vector<T> pixels;
    int stride = 0;
    const T* at(int x, int y) const { return pixels.data() + size_t(y) * stride + x; }
};

// Index in [0, n) for a coordinate outside it, or -1 for the constant.
int borderIndex(int i, int n, IppiBorderType type)
{
    if (i >= 0 && i < n)
        return i;
    switch (type) {
    case ippBorderRepl: return i < 0 ? 0 : n - 1;
    case ippBorderWrap: return ((i % n) + n) % n;
    case ippBorderMirror: return reflectIndex(i, n);
    case ippBorderMirrorR: {
        // Reflected about the edge itself: the edge pixel repeats.
        const int period = 2 * n;
        const int k = ((i % period) + period) % period;
        return k < n ? k : period - 1 - k;
    }
    default: return -1;
    }
}

template <class T>
void padInto(Padded<T>& out, const T* src, int step, IppiSize roi, int pad, IppiBorderType type, T value)
{
    out.stride = roi.width + 2 * pad;
    out.pixels.resize(size_t(out.stride) * size_t(roi.height + 2 * pad));
    for (int y = -pad; y < roi.height + pad; ++y) {
        const int sy = borderIndex(y, roi.height, type);
        T* d = out.pixels.data() + size_t(y + pad) * out.stride;
        for (int x = -pad; x < roi.width + pad; ++x) {
            const int sx = borderIndex(x, roi.width, type);
            d[x + pad] = sy < 0 || sx < 0 ? value : row(src, step, sy)[sx];
        }
    }
}

// ---- Separable float filters with a border, through the caller's buffer

// Bytes a separable pass needs: the row-filtered rows with their halo.
int64_t separableBytes(IppiSize roi, int taps)
{
    return int64_t(roi.width) * (int64_t(roi.height) + taps - 1) * int64_t(sizeof(Ipp32f));
}

// dst = columns(colTaps) of rows(rowTaps) of the bordered source; taps are
// correlation weights centred on the pixel. The buffer holds the row pass.
IppStatus separableBorder(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi,
                          const std::vector<double>& rowTaps, const std::vector<double>& colTaps,
                          IppiBorderType type, Ipp32f value, Ipp8u* buffer)
{
    const int rx = int(rowTaps.size()) / 2, ry = int(colTaps.size()) / 2;
    const int pad = std::max(rx, ry);
    Padded<Ipp32f> in;
    padInto(in, src, srcStep, roi, pad, type, value);
    auto* rows = reinterpret_cast<Ipp32f*>(buffer);
    const int h = roi.height + 2 * ry;
    IppiSize rowRoi{roi.width, h};
    forRows(rowRoi, [&](int j) {
        const Ipp32f* s = in.at(pad - rx, j + pad - ry);
        Ipp32f* d = rows + size_t(j) * roi.width;
        for (int x = 0; x < roi.width; ++x) {
            double sum = 0;
            for (size_t i = 0; i < rowTaps.size(); ++i)
                sum += rowTaps[i] * s[x + int(i)];
            d[x] = Ipp32f(sum);
        }
    });
    forRows(roi, [&](int y) {
        Ipp32f* d = row(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) {
            double sum = 0;
            for (size_t j = 0; j < colTaps.size(); ++j)
                sum += colTaps[j] * rows[(size_t(y) + j) * roi.width + x];
            d[x] = Ipp32f(sum);
        }
    });
    return ippStsNoErr;
}

std::vector<double> gaussTaps(int size, double sigma)
{
    std::vector<double> taps(static_cast<size_t>(size));
    const int r = size / 2;
    double total = 0;
    for (int i = 0; i < size; ++i)
        total += taps[size_t(i)] = std::exp(-double((i - r) * (i - r)) / (2 * sigma * sigma));
    for (double& t : taps)
        t /= total;
    return taps;
}

// Sobel's smoothing and derivative taps as correlation weights; the
// derivative is "after minus before" along its axis.
std::vector<double> sobelSmooth(int side) { return side == 3 ? std::vector<double>{1, 2, 1} : std::vector<double>{1, 4, 6, 4, 1}; }
std::vector<double> sobelDerivative(int side)
{
    return side == 3 ? std::vector<double>{-1, 0, 1} : std::vector<double>{-1, -2, 0, 2, 1};
}
std::vector<double> negated(std::vector<double> taps)
{
    for (double& t : taps)
        t = -t;
    return taps;
}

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
    if (horizontal)  // below minus above
        return separableBorder(src, srcStep, dst, dstStep, roi, sobelSmooth(side), sobelDerivative(side), type, value,
                               buffer);
    // left minus right
    return separableBorder(src, srcStep, dst, dstStep, roi, negated(sobelDerivative(side)), sobelSmooth(side), type,
                           value, buffer);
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
    const std::vector<double> smooth = sobelSmooth(side);
    const std::vector<double> deriv = horizontal ? sobelDerivative(side) : negated(sobelDerivative(side));
    const std::vector<double>& wx = horizontal ? smooth : deriv;
    const std::vector<double>& wy = horizontal ? deriv : smooth;
    int weights[25];
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            weights[j * side + i] = int(wy[size_t(j)] * wx[size_t(i)]);
    const int r = side / 2;
    forWindows(src, srcStep, dst, dstStep, roi, {r, r}, [&](const Ipp8u* o) {
        int sum = 0;
        for (int j = 0; j < side; ++j) {
            const Ipp8u* s = row(o, srcStep, j);
            for (int i = 0; i < side; ++i)
                sum += weights[j * side + i] * s[i];
        }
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
    if (mask.width <= 0 || mask.height <= 0 || mask.width % 2 == 0 || mask.height % 2 == 0)
        return ippStsMaskSizeErr;
    if (const IppStatus s = checkMask(mask, anchor))
        return s;
    const size_t n = size_t(mask.width) * size_t(mask.height);
    forRows(roi, [&](int y) {
        std::vector<T> window(n);
        T* d = row(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) {
            size_t k = 0;
            for (int j = 0; j < mask.height; ++j) {
                const T* s = row(src, srcStep, y - anchor.y + j) + (x - anchor.x);
                for (int i = 0; i < mask.width; ++i)
                    window[k++] = s[i];
            }
            std::nth_element(window.begin(), window.begin() + ptrdiff_t(n / 2), window.end());
            d[x] = window[n / 2];
        }
    });
    return ippStsNoErr;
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
    std::vector<IppiPoint> on;
    for (int j = 0; j < maskSize.height; ++j)
        for (int i = 0; i < maskSize.width; ++i)
            if (mask[j * maskSize.width + i])
                on.push_back({i, j});
    if (on.empty())
        return ippStsZeroMaskValuesErr;
    forWindows(src, srcStep, dst, dstStep, roi, anchor, [&](const Ipp8u* o) {
        Ipp8u best = Greater ? 0 : 255;
        for (const IppiPoint& p : on) {
            const Ipp8u v = row(o, srcStep, p.y)[p.x];
            best = Greater ? std::max(best, v) : std::min(best, v);
        }
        return best;
    });
    return ippStsNoErr;
}

// A copy of the region with a one-pixel frame read from around it, so that
// a 3 x 3 filter can write the region in place.
template <bool Greater>
IppStatus morphology3x3(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    const int stride = roi.width + 2;
    std::vector<Ipp8u> copy(size_t(stride) * size_t(roi.height + 2));
    for (int y = -1; y <= roi.height; ++y)
        std::memcpy(copy.data() + size_t(y + 1) * stride, row(src, srcStep, y) - 1, size_t(stride));
    const Ipp8u ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    return morphology<Greater>(copy.data() + stride + 1, stride, dst, dstStep, roi, ones, {3, 3}, {1, 1});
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
    if (divisor == 0)
        return ippStsDivisorErr;
    // dst(x) = sum_i kernel[i] src(x + anchor - i): the window starts at
    // x + anchor - (size - 1).
    const IppiPoint origin = alongRows ? IppiPoint{size - 1 - anchor, 0} : IppiPoint{0, size - 1 - anchor};
    forWindows(src, srcStep, dst, dstStep, roi, origin, [&](const T* o) {
        int64_t sum = 0;
        for (int k = 0; k < size; ++k) {
            const T v = alongRows ? o[k] : row(o, srcStep, k)[0];
            sum += int64_t(kernel[size - 1 - k]) * v;
        }
        return saturateRound<T>(double(sum) / divisor);
    });
    return ippStsNoErr;
}

template <class T>
IppStatus box(T* p, int step, IppiSize roi, IppiSize mask, IppiPoint anchor)
{
    if (const IppStatus s = check(roi, {plane(p, step, roi)}))
        return s;
    if (const IppStatus s = checkMask(mask, anchor))
        return s;
    // The source with its halo, copied before the region is overwritten.
    const int stride = roi.width + mask.width - 1;
    const int rows = roi.height + mask.height - 1;
    std::vector<T> copy(size_t(stride) * size_t(rows));
    for (int y = 0; y < rows; ++y)
        std::memcpy(copy.data() + size_t(y) * stride, row(p, step, y - anchor.y) - anchor.x, size_t(stride) * sizeof(T));
    const double area = double(mask.width) * mask.height;
    const int cstep = stride * int(sizeof(T));
    forWindows(copy.data() + size_t(anchor.y) * stride + anchor.x, cstep, p, step, roi, anchor, [&](const T* o) {
        double sum = 0;
        for (int j = 0; j < mask.height; ++j) {
            const T* s = row(o, cstep, j);
            for (int i = 0; i < mask.width; ++i)
                sum += s[i];
        }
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
constexpr int kGauss3[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};

}  // namespace

struct FilterBilateralSpec {
    uint32_t magic;
    int width, height, stepInKernel;
    float value[256];  // weight of a value difference 0..255
};

namespace {
constexpr uint32_t kBilateralMagic = 0x42494c54;
// The width x height spatial weights follow the spec's header.
float* positions(FilterBilateralSpec* spec) { return reinterpret_cast<float*>(spec + 1); }
}

extern "C" {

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
    const int divisor = side == 3 ? 16 : 571;
    const int* weights = side == 3 ? &kGauss3[0][0] : &kGauss5[0][0];
    forWindows(src, srcStep, dst, dstStep, roi, {r, r}, [&](const Ipp8u* o) {
        int sum = 0;
        for (int j = 0; j < side; ++j) {
            const Ipp8u* s = row(o, srcStep, j);
            for (int i = 0; i < side; ++i)
                sum += weights[j * side + i] * s[i];
        }
        return Ipp8u((sum + divisor / 2) / divisor);
    });
    return ippStsNoErr;
}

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
    if (kernelSize < 3 || kernelSize % 2 == 0 || !(sigma > 0.0f))
        return ippStsBadArgErr;
    if (!knownBorder(type))
        return ippStsBorderErr;
    const std::vector<double> taps = gaussTaps(kernelSize, sigma);
    return separableBorder(src, srcStep, dst, dstStep, roi, taps, taps, type, value, buffer);
}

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
    if (maxRoi.width <= 0 || maxRoi.height <= 0 || maxKernel.width <= 0 || maxKernel.height <= 0 ||
        int64_t(maxKernel.width) * maxKernel.height > (1 << 20))
        return ippStsSizeErr;
    *size = int(sizeof(FilterBilateralSpec) + sizeof(float) * size_t(maxKernel.width) * size_t(maxKernel.height));
    return ippStsNoErr;
}

IppStatus ippiFilterBilateralInit_8u_C1R(IppiFilterBilateralType filter, IppiSize kernel, Ipp32f valSquareSigma,
                                         Ipp32f posSquareSigma, int stepInKernel, IppiFilterBilateralSpec* spec)
{
    if (!spec)
        return ippStsNullPtrErr;
    if (filter != ippiFilterBilateralGauss && filter != ippiFilterBilateralGaussFast)
        return ippStsBadArgErr;
    if (kernel.width <= 0 || kernel.height <= 0 || int64_t(kernel.width) * kernel.height > (1 << 20))
        return ippStsSizeErr;
    if (!(valSquareSigma > 0.0f) || !(posSquareSigma > 0.0f) || stepInKernel < 1)
        return ippStsBadArgErr;
    spec->magic = kBilateralMagic;
    spec->width = kernel.width;
    spec->height = kernel.height;
    spec->stepInKernel = stepInKernel;
    for (int v = 0; v < 256; ++v)
        spec->value[v] = float(std::exp(-double(v) * v / (2.0 * valSquareSigma)));
    const int cx = kernel.width / 2, cy = kernel.height / 2;
    for (int j = 0; j < kernel.height; ++j)
        for (int i = 0; i < kernel.width; ++i) {
            const double d2 = double(i - cx) * (i - cx) + double(j - cy) * (j - cy);
            positions(spec)[j * kernel.width + i] = float(std::exp(-d2 / (2.0 * posSquareSigma)));
        }
    return ippStsNoErr;
}

IppStatus ippiFilterBilateral_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi,
                                     IppiSize kernel, IppiFilterBilateralSpec* spec)
{
    if (!spec)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    if (spec->magic != kBilateralMagic)
        return ippStsContextMatchErr;
    if (kernel.width != spec->width || kernel.height != spec->height)
        return ippStsSizeErr;
    const int step = spec->stepInKernel;
    forWindows(src, srcStep, dst, dstStep, roi, {kernel.width / 2, kernel.height / 2}, [&](const Ipp8u* o) {
        const int centre = row(o, srcStep, kernel.height / 2)[kernel.width / 2];
        double sum = 0, weights = 0;
        for (int j = 0; j < kernel.height; j += step) {
            const Ipp8u* s = row(o, srcStep, j);
            for (int i = 0; i < kernel.width; i += step) {
                const double w = double(positions(spec)[j * kernel.width + i]) * spec->value[std::abs(s[i] - centre)];
                sum += w * s[i];
                weights += w;
            }
        }
        return saturateRound<Ipp8u>(sum / weights);
    });
    return ippStsNoErr;
}

IppStatus ippiConvFull_32f_C1R(const Ipp32f* a, int aStep, IppiSize aSize, const Ipp32f* b, int bStep, IppiSize bSize,
                               Ipp32f* dst, int dstStep)
{
    if (!a || !b || !dst)
        return ippStsNullPtrErr;
    if (aSize.width <= 0 || aSize.height <= 0 || bSize.width <= 0 || bSize.height <= 0)
        return ippStsSizeErr;
    const IppiSize out{aSize.width + bSize.width - 1, aSize.height + bSize.height - 1};
    if (const IppStatus s = check(out, {plane(a, aStep, aSize), plane(b, bStep, bSize), plane(dst, dstStep, out)}))
        return s;
    forRows(out, [&](int y) {
        Ipp32f* d = row(dst, dstStep, y);
        for (int x = 0; x < out.width; ++x) {
            double sum = 0;
            const int j0 = std::max(0, y - bSize.height + 1), j1 = std::min(aSize.height - 1, y);
            const int i0 = std::max(0, x - bSize.width + 1), i1 = std::min(aSize.width - 1, x);
            for (int j = j0; j <= j1; ++j) {
                const Ipp32f* pa = row(a, aStep, j);
                const Ipp32f* pb = row(b, bStep, y - j);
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

IppStatus ippiDilate3x3_8u_C1IR(Ipp8u* p, int step, IppiSize roi) { return morphology3x3<true>(p, step, p, step, roi); }

IppStatus ippiErode3x3_8u_C1IR(Ipp8u* p, int step, IppiSize roi) { return morphology3x3<false>(p, step, p, step, roi); }

IppStatus ippiErode3x3_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    const Ipp8u ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    return morphology<false>(src, srcStep, dst, dstStep, roi, ones, {3, 3}, {1, 1});
}
}
