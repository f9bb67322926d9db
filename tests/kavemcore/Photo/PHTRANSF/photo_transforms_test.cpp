// The scaled copies against plain per-pixel rules, the affine turns and
// mirrors of buffers and pictures, and the frame accumulator.
#include "Photo/PHOTO/Photo.h"
#include "Photo/PHTRANSF/ImageTransforms.h"
#include "Photo/PHTRANSF/ScaleKernels.h"
#include "mainlib/GrayImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Recomputes every output pixel from a slow, readable rule and compares it with what the fast
// routines wrote. Reference works on a square source of kSide pixels a side and gives the value
// before the byte table, which the kernel test then applies itself. The rotation and mirror tests
// use small non-square buffers with distinct pixel values, so swapped axes or a shifted row show
// up. The accumulator test feeds uniform frames through set, add and average in that order.
constexpr int kSide = 512;

// Per-axis weights of an area-weighted reduction: for output o, the pairs
// (source offset, weight).
struct AxisWeights {
    int block;  // source pixels per 3 outputs
    std::vector<std::vector<std::pair<int, int>>> outputs;
};

// Weights need not have the same sum for each output: here they sum to 4, 2 and 4, so a corner
// pixel divides by 16 and the centre one by 4. The eight-to-three weights sum to 8 throughout.
const AxisWeights kFourToThree{4, {{{0, 3}, {1, 1}}, {{1, 1}, {2, 1}}, {{2, 1}, {3, 3}}}};
const AxisWeights kEightToThree{
    8, {{{0, 3}, {1, 3}, {2, 2}}, {{2, 1}, {3, 3}, {4, 3}, {5, 1}}, {{5, 2}, {6, 3}, {7, 3}}}};

int Pixel(const std::vector<unsigned char>& s, int x, int y) { return s[static_cast<size_t>(y) * kSide + x]; }

// The rule of each table entry for output pixel (x, y), before the table.
int Reference(int index, const std::vector<unsigned char>& s, int x, int y)
{
    auto mean = [&](int n) {
        // The sum is divided once, at the end, and truncated. For n = 2, output (3, 1) averages
        // source columns 6 and 7 of rows 2 and 3.
        int sum = 0;
        for (int dy = 0; dy < n; ++dy)
            for (int dx = 0; dx < n; ++dx)
                sum += Pixel(s, x * n + dx, y * n + dy);
        return sum / (n * n);
    };
    auto weighted = [&](const AxisWeights& w) {
        // Dividing before multiplying finds the start of the block. With a block of 4, x = 4 gives
        // bx = 4 and output 1, which reads columns 5 and 6.
        const int bx = x / 3 * w.block, by = y / 3 * w.block;
        int sum = 0, total = 0;
        for (auto [oy, wy] : w.outputs[static_cast<size_t>(y % 3)])
            for (auto [ox, wx] : w.outputs[static_cast<size_t>(x % 3)]) {
                sum += wx * wy * Pixel(s, bx + ox, by + oy);
                total += wx * wy;
            }
        return sum / total;
    };
    switch (index) {
    case 0: return Pixel(s, x, y);
    case 1: {
        const int bx = x / 3 * 2, by = y / 3 * 2;
        // Each output column (row) reads source 0, the pair, or source 1.
        auto pick = [](int o, int b) {
            return o == 0 ? std::vector<int>{b} : o == 1 ? std::vector<int>{b, b + 1} : std::vector<int>{b + 1};
        };
        int sum = 0, n = 0;
        for (int sy : pick(y % 3, by))
            for (int sx : pick(x % 3, bx)) {
                sum += Pixel(s, sx, sy);
                ++n;
            }
        return sum / n;
    }
    case 2: return mean(2);
    case 3: return weighted(kFourToThree);
    case 4: return mean(4);
    case 5: return weighted(kEightToThree);
    // An enlargement: each source pixel covers a 2 x 2 square, so output (5, 3) reads source (2,
    // 1).
    case 6: return Pixel(s, x / 2, y / 2);
    case 7: return mean(8);
    }
    // The caller uses the result as a subscript into its table, so each kernel index needs a case
    // above.
    return -1;
}

TEST(ScaleKernelReference, EveryEntryFollowsItsRuleOnRandomFramesThroughTheTable)
{
    std::mt19937 random(385);
    std::vector<unsigned char> source(kSide * kSide);
    unsigned char table[256];
    // The cast wraps modulo 256, and as 7 is odd all 256 entries differ: i = 37 gives -4, stored
    // as 252. A result wrong by one level therefore cannot hide behind the table.
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(255 - i * 7);
    for (int frame = 0; frame < 2; ++frame) {
        for (auto& p : source)
            p = static_cast<unsigned char>(random());
        for (int index = 0; index < PHOTO_SCALE_KERNEL_COUNT; ++index) {
            const PHOTO_SCALE_ENTRY& e = PhotoScaleKernels[index];
            std::vector<unsigned char> out(static_cast<size_t>(e.width) * e.height);
            e.kernel(out.data(), source.data(), table);
            // Mismatches are counted so that a broken kernel reports one failure, not one per
            // pixel.
            int wrong = 0;
            for (int y = 0; y < e.height; ++y)
                for (int x = 0; x < e.width; ++x)
                    wrong += out[static_cast<size_t>(y) * e.width + x] != table[Reference(index, source, x, y)];
            EXPECT_EQ(wrong, 0) << "entry " << index << ", frame " << frame;
        }
    }
}

TEST(RotateBuffer, AtZeroReproducesAndAtPiTurnsHalfAround)
{
    constexpr int w = 6, h = 4;
    std::vector<unsigned char> source(w * h), out(w * h);
    for (int i = 0; i < w * h; ++i)
        source[static_cast<size_t>(i)] = static_cast<unsigned char>(i + 1);
    RotateBuffer(out.data(), w, h, source.data(), w, h, 0);
    EXPECT_EQ(out, source);
    RotateBuffer(out.data(), w, h, source.data(), w, h, M_PI);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(out[static_cast<size_t>(y * w + x)], source[static_cast<size_t>((h - 1 - y) * w + (w - 1 - x))])
                << x << ", " << y;
}

TEST(ResampleAffine, APositionExactlyAtTheSourceWidthGivesZero)
{
    const unsigned char source[4] = {9, 9, 9, 9};
    // Starts non-zero, so the expected 0 has to be written. The map is applied at pixel centres:
    // 0.5 * 0.5 + 1.25 = 1.5.
    unsigned char out[2] = {1, 1};
    // Column 0 samples x = 1.5 (inside), column 1 samples x = 2 exactly.
    const PIXEL_AFFINE_MAP map{0.5, 0, 1.25, 0, 1, 0};
    ResampleAffine(out, 2, 1, source, 2, 2, map);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[1], 0);
}

TEST(ImageTransforms, RotateAndReflectFillThePicture)
{
    GRAY_IMAGE source(5, 3), out(5, 3);
    for (int i = 0; i < 15; ++i)
        source.pixels()[i] = static_cast<unsigned char>(10 + i);
    std::memset(out.pixels(), 1, 15);
    RotateImage(&out, &source, M_PI);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(out.pixels()[i], source.pixels()[14 - i]);
    // Across the vertical line through the middle: left and right swap.
    ReflectImage(&out, &source, 2.5, 0, 2.5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(out.pixels()[y * 5 + x], source.pixels()[y * 5 + 4 - x]);
    // Two equal points define no mirror line; the picture is then cleared, not left with the
    // previous result.
    ReflectImage(&out, &source, 1, 1, 1, 1);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(out.pixels()[i], 0);
    // A turn of a quarter into a picture of the turned size.
    GRAY_IMAGE turned(3, 5);
    RotateImage(&turned, &source, M_PI / 2);
    // Here i is the row and j the column: turned (0, 0) takes source (0, 2), which holds 20.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(turned.pixels()[i * 3 + j], source.pixels()[(2 - j) * 5 + i]) << j << ", " << i;
}

struct AccumulatorCase {
    std::vector<int> frames;  // set with the first, add the others
    // The divisor handed to average, independent of how many frames were added.
    int count;
    int expected;
};

class FrameAccumulatorTest : public ::testing::TestWithParam<AccumulatorCase> {};

TEST_P(FrameAccumulatorTest, AveragesTheLowByteOfTheSums)
{
    const AccumulatorCase& c = GetParam();
    FRAME_ACCUMULATOR accumulator;
    ASSERT_NE(accumulator.sums(), nullptr);
    EXPECT_EQ(accumulator.size, PHOTO_BYTES * 2);
    PHOTO photo;
    for (size_t i = 0; i < c.frames.size(); ++i) {
        // One photo is refilled for every frame, so set and add must take its pixels during the
        // call.
        std::memset(photo.pixels.get(), c.frames[i], PHOTO_BYTES);
        if (i == 0)
            accumulator.set(&photo);
        else
            accumulator.add(&photo);
    }
    // 77 marks a photo that average left alone, as expected for counts of zero or less.
    std::memset(photo.pixels.get(), 77, PHOTO_BYTES);
    accumulator.average(&photo, c.count);
    EXPECT_EQ(photo.pixels[0], c.expected);
    EXPECT_EQ(photo.pixels[PHOTO_BYTES - 1], c.expected);
}

// The quotient truncates: 455 / 2 gives 227. The long case needs parentheses in its vector, since
// braces would make two frames, 258 and 255.
std::vector<AccumulatorCase> AccumulatorCases()
{
    std::vector<AccumulatorCase> cases = {
        {{200, 255}, 2, 227},
        {{10, 11, 13}, 3, 11},
        {{10, 11}, 0, 77},   // no count: the photo stays
        {{10, 11}, -4, 77},
    };
    // One set and 257 adds of 255: 258 * 255 wraps to 254.
    cases.push_back({std::vector<int>(258, 255), 258, 0});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameAccumulatorTest, ::testing::ValuesIn(AccumulatorCases()));

}  // namespace
