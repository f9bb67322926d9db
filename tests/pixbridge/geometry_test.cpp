// Resizing and pyramids against plain loops of the documented mappings.
#include "Images.h"

#include "pixbridge/primitives/Geometry.h"

#include <vector>

namespace {

// IPPI_INTER_SUPER is left out of this list; the tests below use it at reducing factors and expect
// it to be refused when enlarging.
const int kInterpolations[] = {IPPI_INTER_NN,           IPPI_INTER_LINEAR,          IPPI_INTER_CUBIC,
                               IPPI_INTER_CUBIC2P_BSPLINE, IPPI_INTER_CUBIC2P_CATMULLROM, IPPI_INTER_CUBIC2P_B05C03,
                               IPPI_INTER_LANCZOS};

// Linear interpolation about pixel centres, edges repeated.
double linearAt(const Image<Ipp32f>& s, double u, double v)
{
    // Pixel i has its centre at i + 0.5, so taking away 0.5 turns a position into index space,
    // where whole numbers fall on pixel centres.
    const double cx = u - 0.5, cy = v - 0.5;
    // The floor matters left of the first centre. For u = 0.23, cx is -0.27, which gives x0 = -1
    // and tx = 0.73; a plain cast would give x0 = 0 and a negative weight.
    const int x0 = int(std::floor(cx)), y0 = int(std::floor(cy));
    const double tx = cx - x0, ty = cy - y0;
    // Clamping each index repeats the edge. With x0 = -1 both horizontal neighbours read column 0,
    // so the blend returns the edge value whatever tx is.
    const auto px = [&](int x, int y) { return double(s.at(std::clamp(x, 0, s.width - 1), std::clamp(y, 0, s.height - 1))); };
    return (1 - ty) * ((1 - tx) * px(x0, y0) + tx * px(x0 + 1, y0)) + ty * ((1 - tx) * px(x0, y0 + 1) + tx * px(x0 + 1, y0 + 1));
}

}  // namespace

// At factor one each destination centre lands on a source centre, so a kernel that interpolates
// must give the source back. The same input goes through the plain and the square-pixel resize,
// and both float results are held to one expected value.
TEST(Resize, FactorOneCopiesForEveryInterpolation)
{
    Image<Ipp8u> s1(7, 5), s3(7, 5, 3);
    Image<Ipp32f> sf(7, 5);
    s1.fill([](int x, int y, int c) { return sample<Ipp8u>(x, y, c, 1); });
    s3.fill([](int x, int y, int c) { return sample<Ipp8u>(x, y, c, 2); });
    sf.fill([](int x, int y, int c) { return sample<Ipp32f>(x, y, c, 3); });
    const IppiRect all{0, 0, 7, 5};
    for (int interpolation : kInterpolations) {
        Image<Ipp8u> d1(7, 5), d3(7, 5, 3);
        Image<Ipp32f> df(7, 5), dq(7, 5);
        ASSERT_EQ(ippiResize_8u_C1R(s1.data(), s1.roi(), s1.step, all, d1.data(), d1.step, d1.roi(), 1, 1, interpolation), 0);
        ASSERT_EQ(ippiResize_8u_C3R(s3.data(), s3.roi(), s3.step, all, d3.data(), d3.step, d3.roi(), 1, 1, interpolation), 0);
        ASSERT_EQ(ippiResize_32f_C1R(sf.data(), sf.roi(), sf.step, all, df.data(), df.step, df.roi(), 1, 1, interpolation), 0);
        int bytes = 0;
        // The interpolation is an argument of the size query, so the buffer is sized again on each
        // pass instead of being shared between modes.
        ASSERT_EQ(ippiResizeGetBufSize(all, all, 1, interpolation, &bytes), 0);
        std::vector<Ipp8u> buffer(static_cast<size_t>(bytes));
        // Both shifts are zero here, which makes the mapping the same as that of the plain resize
        // above.
        ASSERT_EQ(ippiResizeSqrPixel_32f_C1R(sf.data(), sf.roi(), sf.step, all, dq.data(), dq.step, all, 1, 1, 0, 0,
                                             interpolation, buffer.data()),
                  0);
        // The B-spline families approximate: at whole-pixel offsets they
        // weigh the neighbours B / 6, (6 - 2B) / 6, B / 6.
        const double b = interpolation == IPPI_INTER_CUBIC2P_BSPLINE ? 1.0
                         : interpolation == IPPI_INTER_CUBIC2P_B05C03 ? 0.5
                                                                      : 0.0;
        // The three weights add up to 1. B = 1 gives 1/6, 4/6, 1/6; B = 0.5 gives 1/12, 5/6, 1/12;
        // B = 0 gives 0, 1, 0, so the sum below shrinks to the pixel itself.
        const double w[3] = {b / 6, (6 - 2 * b) / 6, b / 6};
        // Only the modes that reproduce their samples can be compared byte for byte. For the two
        // smoothing modes the 8-bit results are checked for status and guards alone, and the float
        // loop checks the values.
        if (b == 0) {
            EXPECT_TRUE(d1.samePixels(s1)) << interpolation;
            EXPECT_TRUE(d3.samePixels(s3)) << interpolation;
        }
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                // The two-dimensional weight is the product of the row and column weights, and
                // neighbours beyond the 7 x 5 source repeat its edge pixels.
                double expected = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i)
                        expected += w[i + 1] * w[j + 1] * sf.at(std::clamp(x + i, 0, 6), std::clamp(y + j, 0, 4));
                ASSERT_NEAR(df.at(x, y), expected, 1e-3) << interpolation;
                ASSERT_NEAR(dq.at(x, y), expected, 1e-3) << interpolation;
            }
        EXPECT_TRUE(d1.guardsIntact() && d3.guardsIntact() && df.guardsIntact() && dq.guardsIntact());
    }
}

// Each mode is compared with an independent formula on an input chosen to make that formula
// simple: repetition for nearest, linearAt for linear, a ramp for the wider kernels and a block
// mean for super-sampling.
TEST(Resize, NearestLinearCubicAndSuperFollowTheirDefinitions)
{
    Image<Ipp32f> s(6, 4);
    s.fill([](int x, int y, int c) { return sample<Ipp32f>(x, y, c, 4); });
    const IppiRect all{0, 0, 6, 4};
    // Doubling: nearest repeats every pixel twice each way.
    Image<Ipp32f> nn(12, 8), lin(13, 7);
    // Destination column 5 has its centre at 5.5 / 2 = 2.75, inside source pixel 2, which is what
    // the integer division 5 / 2 gives in the check.
    ASSERT_EQ(ippiResize_32f_C1R(s.data(), s.roi(), s.step, all, nn.data(), nn.step, nn.roi(), 2, 2, IPPI_INTER_NN), 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(nn.at(x, y), s.at(x / 2, y / 2));
    // Linear at uneven factors, about pixel centres.
    const double fx = 13.0 / 6, fy = 7.0 / 4;
    ASSERT_EQ(ippiResize_32f_C1R(s.data(), s.roi(), s.step, all, lin.data(), lin.step, lin.roi(), fx, fy, IPPI_INTER_LINEAR),
              0);
    // The outer columns exercise the repeated edge. Column 0 maps to 0.5 / fx = 0.23, left of the
    // first centre, and column 12 maps to 5.77, right of the last centre at 5.5.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_NEAR(lin.at(x, y), linearAt(s, (x + 0.5) / fx, (y + 0.5) / fy), 1e-3) << x << "," << y;
    // Cubic convolution and Lanczos reproduce a linear ramp away from the edges.
    Image<Ipp32f> ramp(16, 16);
    // A ramp has a known value at fractional positions too, so the expected result needs no second
    // copy of each kernel.
    ramp.fill([](int x, int y, int) { return Ipp32f(3 * x - 2 * y); });
    for (int interpolation : {IPPI_INTER_CUBIC, IPPI_INTER_CUBIC2P_CATMULLROM, IPPI_INTER_LANCZOS}) {
        Image<Ipp32f> big(40, 40);
        ASSERT_EQ(ippiResize_32f_C1R(ramp.data(), ramp.roi(), ramp.step, {0, 0, 16, 16}, big.data(), big.step, big.roi(), 2.5,
                                     2.5, interpolation),
                  0);
        // Destination indices 10 to 29 map to source indices 3.7 to 11.3. A kernel reaching three
        // pixels to either side then reads 1 to 14, inside the 16-pixel ramp, so edge handling
        // cannot disturb the comparison.
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x)
                // Lanczos' windowed sinc reproduces a ramp only nearly.
                ASSERT_NEAR(big.at(x, y), 3 * ((x + 0.5) / 2.5 - 0.5) - 2 * ((y + 0.5) / 2.5 - 0.5),
                            interpolation == IPPI_INTER_LANCZOS ? 0.1 : 1e-3)
                    << interpolation;
    }
    // Halving with super-sampling is the mean of each 2 x 2 block.
    Image<Ipp8u> s8(6, 4), half(3, 2);
    s8.fill([](int x, int y, int c) { return sample<Ipp8u>(x, y, c, 5); });
    ASSERT_EQ(ippiResize_8u_C1R(s8.data(), s8.roi(), s8.step, all, half.data(), half.step, half.roi(), 0.5, 0.5,
                                IPPI_INTER_SUPER),
              0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const double mean = (s8.at(2 * x, 2 * y) + s8.at(2 * x + 1, 2 * y) + s8.at(2 * x, 2 * y + 1) +
                                 s8.at(2 * x + 1, 2 * y + 1)) / 4.0;
            // The mean is a multiple of a quarter, so exact halves occur. Under the default
            // rounding mode nearbyint sends them to the even neighbour: 2.5 becomes 2 and 3.5
            // becomes 4.
            ASSERT_EQ(half.at(x, y), Ipp8u(std::nearbyint(mean)));
        }
    // A vanishing factor: the one destination pixel spans far beyond the
    // source, and that part falls to the source's last pixel.
    Image<Ipp8u> dot(1, 1);
    // At a factor of 1e-9 the single pixel spans about 1e9 source pixels each way, against a
    // source of 6 x 4, so the real pixels carry almost no weight.
    ASSERT_EQ(ippiResize_8u_C1R(s8.data(), s8.roi(), s8.step, all, dot.data(), dot.step, dot.roi(), 1e-9, 1e-9,
                                IPPI_INTER_SUPER),
              0);
    EXPECT_NEAR(dot.at(0, 0), s8.at(5, 3), 1);
    // The source region is what is read: a sub-rectangle resized by 1
    // copies just it.
    Image<Ipp32f> part(3, 2);
    // The rectangle starts at (2, 1) and is 3 x 2, so it covers columns 2 to 4 and rows 1 to 2.
    // The two corners checked below are therefore s(2, 1) and s(4, 2).
    ASSERT_EQ(ippiResize_32f_C1R(s.data(), s.roi(), s.step, {2, 1, 3, 2}, part.data(), part.step, part.roi(), 1, 1,
                                 IPPI_INTER_CUBIC),
              0);
    EXPECT_NEAR(part.at(0, 0), s.at(2, 1), 1e-4);
    EXPECT_NEAR(part.at(2, 1), s.at(4, 2), 1e-4);
}

// The square-pixel form takes explicit shifts and leaves alone any destination pixel whose mapped
// position is outside the source, so both destinations are filled beforehand with a value that
// reveals untouched pixels.
TEST(Resize, SquarePixelShiftsAndWritesOnlyWhatMapsInside)
{
    Image<Ipp8u> s(5, 4, 3);
    s.fill([](int x, int y, int c) { return sample<Ipp8u>(x, y, c, 6); });
    const IppiRect src{0, 0, 5, 4}, dst{0, 0, 8, 6};
    int bytes = 0;
    ASSERT_EQ(ippiResizeGetBufSize(src, dst, 3, IPPI_INTER_NN, &bytes), 0);
    std::vector<Ipp8u> buffer(static_cast<size_t>(bytes));
    Image<Ipp8u> d(8, 6, 3);
    d.fill([](int, int, int) { return 7; });
    // dst = src + (2, 1): the first two columns and the first row map outside.
    ASSERT_EQ(ippiResizeSqrPixel_8u_C3R(s.data(), s.roi(), s.step, src, d.data(), d.step, dst, 1, 1, 2, 1, IPPI_INTER_NN,
                                        buffer.data()),
              0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 3; ++c) {
                // Undoing the shift gives the source pixel. Destination column 7 maps to source
                // column 5 and row 5 to source row 4, both just past the end, so only columns 2 to
                // 6 and rows 1 to 4 are written.
                const int sx = x - 2, sy = y - 1;
                const bool inside = sx >= 0 && sx < 5 && sy >= 0 && sy < 4;
                ASSERT_EQ(d.at(x, y, c), inside ? s.at(sx, sy, c) : 7) << x << "," << y;
            }
    EXPECT_TRUE(d.guardsIntact());
    // A destination rectangle inside a larger image: only it changes.
    Image<Ipp32f> sf(4, 4), df(10, 10);
    // Each of the 16 pixels gets a different value, so a pixel copied to the wrong place cannot
    // pass unnoticed.
    sf.fill([](int x, int y, int) { return Ipp32f(x + 10 * y); });
    df.fill([](int, int, int) { return -1.0f; });
    // The shifts count from the origin of the whole destination image, not from the rectangle. The
    // shift (3, 2) equals the rectangle's corner, which puts source pixel (0, 0) there.
    ASSERT_EQ(ippiResizeSqrPixel_32f_C1R(sf.data(), sf.roi(), sf.step, {0, 0, 4, 4}, df.data(), df.step, {3, 2, 4, 4}, 1, 1,
                                         3, 2, IPPI_INTER_LINEAR, buffer.data()),
              0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool in = x >= 3 && x < 7 && y >= 2 && y < 6;
            ASSERT_EQ(df.at(x, y), in ? sf.at(x - 3, y - 2) : -1.0f) << x << "," << y;
        }
}

// Statuses are part of the contract, so each kind of refusal has its own expected code. A zero or
// negative factor, for instance, is told apart from an unusable mode.
TEST(Resize, BadArgumentsAnswerTheirStatuses)
{
    Image<Ipp8u> s(4, 4), d(4, 4);
    const IppiRect all{0, 0, 4, 4};
    struct Case {
        IppStatus got, expected;
    };
    // The calls run while this array is being built; the loop afterwards only compares the stored
    // statuses. The step of 3 is refused because a row of four 8-bit pixels needs 4 bytes.
    const Case cases[] = {
        {ippiResize_8u_C1R(s.data(), s.roi(), s.step, all, d.data(), d.step, d.roi(), 0, 1, IPPI_INTER_NN), ippStsResizeFactorErr},
        {ippiResize_8u_C1R(s.data(), s.roi(), s.step, all, d.data(), d.step, d.roi(), 1, -2, IPPI_INTER_NN), ippStsResizeFactorErr},
        {ippiResize_8u_C1R(s.data(), s.roi(), s.step, all, d.data(), d.step, d.roi(), 1, 1, 3), ippStsInterpolationErr},
        {ippiResize_8u_C1R(s.data(), s.roi(), s.step, all, d.data(), d.step, d.roi(), 2, 2, IPPI_INTER_SUPER),
         ippStsInterpolationErr},
        {ippiResize_8u_C1R(s.data(), s.roi(), s.step, {5, 0, 2, 2}, d.data(), d.step, d.roi(), 1, 1, IPPI_INTER_NN),
         ippStsWrongIntersectROI},
        {ippiResize_8u_C1R(nullptr, s.roi(), s.step, all, d.data(), d.step, d.roi(), 1, 1, IPPI_INTER_NN), ippStsNullPtrErr},
        {ippiResize_8u_C1R(s.data(), s.roi(), s.step, all, d.data(), d.step, {0, 4}, 1, 1, IPPI_INTER_NN), ippStsSizeErr},
        {ippiResize_8u_C1R(s.data(), s.roi(), 3, all, d.data(), d.step, d.roi(), 1, 1, IPPI_INTER_NN), ippStsStepErr},
        {ippiResizeSqrPixel_8u_C3R(s.data(), {1, 1}, 3, {0, 0, 1, 1}, d.data(), 3, {0, 0, 1, 1}, 1, 1, 0, 0, IPPI_INTER_NN,
                                   nullptr),
         ippStsNullPtrErr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

// Both pyramid directions are recomputed from the 5-tap kernel with plain loops, for an even and
// an odd size, since halving an odd size rounds up: 7 x 5 becomes 4 x 3.
TEST(Pyramid, DownHalvesAndUpDoublesWithTheGaussian)
{
    const double k[5] = {1, 4, 6, 4, 1};
    // Mirrors about the edge pixel without repeating it: for n = 7, index -1 gives 1, 7 gives 5
    // and 8 gives 4. One reflection is enough because the taps reach only two pixels past an edge.
    const auto reflect = [](int i, int n) { return i < 0 ? -i : i >= n ? 2 * (n - 1) - i : i; };
    for (IppiSize size : {IppiSize{8, 6}, IppiSize{7, 5}}) {
        Image<Ipp32f> s(size.width, size.height, 3);
        s.fill([](int x, int y, int c) { return sample<Ipp32f>(x, y, c, 7); });
        int down = 0, up = 0;
        // The size queries take the width of the source row, not its height.
        ASSERT_EQ(ippiPyrDownGetBufSize_Gauss5x5(size.width, ipp32f, 3, &down), 0);
        ASSERT_EQ(ippiPyrUpGetBufSize_Gauss5x5(size.width, ipp32f, 3, &up), 0);
        std::vector<Ipp8u> bd(static_cast<size_t>(down)), bu(static_cast<size_t>(up));
        Image<Ipp32f> half((size.width + 1) / 2, (size.height + 1) / 2, 3), twice(size.width * 2, size.height * 2, 3);
        ASSERT_EQ(ippiPyrDown_Gauss5x5_32f_C3R(s.data(), s.step, half.data(), half.step, size, bd.data()), 0);
        ASSERT_EQ(ippiPyrUp_Gauss5x5_32f_C3R(s.data(), s.step, twice.data(), twice.step, size, bu.data()), 0);
        for (int y = 0; y < half.height; ++y)
            for (int x = 0; x < half.width; ++x)
                for (int c = 0; c < 3; ++c) {
                    double sum = 0;
                    for (int j = 0; j < 5; ++j)
                        for (int i = 0; i < 5; ++i)
                            sum += k[j] * k[i] *
                                   s.at(reflect(2 * x + i - 2, size.width), reflect(2 * y + j - 2, size.height), c);
                    // The taps add up to 16, so the two-dimensional weights add up to 16 x 16 =
                    // 256.
                    ASSERT_NEAR(half.at(x, y, c), sum / 256, 1e-3);
                }
        const int w2 = 2 * size.width, h2 = 2 * size.height;
        for (int y = 0; y < h2; ++y)
            for (int x = 0; x < w2; ++x)
                for (int c = 0; c < 3; ++c) {
                    double sum = 0;
                    for (int j = 0; j < 5; ++j)
                        for (int i = 0; i < 5; ++i) {
                            // Going up, source pixels sit at the even positions of the doubled
                            // grid and the rest count as zero. Reflection is done on that doubled
                            // grid and keeps parity: for w2 = 16, position 16 becomes 14.
                            const int ux = reflect(x + i - 2, w2), uy = reflect(y + j - 2, h2);
                            if (ux % 2 == 0 && uy % 2 == 0)
                                sum += k[j] * k[i] * s.at(ux / 2, uy / 2, c);
                        }
                    // Only even positions contribute, so the divisor is 64. Along one axis the
                    // weights that hit samples are 1 + 6 + 1 = 8 or 4 + 4 = 8, and 8 x 8 = 64.
                    ASSERT_NEAR(twice.at(x, y, c), sum / 64, 1e-3);
                }
        EXPECT_TRUE(half.guardsIntact() && twice.guardsIntact());
    }
    // A flat image stays flat both ways.
    Image<Ipp32f> flat(6, 6, 3), h(3, 3, 3), u(12, 12, 3);
    // Each channel has its own level, so mixed-up channels show as well as a wrong kernel sum. The
    // pixels read back are corners, where reflection is in play.
    flat.fill([](int, int, int c) { return 10.0f + c; });
    std::vector<Ipp8u> buffer(4096);
    ASSERT_EQ(ippiPyrDown_Gauss5x5_32f_C3R(flat.data(), flat.step, h.data(), h.step, {6, 6}, buffer.data()), 0);
    ASSERT_EQ(ippiPyrUp_Gauss5x5_32f_C3R(flat.data(), flat.step, u.data(), u.step, {6, 6}, buffer.data()), 0);
    EXPECT_FLOAT_EQ(h.at(0, 2, 1), 11.0f);
    EXPECT_FLOAT_EQ(u.at(11, 0, 2), 12.0f);
    int size = 0;
    EXPECT_EQ(ippiPyrDownGetBufSize_Gauss5x5(0, ipp32f, 3, &size), ippStsSizeErr);
    EXPECT_EQ(ippiPyrUpGetBufSize_Gauss5x5(8, ipp32f, 2, &size), ippStsBadArgErr);
    EXPECT_EQ(ippiPyrDown_Gauss5x5_32f_C3R(flat.data(), flat.step, h.data(), h.step, {6, 6}, nullptr), ippStsNullPtrErr);
}
