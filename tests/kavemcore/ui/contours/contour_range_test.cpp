// The extent of a pixel contour on a photo row or column.
#include "ui/contours/ContourRange.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace contour_range_test {

TEST(ContourRowRange, RefinedExtremesOfTheRow)
{
    // Points on rows 5 and 6; one-byte fractions of 2 bits on x.
    const std::vector<PIXEL_POINT> points = {{10, 5}, {4, 5}, {7, 6}, {12, 5}, {3, 6}};
    std::vector<uint8_t> block = {10, 0, 0, 0, 2, 0x01, 0x02, 0x00, 0x03, 0x00};
    PIXEL_CONTOUR contour;
    contour.count = 5;
    contour.points = points.data();
    contour.fractions = block.data();
    contour.fractionBytes = static_cast<uint32_t>(block.size());
    double left = -1, right = -1;
    // Row 5 holds x = 10, 4 and 12 in no order, so the extremes have to be searched for. The 10
    // lies between them and affects neither result.
    ASSERT_TRUE(ContourRowRange(left, right, &contour, 5));
    // 4 + 2/4 counts as 4 - 1 + 2/4; 12 + 3/4 as 12 - 1 + 3/4.
    EXPECT_EQ(left, 3.5);
    EXPECT_EQ(right, 11.75);
    // The points of row 6, 7 and 3, have zero fractions and come back unchanged: the step back by
    // one applies only with a non-zero fraction.
    ASSERT_TRUE(ContourRowRange(left, right, &contour, 6));
    EXPECT_EQ(left, 3);
    EXPECT_EQ(right, 7);
    // Resetting both to -1 shows that a failed call, for an empty row or a null contour, leaves
    // its outputs untouched.
    left = right = -1;
    EXPECT_FALSE(ContourRowRange(left, right, &contour, 7));
    EXPECT_FALSE(ContourRowRange(left, right, nullptr, 5));
    EXPECT_EQ(left, -1);
    EXPECT_EQ(right, -1);
}

TEST(ContourColumnRange, ExtremesOfTheColumnSinglePointAndEmpty)
{
    // Column 4 crossed at rows 9 and 2 and 6; column 8 holds one point.
    const std::vector<PIXEL_POINT> points = {{4, 9}, {8, 3}, {4, 2}, {5, 5}, {4, 6}};
    PIXEL_CONTOUR contour;
    contour.count = 5;
    contour.points = points.data();
    double low = -1, high = -1;
    // The crossings come as 9, 2, 6, so taking the first and last of them would give the wrong
    // range.
    ASSERT_TRUE(ContourColumnRange(low, high, &contour, 4));
    EXPECT_EQ(low, 2);
    EXPECT_EQ(high, 9);
    // One point is still a range, with both ends equal, and not a failure.
    ASSERT_TRUE(ContourColumnRange(low, high, &contour, 8));
    EXPECT_EQ(low, 3);
    EXPECT_EQ(high, 3);
    ASSERT_TRUE(ContourRowRange(low, high, &contour, 3));
    EXPECT_EQ(low, 8);
    EXPECT_EQ(high, 8);
    low = high = -1;
    EXPECT_FALSE(ContourColumnRange(low, high, &contour, 6));
    // A default-constructed contour is refused by both functions, again without writing the
    // outputs.
    PIXEL_CONTOUR empty;
    EXPECT_FALSE(ContourColumnRange(low, high, &empty, 4));
    EXPECT_FALSE(ContourRowRange(low, high, &empty, 4));
    EXPECT_EQ(low, -1);
    EXPECT_EQ(high, -1);
}

}  // namespace contour_range_test
