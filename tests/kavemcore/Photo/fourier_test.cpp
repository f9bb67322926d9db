// Fourier transforms and filters of complex grids.

#include "Photo/FourierFilters.h"

#include "PrintCapture.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

// Owns a grid's values row by row without gaps. grid() hands out only a view of them, so the
// buffer must outlive the view and a copied buffer needs a grid() call of its own.
struct GRID_BUFFER {
    GRID_BUFFER(int w, int h) : width(w), values(static_cast<size_t>(w) * h, COMPLEX_VALUE{0, 0}) {}
    // The view is the data pointer, first column, first row and stride, here the whole buffer with
    // its width as the stride.
    COMPLEX_GRID grid() { return {values.data(), 0, 0, width}; }
    COMPLEX_VALUE& at(int r, int c) { return values[static_cast<size_t>(r) * width + c]; }

    int width;
    std::vector<COMPLEX_VALUE> values;
};

class FourierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The captured text is shared by the tests, so it is emptied first; otherwise a search
        // could find a line that an earlier test printed.
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override { SetPrintFunction(nullptr); }

    static GRID_BUFFER Random(int w, int h, unsigned seed)
    {
        // A fixed seed gives the same values on each run, so a failure can be repeated.
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> d(-10, 10);
        GRID_BUFFER g(w, h);
        for (auto& v : g.values)
            v = {d(random), d(random)};
        return g;
    }
};

TEST_F(FourierTest, ConstantGridGoesToTheCornerAndBack)
{
    GRID_BUFFER in(4, 4), out(4, 4), back(4, 4);
    for (auto& v : in.values)
        v = {1, 0};
    // The sixteen ones add up to 16 and the transform divides by sqrt(4 * 4), which leaves 4 at
    // the corner. Elsewhere the terms cancel to 0. The printed corner value checked below is this
    // same 4.
    GridDFT(out.grid(), in.grid(), 4, 4, false);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(out.at(r, c).re, r == 0 && c == 0 ? 4.0 : 0.0, 1e-12);
            EXPECT_NEAR(out.at(r, c).im, 0.0, 1e-12);
        }
    GridDFT(back.grid(), out.grid(), 4, 4, true);
    for (const auto& v : back.values) {
        EXPECT_NEAR(v.re, 1.0, 1e-12);
        EXPECT_NEAR(v.im, 0.0, 1e-12);
    }
    EXPECT_NE(vt_test::CapturedPrint().find("Value at left-up corner 4.00+0.00i\n"), std::string::npos);
}

TEST_F(FourierTest, NonSquareGridsUseTheirOwnFactors)
{
    // A single 1 at (row 1, column 2) of a 3 x 5 grid: the forward
    // transform is e^(-2 pi i (2 c / 5 + r / 3)) / sqrt(15).
    GRID_BUFFER in(5, 3), out(5, 3);
    // at() takes the row first, while GridDFT takes the width first. With 5 x 3 a mix-up of the
    // two would show, which a square grid could hide.
    in.at(1, 2) = {1, 0};
    GridDFT(out.grid(), in.grid(), 5, 3, false);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) {
            const double angle = -2 * M_PI * (2.0 * c / 5 + 1.0 * r / 3);
            EXPECT_NEAR(out.at(r, c).re, std::cos(angle) / std::sqrt(15.0), 1e-12);
            EXPECT_NEAR(out.at(r, c).im, std::sin(angle) / std::sqrt(15.0), 1e-12);
        }
}

TEST_F(FourierTest, FastAndDirectTransformsAgree)
{
    for (const bool inverse : {false, true}) {
        // Each direction gets its own seed, so the two passes do not share their input.
        GRID_BUFFER in = Random(8, 8, inverse ? 2 : 1), direct(8, 8), fast(8, 8);
        GridDFT(direct.grid(), in.grid(), 8, 8, inverse);
        GridFFT(fast.grid(), in.grid(), 8, inverse);
        for (size_t i = 0; i < in.values.size(); ++i) {
            EXPECT_NEAR(fast.values[i].re, direct.values[i].re, 1e-10) << i;
            EXPECT_NEAR(fast.values[i].im, direct.values[i].im, 1e-10) << i;
        }
    }
}

TEST_F(FourierTest, GridsAddressedInsideALargerBuffer)
{
    // The 4 x 4 block at column 1, row 2 of a 6-wide buffer, transformed in
    // place; the elements around it stay.
    GRID_BUFFER buffer = Random(6, 7, 3), copy = buffer, expected(4, 4);
    GRID_BUFFER block(4, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            block.at(r, c) = buffer.at(2 + r, 1 + c);
    GridDFT(expected.grid(), block.grid(), 4, 4, false);
    // Column 1, row 2, stride 6: element (r, c) of the view is values[(2 + r) * 6 + 1 + c], so its
    // first element is values[13].
    const COMPLEX_GRID inside{buffer.values.data(), 1, 2, 6};
    // Input and output are the same grid, so the result must not depend on elements already
    // overwritten. The expected values come from the separate block, which this call does not
    // touch.
    GridFFT(inside, inside, 4, false);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 6; ++c) {
            const bool in = r >= 2 && r < 6 && c >= 1 && c < 5;
            const COMPLEX_VALUE want = in ? expected.at(r - 2, c - 1) : copy.at(r, c);
            EXPECT_NEAR(buffer.at(r, c).re, want.re, 1e-10);
            EXPECT_NEAR(buffer.at(r, c).im, want.im, 1e-10);
        }
}

// The unitary transform by its definition, of a W x H grid read from
// values with the given first element and stride.
std::vector<COMPLEX_VALUE> Definition(const std::vector<COMPLEX_VALUE>& values, int first, int stride, int W, int H,
                                      bool inverse)
{
    // Only the sign of the angle tells the two directions apart.
    const double sign = inverse ? 1 : -1;
    std::vector<COMPLEX_VALUE> result(static_cast<size_t>(W) * H);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            double re = 0, im = 0;
            for (int j = 0; j < H; ++j)
                for (int m = 0; m < W; ++m) {
                    const COMPLEX_VALUE v = values[static_cast<size_t>(first + j * stride + m)];
                    const double a = sign * 2 * M_PI * (static_cast<double>(m) * c / W + static_cast<double>(j) * r / H);
                    re += v.re * std::cos(a) - v.im * std::sin(a);
                    im += v.re * std::sin(a) + v.im * std::cos(a);
                }
            // Both directions divide by sqrt(W * H), so a forward transform followed by an inverse
            // one gives the input back with no further scaling.
            result[static_cast<size_t>(r) * W + c] = {re / std::sqrt(W * H), im / std::sqrt(W * H)};
        }
    return result;
}

TEST_F(FourierTest, GridsOfEveryLayoutTransformByTheDefinition)
{
    // Grids inside one 9 x 8 buffer: packed, strided, in place, side by
    // side in the same rows, overlapping by an element, a single row.
    const struct {
        const char* name;
        int W, H, inX, inY, inStride, outX, outY, outStride;
    } cases[] = {
        {"packed 5 x 3", 5, 3, 0, 0, 5, 0, 4, 5},     {"strided in place", 4, 4, 1, 2, 9, 1, 2, 9},
        {"side by side", 4, 4, 0, 1, 9, 4, 1, 9},     {"overlapping", 4, 4, 0, 0, 9, 1, 0, 9},
        {"odd in place", 3, 5, 2, 1, 9, 2, 1, 9},     {"one row", 7, 1, 1, 3, 2, 0, 5, 9},
        {"strided 8 x 8 into packed", 8, 7, 1, 0, 9, 0, 0, 8},
    };
    for (const auto& t : cases)
        for (const bool inverse : {false, true})
            for (const bool fast : {false, true}) {
                // GridFFT takes a single size, so it is run for the square cases only.
                if (fast && t.W != t.H)
                    continue;
                SCOPED_TRACE(std::string(t.name) + (inverse ? " inverse" : "") + (fast ? " fast" : ""));
                // Twice: the fast transform's first call of a layout is our
                // own, the later ones FFTW's.
                for (int call = 0; call < 2; ++call) {
                    // The buffer is filled afresh for each call because the output may have
                    // overwritten the input. The other seed makes the second call work on new
                    // data, so values kept from the first would not pass.
                    GRID_BUFFER buffer = Random(9, 8, 5 + call);
                    const std::vector<COMPLEX_VALUE> original = buffer.values;
                    // Computed from the saved values, since the input grid may no longer exist
                    // after the transform.
                    const std::vector<COMPLEX_VALUE> want =
                        Definition(original, t.inX + t.inY * t.inStride, t.inStride, t.W, t.H, inverse);
                    const COMPLEX_GRID in{buffer.values.data(), t.inX, t.inY, t.inStride};
                    const COMPLEX_GRID out{buffer.values.data(), t.outX, t.outY, t.outStride};
                    if (fast)
                        GridFFT(out, in, t.W, inverse);
                    else
                        GridDFT(out, in, t.W, t.H, inverse);
                    std::vector<bool> inOut(buffer.values.size());
                    for (int r = 0; r < t.H; ++r)
                        for (int c = 0; c < t.W; ++c) {
                            const COMPLEX_VALUE got = out.at(r, c), expected = want[static_cast<size_t>(r) * t.W + c];
                            EXPECT_NEAR(got.re, expected.re, 1e-10) << r << "," << c;
                            EXPECT_NEAR(got.im, expected.im, 1e-10) << r << "," << c;
                            // The distance from the start of the buffer marks the element as
                            // output, whatever the stride.
                            inOut[static_cast<size_t>(&out.at(r, c) - buffer.values.data())] = true;
                        }
                    for (size_t k = 0; k < original.size(); ++k)
                        if (!inOut[k]) {
                            // Elements outside the output must be exactly equal, not just near: no
                            // arithmetic may touch them. This covers input elements that the
                            // output does not overlap.
                            EXPECT_EQ(buffer.values[k].re, original[k].re) << k;
                            EXPECT_EQ(buffer.values[k].im, original[k].im) << k;
                        }
                }
            }
}

TEST_F(FourierTest, ThreadsPlanAndTransformAtOnce)
{
    // Each thread transforms sizes no other call has used yet, so that the
    // planning runs in several threads at once, then the kept plans again.
    SetPrintFunction(&vt_test::ThreadCapturePrint);
    std::vector<std::thread> threads;
    // Each thread writes its own element only, so no lock is needed, and the counts are compared
    // after all the threads have been joined.
    std::vector<int> wrong(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &wrong] {
            for (int round = 0; round < 2; ++round)
                for (int k = 0; k < 3; ++k) {
                    // The height 7 + t differs for each thread, so no two threads share a size.
                    // Thread 0 takes 9, 13 and 17 by 7, thread 3 takes 12, 16 and 20 by 10.
                    const int W = 9 + 4 * k + t, H = 7 + t;
                    GRID_BUFFER in = Random(W, H, static_cast<unsigned>(10 * t + k)), out(W, H);
                    // Round 0 runs forward and round 1 inverse, over the same three sizes.
                    GridDFT(out.grid(), in.grid(), W, H, round == 1);
                    const std::vector<COMPLEX_VALUE> want = Definition(in.values, 0, W, W, H, round == 1);
                    for (size_t i = 0; i < want.size(); ++i)
                        if (std::abs(out.values[i].re - want[i].re) > 1e-9 ||
                            std::abs(out.values[i].im - want[i].im) > 1e-9)
                            ++wrong[static_cast<size_t>(t)];
                }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST_F(FourierTest, InverseTakesAnOddGridBack)
{
    GRID_BUFFER in = Random(5, 3, 6), spectrum(5, 3), back(5, 3);
    // Width and height are odd and unlike, so the way back cannot lean on symmetry or on a power
    // of two.
    GridDFT(spectrum.grid(), in.grid(), 5, 3, false);
    GridDFT(back.grid(), spectrum.grid(), 5, 3, true);
    for (size_t i = 0; i < in.values.size(); ++i) {
        EXPECT_NEAR(back.values[i].re, in.values[i].re, 1e-12) << i;
        EXPECT_NEAR(back.values[i].im, in.values[i].im, 1e-12) << i;
    }
}

TEST_F(FourierTest, DampedFilterUsesTheWrappedRadius)
{
    GRID_BUFFER in(4, 4), out(4, 4);
    for (auto& v : in.values)
        v = {1, 2};
    DampedInverseFilter(out.grid(), in.grid(), 4, 10.0, 0.0);  // e = 0 counts as 1e-8
    const auto factor = [](double q) {
        // At q = sqrt(2), F is 100 * 2 + 1 = 201 and the factor 201 / (1e-8 * 201 * 201 + 1),
        // about 200.92. The gap to 201 is what the last check of this test relies on.
        const double F = (q * 10) * (q * 10) + 1;
        return F / (1e-8 * F * F + 1);
    };
    EXPECT_DOUBLE_EQ(out.at(0, 0).re, factor(0));
    // The input's imaginary part is 2, so this also shows that both parts are scaled by the same
    // real factor.
    EXPECT_DOUBLE_EQ(out.at(1, 1).im, 2 * factor(std::sqrt(2.0)));
    EXPECT_DOUBLE_EQ(out.at(3, 1).re, out.at(1, 1).re);  // row 3 wraps to 1
    // Column 2 is half of the size 4, the largest distance before the wrap, so its radius is 2.
    EXPECT_DOUBLE_EQ(out.at(0, 2).re, factor(2));
    EXPECT_LT(out.at(1, 1).re, 201.0);  // a true zero would give exactly 201
}

TEST_F(FourierTest, ThresholdDeconvolutionKeepsTheLastLargeDivisor)
{
    // Every element reaches the threshold: the two-level image is 120
    // everywhere, its transform 240 at the corner and 0 elsewhere, so every
    // element is divided by 240.
    GRID_BUFFER grid(2, 2), spectrum(2, 2);
    for (auto& v : grid.values)
        v = {7, 3};
    for (auto& v : spectrum.values)
        v = {480, -240};
    // The corner's 240 is 4 * 120 / sqrt(4). The other divisors are 0, so the 240 is carried on to
    // them: 480 / 240 = 2 and -240 / 240 = -1 in all four elements. The result replaces the
    // contents of grid.
    ThresholdDeconvolve(grid.grid(), spectrum.grid(), 2, 2, 7.0);
    for (const auto& v : grid.values) {
        EXPECT_NEAR(v.re, 2.0, 1e-12);
        EXPECT_NEAR(v.im, -1.0, 1e-12);
    }
    const std::string& printed = vt_test::CapturedPrint();
    EXPECT_NE(printed.find("\tValue at (0, 0) 2.0000 +i-1.0000  (480.0000 +i-240.0000) 240.0000 +i0.0000 (Yes)\n"),
              std::string::npos)
        << printed;
    // The second element's own transform value is zero (its sign aside).
    const size_t second = printed.find("\tValue at (1, 0) 2.0000 +i-1.0000  (480.0000 +i-240.0000) ");
    ASSERT_NE(second, std::string::npos) << printed;
    // The search text starts after the sign, so 0.0000 and -0.0000 both match. Starting at second
    // keeps a line printed earlier from matching.
    EXPECT_NE(printed.find("0.0000 (No)\n", second), std::string::npos) << printed;
}

TEST_F(FourierTest, FastFilterWorksOnTheCornerSquareAndCopiesTheRest)
{
    // The smaller side is 6 and the largest power of two not above it is 4, so the filter works on
    // the 4 x 4 corner at row 0, column 0.
    GRID_BUFFER in = Random(6, 10, 4), out(6, 10);
    const GRID_BUFFER original = in;
    // The expected corner: forward transform, filter, inverse.
    GRID_BUFFER corner(4, 4), spectrum(4, 4), filtered(4, 4), expected(4, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            corner.at(r, c) = in.at(r, c);
    // The expected corner goes through the direct transform, so the fast path is checked against a
    // separate calculation.
    GridDFT(spectrum.grid(), corner.grid(), 4, 4, false);
    DampedInverseFilter(filtered.grid(), spectrum.grid(), 4, 0.5, 0.25);
    GridDFT(expected.grid(), filtered.grid(), 4, 4, true);

    FilterByFFT(out.grid(), in.grid(), 6, 10, 0.5, 0.25);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 6; ++c) {
            // The elements beyond the corner are compared with the copy taken before the call, so
            // a change to the input would not hide a wrong result.
            const COMPLEX_VALUE want =
                r < 4 && c < 4 ? expected.at(r, c) : original.values[static_cast<size_t>(r) * 6 + c];
            EXPECT_NEAR(out.at(r, c).re, want.re, 1e-10) << r << "," << c;
            EXPECT_NEAR(out.at(r, c).im, want.im, 1e-10) << r << "," << c;
        }
    const std::string& printed = vt_test::CapturedPrint();
    // Each of the three step headings has to appear somewhere in the output; their order is not
    // checked.
    for (const char* line : {"Прямое быстрое преобразование Фурье ", "Умножение ", "Обратное быстрое преобразование Фурье "})
        EXPECT_NE(printed.find(line), std::string::npos) << line;
}

TEST(PowersOfTwo, LargestNotAbove)
{
    const struct {
        int n;
        int p;
    } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {300, 256}, {512, 512}, {0x7fffffff, 0x40000000}};
    for (const auto& c : cases)
        EXPECT_EQ(LargestPowerOfTwo(c.n), c.p) << c.n;
}

}  // namespace
