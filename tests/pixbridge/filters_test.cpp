// Neighbourhood filters against plain loops: the plain forms read the
// image around the region, so the region here sits `kM` pixels inside a
// larger image whose frame holds real pixels.
#include "Images.h"

#include "pixbridge/primitives/Filters.h"

#include <algorithm>
#include <vector>

namespace filters_test {

namespace {

// The four-tap kernels with anchor 0 or 3 reach three pixels before or past the region and so use
// the whole frame. A filter with a longer reach needs a larger kM.
constexpr int kM = 3;             // frame around the region
// Width and height differ, so code that mixes them up does not pass by luck. A framed image
// measures 15 x 13.
constexpr int W = 9, H = 7;       // the region

// The returned image covers region and frame, and the frame gets sample values just like the
// region, so a filter that ignores its surroundings or replaces them gives other results. The seed
// is handed to sample unchanged.
template <class T>
Image<T> framed(int seed)
{
    Image<T> img(W + 2 * kM, H + 2 * kM);
    img.fill([&](int x, int y, int c) { return sample<T>(x, y, c, seed); });
    return img;
}

// Pixel (x, y) of the region, offsets allowed into the frame.
template <class T>
T around(const Image<T>& img, int x, int y)
{
    // Valid coordinates run from -kM to W + kM - 1 across and from -kM to H + kM - 1 down;
    // around(img, -3, 0) reads img.at(0, 3).
    return img.at(x + kM, y + kM);
}

// Gives the address of region pixel (0, 0). It has to be passed together with the step of the
// whole image, so that a filter can go to neighbours at negative offsets and still land on frame
// pixels.
template <class T>
T* regionOf(Image<T>& img)
{
    return &img.at(kM, kM);
}

}  // namespace

// Compares the in-place box filter with a direct mean over the anchored mask, and also walks the
// frame to see that nothing outside the region was written.
TEST(Filters, BoxIsTheMeanUnderTheAnchoredMaskInPlace)
{
    // The mask covers x - anchor.x to x - anchor.x + width - 1, and likewise in y. {4, 2} with
    // anchor (0, 1) spans x to x + 3 and y - 1 to y; {1, 4} with anchor (0, 3) spans y - 3 to y.
    // Both reach exactly to the edge of the frame.
    for (const auto& [mask, anchor] : {std::pair{IppiSize{3, 3}, IppiPoint{1, 1}}, std::pair{IppiSize{4, 2}, IppiPoint{0, 1}},
                                        std::pair{IppiSize{1, 4}, IppiPoint{0, 3}}}) {
        Image<Ipp16u> u = framed<Ipp16u>(1);
        Image<Ipp32f> f = framed<Ipp32f>(2);
        // The filter overwrites its own input, so the originals are kept for the reference. They
        // also pin down that each mean is taken over original pixels and not over neighbours
        // already averaged.
        const Image<Ipp16u> u0 = u;
        const Image<Ipp32f> f0 = f;
        ASSERT_EQ(ippiFilterBox_16u_C1IR(regionOf(u), u.step, {W, H}, mask, anchor), ippStsNoErr);
        ASSERT_EQ(ippiFilterBox_32f_C1IR(regionOf(f), f.step, {W, H}, mask, anchor), ippStsNoErr);
        // The loop runs over the frame as well, hence the negative start.
        for (int y = -kM; y < H + kM; ++y)
            for (int x = -kM; x < W + kM; ++x) {
                if (x < 0 || y < 0 || x >= W || y >= H) {  // the frame stays
                    ASSERT_EQ(around(u, x, y), around(u0, x, y));
                    continue;
                }
                double su = 0, sf = 0;
                for (int j = 0; j < mask.height; ++j)
                    for (int i = 0; i < mask.width; ++i) {
                        su += around(u0, x - anchor.x + i, y - anchor.y + j);
                        sf += around(f0, x - anchor.x + i, y - anchor.y + j);
                    }
                const double n = mask.width * mask.height;
                // nearbyint follows the current rounding mode, by default to the nearest with ties
                // to even. Under the 4 x 2 mask a sum of 20 gives 20 / 8 = 2.5 and so 2, while 28
                // gives 3.5 and so 4. Rounding halves up would fail on the first.
                ASSERT_EQ(around(u, x, y), Ipp16u(std::nearbyint(su / n))) << x << "," << y;
                // The float result may differ by accumulated rounding, so it gets a tolerance
                // where the integer form must match exactly.
                ASSERT_NEAR(around(f, x, y), sf / n, 1e-3) << x << "," << y;
            }
    }
    Ipp32f p[4] = {};
    EXPECT_EQ(ippiFilterBox_32f_C1IR(p, 8, {1, 1}, {0, 3}, {0, 0}), ippStsMaskSizeErr);
    // Anchors count from 0, so in a mask 3 wide the last valid x is 2.
    EXPECT_EQ(ippiFilterBox_32f_C1IR(p, 8, {1, 1}, {3, 3}, {3, 0}), ippStsAnchorErr);
}

// Checks median and maximum by collecting every pixel under the mask. These forms write to a
// separate image that has the region's size and no frame, so results are read with at and sources
// with around.
TEST(Filters, MedianOfOddMasksAndMaximum)
{
    for (const auto& [mask, anchor] : {std::pair{IppiSize{3, 3}, IppiPoint{1, 1}}, std::pair{IppiSize{5, 3}, IppiPoint{0, 2}},
                                        std::pair{IppiSize{1, 5}, IppiPoint{0, 2}}}) {
        const Image<Ipp8u> s8 = framed<Ipp8u>(3);
        const Image<Ipp16u> s16 = framed<Ipp16u>(4);
        const Image<Ipp32f> s32 = framed<Ipp32f>(5);
        Image<Ipp8u> d8(W, H);
        Image<Ipp16u> d16(W, H);
        Image<Ipp32f> dmax(W, H);
        ASSERT_EQ(ippiFilterMedian_8u_C1R(s8.ptr(kM, kM), s8.step, d8.data(), d8.step, {W, H}, mask, anchor), 0);
        ASSERT_EQ(ippiFilterMedian_16u_C1R(s16.ptr(kM, kM), s16.step, d16.data(), d16.step, {W, H}, mask, anchor), 0);
        ASSERT_EQ(ippiFilterMax_32f_C1R(s32.ptr(kM, kM), s32.step, dmax.data(), dmax.step, {W, H}, mask, anchor), 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                std::vector<int> a, b;
                float top = -1e30f;
                for (int j = 0; j < mask.height; ++j)
                    for (int i = 0; i < mask.width; ++i) {
                        a.push_back(around(s8, x - anchor.x + i, y - anchor.y + j));
                        b.push_back(around(s16, x - anchor.x + i, y - anchor.y + j));
                        top = std::max(top, around(s32, x - anchor.x + i, y - anchor.y + j));
                    }
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                // With odd sides the number of cells is odd too and there is one true middle:
                // index 4 of 9 for 3 x 3, index 2 of 5 for 1 x 5. No averaging of two middle
                // values arises.
                ASSERT_EQ(d8.at(x, y), a[a.size() / 2]);
                ASSERT_EQ(d16.at(x, y), b[b.size() / 2]);
                ASSERT_EQ(dmax.at(x, y), top);
            }
        EXPECT_TRUE(d8.guardsIntact() && d16.guardsIntact() && dmax.guardsIntact());
    }
    Ipp8u s[25] = {}, d[25];
    // s + 6 with a step of 5 is pixel (1, 1) of a 5 x 5 image. The mask width of 2 is even and so
    // has no middle cell, which makes it a mask size error.
    EXPECT_EQ(ippiFilterMedian_8u_C1R(s + 6, 5, d, 5, {1, 1}, {2, 3}, {0, 0}), ippStsMaskSizeErr);
    // The anchor's x is fine; its y of 3 lies below the last mask row, 2.
    EXPECT_EQ(ippiFilterMedian_8u_C1R(s + 6, 5, d, 5, {1, 1}, {3, 3}, {1, 3}), ippStsAnchorErr);
    EXPECT_EQ(ippiFilterMedian_8u_C1R(nullptr, 5, d, 5, {1, 1}, {3, 3}, {1, 1}), ippStsNullPtrErr);
    // A mask whose cells an int cannot count is refused before anything is made.
    EXPECT_EQ(ippiFilterMedian_8u_C1R(s + 6, 5, d, 5, {1, 1}, {65537, 65537}, {1, 1}), ippStsMaskSizeErr);
}

// Recomputes each pixel from integer weight tables and demands the exact same byte, so weights,
// divisor and rounding are all fixed by this test.
TEST(Filters, FixedGaussiansUseTheDocumentedKernels)
{
    // The weights add up to 16, the divisor used below.
    const int k3[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    // The rows add up to 30, 128, 255, 128 and 30, together 571, which is the divisor for this
    // size. A changed weight needs a changed divisor, or flat areas would shift in brightness.
    const int k5[5][5] = {{2, 7, 12, 7, 2}, {7, 31, 52, 31, 7}, {12, 52, 127, 52, 12}, {7, 31, 52, 31, 7}, {2, 7, 12, 7, 2}};
    const Image<Ipp8u> s = framed<Ipp8u>(6);
    for (IppiMaskSize mask : {ippMskSize3x3, ippMskSize5x5}) {
        Image<Ipp8u> d(W, H);
        ASSERT_EQ(ippiFilterGauss_8u_C1R(s.ptr(kM, kM), s.step, d.data(), d.step, {W, H}, mask), 0);
        const int r = mask == ippMskSize3x3 ? 1 : 2;
        const int div = r == 1 ? 16 : 571;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int sum = 0;
                for (int j = -r; j <= r; ++j)
                    for (int i = -r; i <= r; ++i)
                        sum += (r == 1 ? k3[j + 1][i + 1] : k5[j + 2][i + 2]) * around(s, x + i, y + j);
                // Adding half the divisor before the integer division rounds to nearest, with
                // halves going up: for divisor 16, a sum of 24 gives (24 + 8) / 16 = 2. With 571,
                // an odd number, an exact half cannot occur.
                ASSERT_EQ(d.at(x, y), (sum + div / 2) / div) << x << "," << y;
            }
        EXPECT_TRUE(d.guardsIntact());
    }
    Ipp8u d = 0;
    // A mask constant that exists in the enum can still be refused, since it is not one this
    // filter supports.
    EXPECT_EQ(ippiFilterGauss_8u_C1R(s.ptr(kM, kM), s.step, &d, 1, {1, 1}, ippMskSize1x3), ippStsMaskSizeErr);
}

namespace {

// The reference border: index of a coordinate outside [0, n).
int borderRef(int i, int n, IppiBorderType type)
{
    // Coordinates inside the image are returned as they are, so the border type matters only
    // beyond the edges.
    if (i >= 0 && i < n)
        return i;
    switch (type) {
    case ippBorderRepl: return std::clamp(i, 0, n - 1);
    // Reflects about the edge pixel without repeating it: for n = 9, -1 becomes 1 and 9 becomes 7.
    // A single reflection is enough, because the radius of at most 3 stays below the smaller side,
    // 7.
    case ippBorderMirror: return i < 0 ? -i : 2 * (n - 1) - i;
    // Reflects about the outer side of the edge pixel, which is therefore repeated: for n = 9, -1
    // becomes 0 and 9 becomes 8.
    case ippBorderMirrorR: return i < 0 ? -i - 1 : 2 * n - 1 - i;
    // Adding n first keeps the left operand from being negative, as % would then give a negative
    // result. For n = 9, -1 becomes 8 and 9 becomes 0. This holds down to i = -n.
    case ippBorderWrap: return (i + n) % n;
    // No source pixel exists for a constant border; correlate takes -1 as the sign to use the
    // given value.
    default: return -1;
    }
}

// Separable correlation over the region with a border.
Image<Ipp32f> correlate(const Image<Ipp32f>& s, const std::vector<double>& wx, const std::vector<double>& wy,
                        IppiBorderType type, float value)
{
    Image<Ipp32f> out(s.width, s.height);
    // Both tap lists need odd lengths, so that the radius on each side is half the length rounded
    // down: 5 taps give radius 2.
    const int rx = int(wx.size()) / 2, ry = int(wy.size()) / 2;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            double sum = 0;
            for (int j = -ry; j <= ry; ++j)
                for (int i = -rx; i <= rx; ++i) {
                    const int sx = borderRef(x + i, s.width, type), sy = borderRef(y + j, s.height, type);
                    // One coordinate outside is enough to make the pixel a border pixel, so
                    // corners and sides are treated alike.
                    const double v = sx < 0 || sy < 0 ? value : s.at(sx, sy);
                    // The taps are not reversed: wx[0] weighs the leftmost neighbour and wy[0] the
                    // topmost. That makes this a correlation, and the sign of the derivative taps
                    // passed in depends on it.
                    sum += wx[size_t(i + rx)] * wy[size_t(j + ry)] * v;
                }
            out.at(x, y) = Ipp32f(sum);
        }
    return out;
}

}  // namespace

// Runs each border type through the Gauss and both Sobel filters. Every filter follows the same
// sequence: ask for the buffer size, allocate exactly that many bytes, filter, then compare with
// correlate, which needs no buffer.
TEST(Filters, GaussAndSobelWithBordersThroughTheirBuffers)
{
    Image<Ipp32f> s(W, H);
    s.fill([](int x, int y, int c) { return sample<Ipp32f>(x, y, c, 7); });
    for (IppiBorderType type : {ippBorderConst, ippBorderRepl, ippBorderMirror, ippBorderMirrorR, ippBorderWrap}) {
        for (int size : {3, 5, 7}) {
            const double sigma = 1.3;
            std::vector<double> taps;
            double total = 0;
            // Distances are measured from the middle tap, so i - size / 2 runs from -2 to 2 for
            // size 5.
            for (int i = 0; i < size; ++i)
                taps.push_back(std::exp(-double((i - size / 2) * (i - size / 2)) / (2 * sigma * sigma)));
            for (double t : taps)
                total += t;
            // Scaling the taps to a sum of 1 keeps flat areas at their value. For size 3 the raw
            // taps 0.744, 1, 0.744 add up to 2.488 and become 0.299, 0.402, 0.299.
            for (double& t : taps)
                t /= total;
            int bytes = 0;
            ASSERT_EQ(ippiFilterGaussGetBufferSize_32f_C1R({W, H}, size, &bytes), 0);
            // The buffer has just the size the query reported, so the query's answer itself is put
            // to use and not some generous guess.
            std::vector<Ipp8u> buffer(static_cast<size_t>(bytes));
            Image<Ipp32f> d(W, H);
            // The 5.0 is passed with every border type, but the reference uses it only for
            // ippBorderConst.
            ASSERT_EQ(ippiFilterGaussBorder_32f_C1R(s.data(), s.step, d.data(), d.step, {W, H}, size, Ipp32f(sigma), type,
                                                    5.0f, buffer.data()),
                      0);
            const Image<Ipp32f> ref = correlate(s, taps, taps, type, 5.0f);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    ASSERT_NEAR(d.at(x, y), ref.at(x, y), 1e-3) << type << " " << size;
            EXPECT_TRUE(d.guardsIntact());
        }
        for (IppiMaskSize mask : {ippMskSize3x3, ippMskSize5x5}) {
            const bool three = mask == ippMskSize3x3;
            const std::vector<double> smooth = three ? std::vector<double>{1, 2, 1} : std::vector<double>{1, 4, 6, 4, 1};
            // Used as correlation taps, these give the pixels after the centre minus those before
            // it, that is below minus above when applied down the columns.
            const std::vector<double> after = three ? std::vector<double>{-1, 0, 1} : std::vector<double>{-1, -2, 0, 2, 1};
            // The vertical-edge filter has the opposite sense, left minus right, so its taps are
            // the negated ones.
            std::vector<double> before = after;
            for (double& t : before)
                t = -t;
            int hb = 0, vb = 0;
            ASSERT_EQ(ippiFilterSobelHorizGetBufferSize_32f_C1R({W, H}, mask, &hb), 0);
            ASSERT_EQ(ippiFilterSobelVertGetBufferSize_32f_C1R({W, H}, mask, &vb), 0);
            std::vector<Ipp8u> bh(static_cast<size_t>(hb)), bv(static_cast<size_t>(vb));
            Image<Ipp32f> dh(W, H), dv(W, H);
            ASSERT_EQ(ippiFilterSobelHorizBorder_32f_C1R(s.data(), s.step, dh.data(), dh.step, {W, H}, mask, type, -2.0f,
                                                         bh.data()),
                      0);
            ASSERT_EQ(ippiFilterSobelVertBorder_32f_C1R(s.data(), s.step, dv.data(), dv.step, {W, H}, mask, type, -2.0f,
                                                        bv.data()),
                      0);
            // The first list runs along x and the second along y. The horizontal form smooths
            // along x and differentiates along y; the vertical form on the next line does the
            // reverse.
            const Image<Ipp32f> rh = correlate(s, smooth, after, type, -2.0f);
            const Image<Ipp32f> rv = correlate(s, before, smooth, type, -2.0f);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    // The tolerance is wider than for Gauss because the Sobel weights are not
                    // scaled to 1. In the 5 x 5 case their absolute values add up to 16 * 6 = 96,
                    // which magnifies rounding differences.
                    ASSERT_NEAR(dh.at(x, y), rh.at(x, y), 1e-2);
                    ASSERT_NEAR(dv.at(x, y), rv.at(x, y), 1e-2);
                }
        }
    }
    std::vector<Ipp8u> buffer(4096);
    Image<Ipp32f> d(W, H);
    // An even kernel size has no centre tap and is a bad argument.
    EXPECT_EQ(ippiFilterGaussBorder_32f_C1R(s.data(), s.step, d.data(), d.step, {W, H}, 4, 1.0f, ippBorderRepl, 0,
                                            buffer.data()),
              ippStsBadArgErr);
    // Sigma stands in the denominator of the exponent, so 0 has no meaning and is refused.
    EXPECT_EQ(ippiFilterGaussBorder_32f_C1R(s.data(), s.step, d.data(), d.step, {W, H}, 3, 0.0f, ippBorderRepl, 0,
                                            buffer.data()),
              ippStsBadArgErr);
    EXPECT_EQ(ippiFilterGaussBorder_32f_C1R(s.data(), s.step, d.data(), d.step, {W, H}, 3, 1.0f, IppiBorderType(9), 0,
                                            buffer.data()),
              ippStsBorderErr);
    // The work buffer is required, and a missing one is reported like any other null pointer.
    EXPECT_EQ(ippiFilterSobelVertBorder_32f_C1R(s.data(), s.step, d.data(), d.step, {W, H}, ippMskSize3x3,
                                                ippBorderRepl, 0, nullptr),
              ippStsNullPtrErr);
    // A kernel no buffer could hold is refused by both the size query and the filter.
    int bytes = 0;
    // The value is odd, so it is not turned away for being even. Its size in 4-byte taps is 2^32 +
    // 4 bytes, which would shrink to a harmless looking 4 in 32-bit arithmetic.
    const int huge = (1 << 30) + 1;
    EXPECT_EQ(ippiFilterGaussGetBufferSize_32f_C1R({1, 1}, huge, &bytes), ippStsSizeErr);
    EXPECT_EQ(ippiFilterGaussBorder_32f_C1R(s.data(), s.step, d.data(), d.step, {1, 1}, huge, 1.0f, ippBorderRepl, 0,
                                            buffer.data()),
              ippStsSizeErr);
}

// Uses two plain step images to fix the signs and the strength of both filters by hand-computed
// numbers, without going through correlate.
TEST(Filters, SobelSignsOnStepEdges)
{
    // Dark left half, bright right half; then dark top, bright bottom.
    Image<Ipp8u> vertical(W + 2 * kM, H + 2 * kM), horizontal(W + 2 * kM, H + 2 * kM);
    // Image column 7 is region column 4, the first bright one. In the other image row 6 is region
    // row 3, so region row 2 is the last dark row.
    vertical.fill([](int x, int, int) { return x < 7 ? 10 : 200; });
    horizontal.fill([](int, int y, int) { return y < 6 ? 10 : 200; });
    for (IppiMaskSize mask : {ippMskSize3x3, ippMskSize5x5}) {
        Image<Ipp16s> vh(W, H), vv(W, H), hh(W, H), hv(W, H);
        ASSERT_EQ(ippiFilterSobelHoriz_8u16s_C1R(regionOf(vertical), vertical.step, vh.data(), vh.step, {W, H}, mask), 0);
        ASSERT_EQ(ippiFilterSobelVert_8u16s_C1R(regionOf(vertical), vertical.step, vv.data(), vv.step, {W, H}, mask), 0);
        ASSERT_EQ(ippiFilterSobelHoriz_8u16s_C1R(regionOf(horizontal), horizontal.step, hh.data(), hh.step, {W, H}, mask),
                  0);
        ASSERT_EQ(ippiFilterSobelVert_8u16s_C1R(regionOf(horizontal), horizontal.step, hv.data(), hv.step, {W, H}, mask),
                  0);
        // For 3 x 3 the smoothing taps add up to 4 and one derivative tap crosses the edge. For 5
        // x 5 they add up to 16, and the taps 2 and 1 both cross it. The step of 190 thus yields
        // 760 or 9120, both within the signed 16-bit range.
        const int gain = mask == ippMskSize3x3 ? 4 : 16 * 3;  // smoothing sum times the derivative's reach
        // The edge lies between image columns 6 and 7, region columns 3 and 4.
        EXPECT_EQ(vv.at(3, 2), -190 * gain) << mask;  // left minus right
        // From region column 0 even the larger mask sees no further than column 2, which is still
        // dark, so the result is 0 for both sizes.
        EXPECT_EQ(vv.at(0, 2), mask == ippMskSize3x3 ? 0 : 0);
        // All rows of this image are equal, so the difference between rows vanishes even right at
        // the edge.
        EXPECT_EQ(vh.at(3, 2), 0);
        EXPECT_EQ(hh.at(2, 2), 190 * gain) << mask;  // below minus above
        EXPECT_EQ(hv.at(2, 2), 0);
    }
}

// Checks the one-dimensional filters as true convolutions: the kernel is applied in reverse order,
// shifted by the anchor, and the sum is divided at the end.
TEST(Filters, RowAndColumnConvolveWithAnchorAndDivisor)
{
    // The coefficients are not symmetric, so applying them in the wrong direction changes the
    // result.
    const Ipp32s kernel[4] = {1, -2, 3, 5};
    const Image<Ipp8u> s8 = framed<Ipp8u>(8);
    const Image<Ipp16s> s16 = framed<Ipp16s>(9);
    for (int anchor : {0, 1, 3}) {
        // The negative divisor flips the sign of the result, which for the 8-bit forms also brings
        // in sums that would otherwise be negative.
        for (int divisor : {1, 3, -4}) {
            Image<Ipp8u> r8(W, H), c8(W, H);
            Image<Ipp16s> r16(W, H), c16(W, H);
            ASSERT_EQ(ippiFilterRow_8u_C1R(s8.ptr(kM, kM), s8.step, r8.data(), r8.step, {W, H}, kernel, 4, anchor, divisor), 0);
            ASSERT_EQ(ippiFilterColumn_8u_C1R(s8.ptr(kM, kM), s8.step, c8.data(), c8.step, {W, H}, kernel, 4, anchor, divisor),
                      0);
            ASSERT_EQ(ippiFilterRow_16s_C1R(s16.ptr(kM, kM), s16.step, r16.data(), r16.step, {W, H}, kernel, 4, anchor,
                                            divisor),
                      0);
            ASSERT_EQ(ippiFilterColumn_16s_C1R(s16.ptr(kM, kM), s16.step, c16.data(), c16.step, {W, H}, kernel, 4, anchor,
                                               divisor),
                      0);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    double a = 0, b = 0, c = 0, d = 0;
                    for (int i = 0; i < 4; ++i) {
                        // kernel[0] weighs the pixel at x + anchor and later coefficients go to
                        // the left. With anchor 1 the kernel covers x + 1 down to x - 2; with
                        // anchor 3 it covers x + 3 down to x.
                        a += kernel[i] * around(s8, x + anchor - i, y);
                        b += kernel[i] * around(s8, x, y + anchor - i);
                        c += kernel[i] * around(s16, x + anchor - i, y);
                        d += kernel[i] * around(s16, x, y + anchor - i);
                    }
                    // The division is done in double, so scaledReference gets the quotient with
                    // its fraction. An integer division here would cut it off before any rounding.
                    ASSERT_EQ(r8.at(x, y), scaledReference<Ipp8u>(a / divisor, 0));
                    ASSERT_EQ(c8.at(x, y), scaledReference<Ipp8u>(b / divisor, 0));
                    ASSERT_EQ(r16.at(x, y), scaledReference<Ipp16s>(c / divisor, 0));
                    ASSERT_EQ(c16.at(x, y), scaledReference<Ipp16s>(d / divisor, 0));
                }
        }
    }
    Ipp8u d = 0;
    EXPECT_EQ(ippiFilterRow_8u_C1R(s8.ptr(kM, kM), s8.step, &d, 1, {1, 1}, kernel, 4, 0, 0), ippStsDivisorErr);
    // The kernel has 4 coefficients, so the last valid anchor is 3.
    EXPECT_EQ(ippiFilterRow_8u_C1R(s8.ptr(kM, kM), s8.step, &d, 1, {1, 1}, kernel, 4, 4, 1), ippStsAnchorErr);
    EXPECT_EQ(ippiFilterColumn_16s_C1R(s16.ptr(kM, kM), s16.step, nullptr, 2, {1, 1}, kernel, 4, 0, 1), ippStsNullPtrErr);
}

// Follows the order the filter needs: query the state size, allocate it, initialise it, then
// filter with the same mask size. The reference weighs each neighbour by its distance and by its
// difference in value.
TEST(Filters, BilateralWeighsDistanceAndValue)
{
    const Image<Ipp8u> s = framed<Ipp8u>(10);
    int bytes = 0;
    ASSERT_EQ(ippiFilterBilateralGetBufSize_8u_C1R(ippiFilterBilateralGauss, {W, H}, {5, 5}, &bytes), 0);
    std::vector<Ipp8u> stateBytes(static_cast<size_t>(bytes));
    // The state lives inside stateBytes and this pointer merely views it, so the vector must
    // neither be resized nor destroyed while the state is in use. Each later Init writes the state
    // anew in the same memory.
    auto* state = reinterpret_cast<IppiFilterBilateralSpec*>(stateBytes.data());
    for (int stepIn : {1, 2}) {
        // Both parameters are squared widths: 400 for values and 4 for distances. The reference
        // divides by twice these, 800 and 8.
        ASSERT_EQ(ippiFilterBilateralInit_8u_C1R(ippiFilterBilateralGauss, {5, 5}, 400.0f, 4.0f, stepIn, state), 0);
        Image<Ipp8u> d(W, H);
        ASSERT_EQ(ippiFilterBilateral_8u_C1R(s.ptr(kM, kM), s.step, d.data(), d.step, {W, H}, {5, 5}, state), 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                double sum = 0, weights = 0;
                const int centre = around(s, x, y);
                for (int j = -2; j <= 2; j += 1)
                    for (int i = -2; i <= 2; i += 1) {
                        // Offsets are counted from the mask's corner. With stepIn 2 only -2, 0 and
                        // 2 remain in each direction, 9 of the 25 cells, and the centre is among
                        // them.
                        if ((j + 2) % stepIn || (i + 2) % stepIn)
                            continue;
                        const int v = around(s, x + i, y + j);
                        // A direct neighbour whose value differs by 20 gets exp(-1/8) *
                        // exp(-400/800), about 0.88 * 0.61 = 0.54. The centre gets weight 1, so
                        // the division by weights below cannot be by zero.
                        const double w = std::exp(-(i * i + j * j) / 8.0) * std::exp(-double(v - centre) * (v - centre) / 800.0);
                        sum += w * v;
                        weights += w;
                    }
                // Rounding to a whole byte accounts for up to 0.5; the remaining 0.01 is room for
                // inexact weights.
                ASSERT_NEAR(d.at(x, y), sum / weights, 0.51) << x << "," << y;
            }
    }
    // A step edge keeps its sides: far-apart values hardly mix.
    Image<Ipp8u> edge(W + 2 * kM, H + 2 * kM);
    edge.fill([](int x, int, int) { return x < 7 ? 20 : 220; });
    // With a squared value width of 100, a difference of 200 is weighted by exp(-40000 / 200) =
    // exp(-200). That is far too little to move a byte, so the two sides must come out exactly.
    ASSERT_EQ(ippiFilterBilateralInit_8u_C1R(ippiFilterBilateralGauss, {5, 5}, 100.0f, 9.0f, 1, state), 0);
    Image<Ipp8u> d(W, H);
    ASSERT_EQ(ippiFilterBilateral_8u_C1R(regionOf(edge), edge.step, d.data(), d.step, {W, H}, {5, 5}, state), 0);
    // Region columns 3 and 4 are image columns 6 and 7, the last dark and the first bright one.
    EXPECT_EQ(d.at(3, 3), 20);
    EXPECT_EQ(d.at(4, 3), 220);
    // The state was initialised for 5 x 5, and the mask size passed to the filter has to agree
    // with it.
    EXPECT_EQ(ippiFilterBilateral_8u_C1R(regionOf(edge), edge.step, d.data(), d.step, {W, H}, {3, 3}, state), ippStsSizeErr);
    EXPECT_EQ(ippiFilterBilateralInit_8u_C1R(ippiFilterBilateralGauss, {5, 5}, 0.0f, 9.0f, 1, state), ippStsBadArgErr);
    // Memory of the right size but without a run of Init must be recognised as no valid state.
    std::vector<Ipp8u> junk(size_t(bytes), 0);
    EXPECT_EQ(ippiFilterBilateral_8u_C1R(regionOf(edge), edge.step, d.data(), d.step, {W, H}, {5, 5},
                                         reinterpret_cast<IppiFilterBilateralSpec*>(junk.data())),
              ippStsContextMatchErr);
}

// Compares the full convolution with a double loop over the first image that skips the places
// where the second has no pixel.
TEST(Filters, FullConvolutionSizeAndValues)
{
    Image<Ipp32f> a(4, 3), b(2, 5);
    a.fill([](int x, int y, int) { return Ipp32f(x + 2 * y + 1); });
    b.fill([](int x, int y, int) { return Ipp32f(1 - x) + 0.5f * y; });
    // Every position where the two images overlap in at least one pixel yields a result, so the
    // size is 5 x 7. Only one pair meets in the corner: d(0, 0) = a(0, 0) * b(0, 0) = 1.
    Image<Ipp32f> d(4 + 2 - 1, 3 + 5 - 1);
    ASSERT_EQ(ippiConvFull_32f_C1R(a.data(), a.step, a.roi(), b.data(), b.step, b.roi(), d.data(), d.step), 0);
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            double sum = 0;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 4; ++i)
                    if (x - i >= 0 && x - i < 2 && y - j >= 0 && y - j < 5)
                        sum += a.at(i, j) * b.at(x - i, y - j);
            // ASSERT_FLOAT_EQ accepts a difference of a few units in the last place, which leaves
            // the order of summation open.
            ASSERT_FLOAT_EQ(d.at(x, y), Ipp32f(sum));
        }
    EXPECT_TRUE(d.guardsIntact());
    // The destination step must hold the full width.
    EXPECT_EQ(ippiConvFull_32f_C1R(a.data(), a.step, a.roi(), b.data(), b.step, b.roi(), d.data(), 4 * 4), ippStsStepErr);
    EXPECT_EQ(ippiConvFull_32f_C1R(a.data(), a.step, {0, 3}, b.data(), b.step, b.roi(), d.data(), d.step), ippStsSizeErr);
}

// First tests the general forms with an asymmetric mask on a single bright pixel, then the 3 x 3
// forms on a bright block, and last the arguments that must be refused.
TEST(Filters, DilationDrawsTheReflectedMaskAndErosionRemovesAPoint)
{
    // An L-shaped mask with its anchor off centre.
    const Ipp8u mask[3 * 3] = {1, 0, 0,
                               1, 0, 0,
                               1, 1, 1};
    const IppiPoint anchor{1, 0};
    Image<Ipp8u> s(W + 2 * kM, H + 2 * kM);
    // The only bright pixel sits at (4, 3) of the region.
    s.fill([](int x, int y, int) { return x == kM + 4 && y == kM + 3 ? 255 : 0; });
    Image<Ipp8u> dil(W, H), ero(W, H);
    ASSERT_EQ(ippiDilate_8u_C1R(regionOf(s), s.step, dil.data(), dil.step, {W, H}, mask, {3, 3}, anchor), 0);
    ASSERT_EQ(ippiErode_8u_C1R(regionOf(s), s.step, ero.data(), ero.step, {W, H}, mask, {3, 3}, anchor), 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // dst(x, y) sees src(x - ax + i, y - ay + j): the bright pixel at
            // (4, 3) lights (4 + ax - i, 3 + ay - j) for every mask cell.
            const int i = 4 + anchor.x - x, j = 3 + anchor.y - y;
            // The range tests come first, as they keep the index within the nine mask cells. The
            // lit pixels are (5, 3), (5, 2), (5, 1), (4, 1) and (3, 1): the L turned by 180
            // degrees.
            const bool lit = i >= 0 && i < 3 && j >= 0 && j < 3 && mask[j * 3 + i];
            ASSERT_EQ(dil.at(x, y), lit ? 255 : 0) << x << "," << y;
            // The mask has five cells and only one pixel is bright, so some cell falls on a dark
            // pixel wherever the mask is placed, and the minimum is 0.
            ASSERT_EQ(ero.at(x, y), 0);
        }
    // The 3 x 3 forms: the whole neighbourhood, in place or not.
    Image<Ipp8u> block(W + 2 * kM, H + 2 * kM);
    // The block covers region columns 2 to 5 and rows 2 to 4. Dilation widens it by one pixel on
    // each side to 6 x 5, and erosion leaves only columns 3 and 4 of row 3.
    block.fill([](int x, int y, int) { return x >= kM + 2 && x < kM + 6 && y >= kM + 2 && y < kM + 5 ? 200 : 10; });
    // The in-place calls get copies of their own, so that block stays unchanged as input for the
    // last call and for the reference.
    Image<Ipp8u> grown = block, shrunk = block, shrunkOut(W, H);
    ASSERT_EQ(ippiDilate3x3_8u_C1IR(regionOf(grown), grown.step, {W, H}), 0);
    ASSERT_EQ(ippiErode3x3_8u_C1IR(regionOf(shrunk), shrunk.step, {W, H}), 0);
    ASSERT_EQ(ippiErode3x3_8u_C1R(regionOf(block), block.step, shrunkOut.data(), shrunkOut.step, {W, H}), 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int lo = 255, hi = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    lo = std::min<int>(lo, around(block, x + i, y + j));
                    hi = std::max<int>(hi, around(block, x + i, y + j));
                }
            // In place, every result must still come from the original neighbours. A dilation that
            // read its own output would smear the bright block onwards to the right and down.
            ASSERT_EQ(around(grown, x, y), hi);
            ASSERT_EQ(around(shrunk, x, y), lo);
            ASSERT_EQ(shrunkOut.at(x, y), lo);
        }
    const Ipp8u zeros[4] = {};
    // A mask without any nonzero cell selects no pixel to take a maximum from, so it is an error
    // of its own kind.
    EXPECT_EQ(ippiDilate_8u_C1R(regionOf(s), s.step, dil.data(), dil.step, {W, H}, zeros, {2, 2}, {0, 0}),
              ippStsZeroMaskValuesErr);
    EXPECT_EQ(ippiDilate_8u_C1R(regionOf(s), s.step, dil.data(), dil.step, {W, H}, mask, {3, 3}, {0, 3}), ippStsAnchorErr);
    EXPECT_EQ(ippiErode_8u_C1R(regionOf(s), s.step, dil.data(), dil.step, {W, H}, nullptr, {3, 3}, {1, 1}),
              ippStsNullPtrErr);
}

}  // namespace filters_test
