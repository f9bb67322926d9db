// The chain codes of contour points.
#include "document/ContourChainCode.h"

#include <gtest/gtest.h>

#include <vector>

namespace contour_chain_code_test {

// The sizes are compared first, so the loop never indexes past the end of b.
bool Same(const std::vector<PIXEL_POINT>& a, const std::vector<PIXEL_POINT>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

TEST(ContourChainCode, UnitStepsTakeFourBitsAndJumpsThirtyFour)
{
    const std::vector<PIXEL_POINT> points = {{0, 0}, {1, 0}, {3, 0}};
    CONTOUR_BIT_WRITER out;
    // The first point is coded as a step from (0, 0), so a contour that starts at the origin
    // spends only four bits on it.
    EXPECT_EQ(EncodeContourStep(&out, PIXEL_POINT{0, 0}, points[0]), 4);
    EXPECT_EQ(EncodeContourStep(&out, points[0], points[1]), 4);
    // From x = 1 to x = 3 is more than one pixel, so the point takes a two-bit escape and two
    // 16-bit coordinates.
    EXPECT_EQ(EncodeContourStep(&out, points[1], points[2]), 34);
    EXPECT_EQ(out.bitCount(), 42u);
    const std::vector<uint8_t> bytes = EncodeContourChain(points.data(), 3);
    // 4 + 4 + 34 = 42 bits round up to six bytes, leaving six bits of padding.
    ASSERT_EQ(bytes.size(), 6u);
    EXPECT_EQ(ContourChainBytes(points.data(), 3), 6u);
    // (0 + 1) + 4 (0 + 1) = 5, then (1 + 1) + 4 = 6, then the escape 3 and x = 3.
    EXPECT_EQ(bytes[0], 0x65);
    // The escape fills the two low bits and x follows at bit 2: 3 + 4 * 3 = 15. The jump stores
    // the point itself, not the difference of 2.
    EXPECT_EQ(bytes[1], 0x0F);
    std::vector<PIXEL_POINT> decoded;
    ASSERT_TRUE(DecodeContourChain(bytes.data(), 6, 3, decoded));
    EXPECT_TRUE(Same(decoded, points));
}

TEST(ContourChainCode, RoundTripOfEveryStepAndFarJumps)
{
    // Far from (0, 0) and negative in x, so the first point is itself a jump.
    std::vector<PIXEL_POINT> points = {{-300, 7}};
    // Covers all nine unit steps, including (0, 0), which repeats a point.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            points.push_back(PIXEL_POINT{static_cast<int16_t>(points.back().x + dx),
                                         static_cast<int16_t>(points.back().y + dy)});
    // The x difference from -300 is 33067, too large for a signed 16-bit value, while the
    // coordinates themselves just fit.
    points.push_back(PIXEL_POINT{32767, -32768});
    points.push_back(PIXEL_POINT{0, 2});
    const std::vector<uint8_t> bytes = EncodeContourChain(points.data(), static_cast<int>(points.size()));
    std::vector<PIXEL_POINT> decoded;
    ASSERT_TRUE(DecodeContourChain(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                   static_cast<int>(points.size()), decoded));
    EXPECT_TRUE(Same(decoded, points));
}

TEST(ContourChainCode, DecodingStaysWithinTheBytes)
{
    const std::vector<PIXEL_POINT> points = {{0, 0}, {1, 0}, {3, 0}};
    const std::vector<uint8_t> bytes = EncodeContourChain(points.data(), 3);
    // A marker point: a refused decode must leave the output as it was.
    std::vector<PIXEL_POINT> decoded = {{9, 9}};
    // The escape needs 34 bits the shorter runs lack.
    for (uint32_t n = 0; n < 6; ++n) {
        // Even five bytes fail: 40 bits less two unit steps leave 32.
        EXPECT_FALSE(DecodeContourChain(bytes.data(), n, 3, decoded)) << n;
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_EQ(decoded[0].x, 9);
    }
    ASSERT_TRUE(DecodeContourChain(bytes.data(), 6, 3, decoded));
    ASSERT_EQ(decoded.size(), 3u);
    // The padding of the last byte reads as one more step, never two.
    EXPECT_TRUE(DecodeContourChain(bytes.data(), 6, 4, decoded));
    // Two more steps would need eight bits, and the padding has six.
    EXPECT_FALSE(DecodeContourChain(bytes.data(), 6, 5, decoded));
    EXPECT_FALSE(DecodeContourChain(bytes.data(), 6, -1, decoded));
    EXPECT_FALSE(DecodeContourChain(nullptr, 6, 1, decoded));
    // A huge count is refused before anything is allocated.
    EXPECT_FALSE(DecodeContourChain(bytes.data(), 6, 2000000000, decoded));
    // Null is accepted when no bytes and no points are asked for, and the old output is cleared.
    EXPECT_TRUE(DecodeContourChain(nullptr, 0, 0, decoded));
    EXPECT_TRUE(decoded.empty());
}

TEST(ContourChainCode, PackedStepsDecode)
{
    // First point (100, -2), then steps right, up-left, down and eight more
    // rights across the next word.
    std::vector<uint32_t> words = {static_cast<uint32_t>(100) | static_cast<uint32_t>(static_cast<uint16_t>(-2)) << 16};
    // A step is coded as (dx + 1) + 4 * (dy + 1), giving 6, 0 and 9 here.
    const uint32_t right = 2 + 4 * 1, upLeft = 0 + 4 * 0, down = 1 + 4 * 2;
    // Step k sits at bit 4 * k, so a word holds eight steps, the first in its low bits.
    uint32_t w = right | upLeft << 4 | down << 8;
    for (int k = 3; k < 8; ++k)
        w |= right << (4 * k);
    words.push_back(w);
    // The unused upper bits are zero, which is also the code of an up-left step, so only the count
    // tells where the contour ends.
    words.push_back(right | right << 4 | right << 8);
    const int count = 1 + 8 + 3;
    ASSERT_EQ(PackedContourWords(count), 3);
    std::vector<PIXEL_POINT> points;
    ASSERT_TRUE(DecodePackedContourSteps(words.data(), 3, count, points));
    ASSERT_EQ(points.size(), 12u);
    EXPECT_EQ(points[0].x, 100);
    EXPECT_EQ(points[0].y, -2);
    EXPECT_EQ(points[1].x, 101);
    EXPECT_EQ(points[2].x, 100);
    EXPECT_EQ(points[2].y, -3);
    EXPECT_EQ(points[3].y, -2);
    EXPECT_EQ(points[11].x, 100 + 1 - 1 + 8);
    EXPECT_EQ(points[11].y, -2);
    // Two words hold the first point and eight steps, nine points of the twelve.
    EXPECT_FALSE(DecodePackedContourSteps(words.data(), 2, count, points));
    // A count of zero is refused here, whereas DecodeContourChain accepts it.
    EXPECT_FALSE(DecodePackedContourSteps(words.data(), 3, 0, points));
    EXPECT_EQ(PackedContourWords(1), 1);
    // One word for the first point plus one for each started group of eight steps: nine points
    // have eight steps, ten have nine.
    EXPECT_EQ(PackedContourWords(9), 2);
    EXPECT_EQ(PackedContourWords(10), 3);
}

}  // namespace contour_chain_code_test
