// The area-average resampler of 24-bit pictures.

#include "viewer/photo/PhotoItem.h"
#include "viewer/photo/Stretch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StretchArea24, HalvingAveragesEachTwoByTwoBlock)
{
    // 4 x 2 source, tightly packed rows: channel c of pixel x in row y is
    // 10 * x + 100 * y + c.
    std::vector<uint8_t> source(4 * 2 * 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c)
                source[size_t(y * 12 + 3 * x + c)] = static_cast<uint8_t>(10 * x + 100 * y + c);
    std::vector<uint8_t> out(2 * 3 + 2, 0xEE);  // one row plus two guard bytes
    StretchArea24(source.data(), 4, 2, 12, out.data(), 2, 1, 6);
    // (0 + 10 + 100 + 110) / 4 = 55, (20 + 30 + 120 + 130) / 4 = 75.
    EXPECT_EQ(out[0], 55);
    EXPECT_EQ(out[1], 56);
    EXPECT_EQ(out[3], 75);
    EXPECT_EQ(out[5], 77);
    EXPECT_EQ(out[6], 0xEE);
    EXPECT_EQ(out[7], 0xEE);
}

TEST(StretchArea24, EnlargingRepeatsPixelsAndStridesAreKept)
{
    const uint8_t source[6] = {1, 2, 3, 4, 5, 6};  // 2 x 1
    std::vector<uint8_t> out(2 * 8, 0);            // 2 rows of 8 bytes, 2 pixels used of each
    StretchArea24(source, 2, 1, 6, out.data(), 2, 2, 8);
    const std::vector<uint8_t> expected = {1, 2, 3, 4, 5, 6, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0};
    EXPECT_EQ(out, expected);
    std::vector<uint8_t> wide(4 * 3, 0);
    StretchArea24(source, 2, 1, 6, wide.data(), 4, 1, 12);
    EXPECT_EQ(wide, (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}));
}

TEST(StretchArea24, EmptyPicturesWriteNothing)
{
    uint8_t source[3] = {9, 9, 9};
    uint8_t out[3] = {7, 7, 7};
    StretchArea24(source, 0, 1, 3, out, 1, 1, 3);
    StretchArea24(source, 1, 1, 3, out, 0, 1, 3);
    StretchArea24(nullptr, 1, 1, 3, out, 1, 1, 3);
    EXPECT_EQ(out[0], 7);
    EXPECT_TRUE(StretchArea24(source, 1, 1, 0, 5).empty());
    // A DIB of an empty source is all zeros, rows padded to 4 bytes.
    EXPECT_EQ(StretchArea24(nullptr, 0, 0, 3, 2), std::vector<uint8_t>(2 * 12, 0));
}

TEST(StretchArea24, DibRowsArePadded)
{
    // 3 x 1 DIB (row of 12 bytes) down to 1 x 1 (row of 4 bytes).
    const uint8_t source[12] = {0, 30, 90, 30, 60, 90, 60, 90, 90, 0xFF, 0xFF, 0xFF};
    const std::vector<uint8_t> out = StretchArea24(source, 3, 1, 1, 1);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], 30);
    EXPECT_EQ(out[1], 60);
    EXPECT_EQ(out[2], 90);
    EXPECT_EQ(out[3], 0);
}

}  // namespace
