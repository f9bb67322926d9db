// Sub-pixel points, marks, area and centroid of pixel contours.
#include "Geometry/numeric/plane/PixelContour.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pixel_contour_test {

// A contour of the points with a fraction block of the given length word,
// bits and data bytes (the block holds exactly 5 + data bytes).
struct FIXTURE {
    std::vector<PIXEL_POINT> points;
    std::vector<uint8_t> block;
    PIXEL_CONTOUR contour;

    // xy: x, y of each point in turn.
    FIXTURE(const std::vector<int16_t>& xy, int bits = -1, std::vector<uint8_t> data = {}, int64_t length = -1)
    {
        for (size_t i = 0; i + 1 < xy.size(); i += 2)
            points.push_back(PIXEL_POINT{xy[i], xy[i + 1]});
        contour.count = static_cast<int>(points.size());
        contour.points = points.data();
        if (bits < 0)
            return;
        const uint32_t L = static_cast<uint32_t>(length >= 0 ? length : static_cast<int64_t>(data.size()) + 5);
        block.assign(5 + data.size(), 0);
        for (int k = 0; k < 4; ++k)
            block[static_cast<size_t>(k)] = static_cast<uint8_t>(L >> (8 * k));
        block[4] = static_cast<uint8_t>(bits);
        for (size_t k = 0; k < data.size(); ++k)
            block[5 + k] = data[k];
        contour.fractions = block.data();
        contour.fractionBytes = static_cast<uint32_t>(block.size());
    }
};

TEST(PixelContourPoint, IndexOutOfRangeOrNoContour)
{
    FIXTURE f({3, 4, 5, 6});
    double x = -1, y = -1;
    EXPECT_EQ(PIXEL_CONTOUR::point(&f.contour, -1, x, y), 0);
    EXPECT_EQ(PIXEL_CONTOUR::point(&f.contour, 2, x, y), 0);
    EXPECT_EQ(PIXEL_CONTOUR::point(nullptr, 0, x, y), 0);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    ASSERT_EQ(PIXEL_CONTOUR::point(&f.contour, 1, x, y), 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

struct FRACTION_CASE {
    int bits;
    uint8_t byte;
    double x, y;  // point (10, 20) refined
};

TEST(PixelContourPoint, OneByteFractions)
{
    const FRACTION_CASE cases[] = {
        {3, 0x86, 10, 20 - 1 + 6.0 / 8},  // y, 2e >= S: lowered
        {3, 0x03, 10 + 3.0 / 8, 20},      // x, below half
        {3, 0x44, 10 - 1 + 4.0 / 8, 20},  // mark set, x at half
        {6, 0xBF, 10, 20 - 1.0 / 64},     // y, e = 63
        {0, 0x80, 10, 20},
    };
    for (const FRACTION_CASE& c : cases) {
        FIXTURE f({10, 20, 0, 0}, c.bits, {c.byte, 0});
        double x, y;
        ASSERT_EQ(PIXEL_CONTOUR::point(&f.contour, 0, x, y), 1);
        EXPECT_EQ(x, c.x) << int(c.byte);
        EXPECT_EQ(y, c.y) << int(c.byte);
    }
}

TEST(PixelContourPoint, TwoByteFractions)
{
    // Length 2 count + 5: x and y fractions, masked to the bits.
    FIXTURE f({10, 20, -3, 7}, 4, {0x05, 0xF3, 0x0F, 0x00});
    double x, y;
    ASSERT_EQ(PIXEL_CONTOUR::point(&f.contour, 0, x, y), 1);
    EXPECT_EQ(x, 10 + 5.0 / 16);
    EXPECT_EQ(y, 20 + 3.0 / 16);
    ASSERT_EQ(PIXEL_CONTOUR::point(&f.contour, 1, x, y), 1);
    EXPECT_EQ(x, -3 + 15.0 / 16);
    EXPECT_EQ(y, 7);
}

// A block whose length does not fit the count, or whose bits overflow the
// form, counts as absent: integral points and no marks.
TEST(PixelContourPoint, MalformedBlocksAreIgnored)
{
    struct BAD {
        int bits;
        std::vector<uint8_t> data;
        int64_t length;
    };
    const BAD bad[] = {
        {3, {0x86}, -1},              // one byte for two points
        {3, {0x86, 0x86}, 400},       // length beyond the bytes held
        {7, {0x86, 0x86}, -1},        // one-byte form with 7 bits
        {9, {1, 1, 1, 1}, -1},        // two-byte form with 9 bits
        {31, {0xFF, 0xFF, 0xFF}, -1},
    };
    for (const BAD& b : bad) {
        FIXTURE f({10, 20, 30, 40}, b.bits, b.data, b.length);
        double x, y;
        ASSERT_EQ(PIXEL_CONTOUR::point(&f.contour, 1, x, y), 1);
        EXPECT_EQ(x, 30);
        EXPECT_EQ(y, 40);
        int mark = -1;
        EXPECT_EQ(PIXEL_CONTOUR::getMark(&f.contour, 1, mark), 0);
        EXPECT_EQ(PIXEL_CONTOUR::setMark(&f.contour, 1, 1), 0);
        EXPECT_EQ(PIXEL_CONTOUR::clearMarks(&f.contour), 0);
        EXPECT_EQ(mark, -1);
    }
}

TEST(PixelContourMarks, SetGetClear)
{
    FIXTURE none({1, 1, 2, 2});
    int mark = -1;
    EXPECT_EQ(PIXEL_CONTOUR::getMark(&none.contour, 0, mark), 0);
    EXPECT_EQ(PIXEL_CONTOUR::setMark(&none.contour, 0, 1), 0);
    EXPECT_EQ(PIXEL_CONTOUR::clearMarks(&none.contour), 0);
    EXPECT_EQ(PIXEL_CONTOUR::clearMarks(nullptr), 0);

    FIXTURE f({1, 1, 2, 2, 3, 3}, 3, {0x81, 0x02, 0x83});
    ASSERT_EQ(PIXEL_CONTOUR::setMark(&f.contour, 1, 5), 1);
    EXPECT_EQ(f.block[6], 0x42);
    ASSERT_EQ(PIXEL_CONTOUR::getMark(&f.contour, 1, mark), 1);
    EXPECT_EQ(mark, 1);
    EXPECT_EQ(PIXEL_CONTOUR::setMark(&f.contour, 3, 1), 0);
    EXPECT_EQ(PIXEL_CONTOUR::setMark(&f.contour, -1, 1), 0);
    ASSERT_EQ(PIXEL_CONTOUR::setMark(&f.contour, 2, 1), 1);
    EXPECT_EQ(PIXEL_CONTOUR::setMark(&f.contour, 2, 0), 1);
    EXPECT_EQ(f.block[7], 0x83);
    PIXEL_CONTOUR::setMark(&f.contour, 0, 1);
    EXPECT_EQ(PIXEL_CONTOUR::clearMarks(&f.contour), 3);
    EXPECT_EQ(f.block[5], 0x81);
    EXPECT_EQ(f.block[6], 0x02);
    // The mark does not change the point.
    double x, y;
    PIXEL_CONTOUR::setMark(&f.contour, 0, 1);
    ASSERT_EQ(PIXEL_CONTOUR::point(&f.contour, 0, x, y), 1);
    EXPECT_EQ(y, 1 + 1.0 / 8);
}

TEST(PixelContourArea, ClockwiseSquareOfSideTwo)
{
    FIXTURE f({0, 0, 0, 2, 2, 2, 2, 0});
    double area, cx, cy;
    PIXEL_CONTOUR::areaAndCentroid(area, cx, cy, &f.contour);
    EXPECT_EQ(area, -4);
    EXPECT_EQ(cx, 1);
    EXPECT_EQ(cy, 1);
}

TEST(PixelContourArea, RefinedPointsAndDegenerateContours)
{
    // The square (0,0)-(2,2) counter-clockwise with every x fraction 1/2
    // (two-byte form, 1 bit): the same square moved right by 1/2.
    FIXTURE f({0, 0, 2, 0, 2, 2, 0, 2}, 1, {1, 0, 1, 0, 1, 0, 1, 0});
    double area, cx, cy;
    PIXEL_CONTOUR::areaAndCentroid(area, cx, cy, &f.contour);
    EXPECT_EQ(area, 4);
    EXPECT_EQ(cx, 1.5);
    EXPECT_EQ(cy, 1);

    FIXTURE line({0, 0, 5, 5});
    PIXEL_CONTOUR::areaAndCentroid(area, cx, cy, &line.contour);
    EXPECT_EQ(area, 0);
    PIXEL_CONTOUR::areaAndCentroid(area, cx, cy, nullptr);
    EXPECT_EQ(area, 0);
    EXPECT_EQ(cx, 0);
}

// Extreme coordinates with the largest fraction scale stay exact.
TEST(PixelContourArea, LargeCoordinatesDoNotOverflow)
{
    FIXTURE f({-32768, -32768, 32767, -32768, 32767, 32767, -32768, 32767}, 8, {0, 0, 0, 0, 0, 0, 0, 0});
    double area, cx, cy;
    PIXEL_CONTOUR::areaAndCentroid(area, cx, cy, &f.contour);
    EXPECT_EQ(area, 65535.0 * 65535.0);
    EXPECT_NEAR(cx, -0.5, 1e-9);
    EXPECT_NEAR(cy, -0.5, 1e-9);
}

TEST(PixelRuns, ConnectedRunsAndWindowClipping)
{
    const std::vector<PIXEL_POINT> points = {{0, 0}, {1, 1}, {2, 1}, {2, 2}, {5, 2}, {6, 3}};
    const struct {
        int start, count, length;
    } runs[] = {{0, 6, 4}, {1, 6, 3}, {4, 6, 2}, {5, 6, 1}, {0, 2, 2}, {6, 6, 0}, {-1, 6, 0}};
    for (const auto& r : runs)
        EXPECT_EQ(ConnectedRunLength(r.start, r.count, points.data()), r.length) << r.start << " " << r.count;

    // The window [1, 5] x [0, 9]: (0, 0) and (6, 3) fall outside, (2, 2) is
    // flagged; the first kept point moves to x = 1, the last to x = 5.
    const std::vector<uint8_t> flags = {0, 0, 0x41, 0x40, 0, 0};
    std::vector<PIXEL_POINT> out(points.size());
    const PIXEL_WINDOW window{1, 0, 5, 9};
    ASSERT_EQ(ClipRunToWindow(points.data(), 6, flags.data(), out.data(), window), 2);
    EXPECT_EQ(out[0].x, 1);
    EXPECT_EQ(out[0].y, 1);
    EXPECT_EQ(out[1].x, 5);
    EXPECT_EQ(out[1].y, 2);
    // Without flags, in a window nearer to y edges: y snaps.
    const PIXEL_WINDOW tall{-10, 0, 10, 3};
    ASSERT_EQ(ClipRunToWindow(points.data(), 6, nullptr, out.data(), tall), 6);
    EXPECT_EQ(out[0].y, 0);
    EXPECT_EQ(out[1].y, 1);
    EXPECT_EQ(out[5].y, 3);
    EXPECT_EQ(ClipRunToWindow(points.data(), 6, nullptr, out.data(), PIXEL_WINDOW{20, 20, 30, 30}), 0);
}

}  // namespace pixel_contour_test
