/*
 * Checks number formatting, rounding helpers and a small byte block against fixed expected
 * results. Fixed and Exponent wrap the two formatters: each formats into a local buffer, checks
 * that the returned length indexes the terminator, and hands the text back for comparison. The
 * expected strings hold cut-off digits, so output rounded the way printf does it would fail. One
 * rounding test switches the floating-point mode and has to restore it, or later arithmetic on the
 * thread would run under the wrong mode.
 */
#include "glue_vc/ByteBuffer.h"
#include "glue_vc/Numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string Fixed(double x, int width, int decimals)
{
    char buffer[128];
    // With every byte preset to '#', a terminator that was not written shows up as '#' in the
    // check below instead of passing by chance on a zero left in the buffer.
    std::memset(buffer, '#', sizeof buffer);
    const int end = FormatFixed(x, buffer, width, decimals);
    EXPECT_EQ(buffer[end], '\0');
    // The field never takes more than width bytes.
    EXPECT_LT(end, std::max(width, 1));
    return buffer;
}

std::string Exponent(double x, int width)
{
    char buffer[128];
    const int end = FormatExponent(x, buffer, width);
    EXPECT_EQ(buffer[end], '\0');
    return buffer;
}

std::string Blanks(int n)
{
    return std::string(static_cast<std::size_t>(n), ' ');
}

struct FixedCase {
    double x;
    int width;
    int decimals;
    std::string text;
};

TEST(FormatFixed, WritesTheFieldAsTheEngineShowsIt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The width counts the terminator: 18 gives 17 characters. For 3.14159 in width 6, sign, digit
    // and point leave room for two decimals. An integer part of n digits needs width n + 3, so
    // 123456 is refused at 8 and shown at 9. Cutting to the asked decimals goes toward zero (-0.25
    // gives -0.2); only the 18-digit limit works toward minus infinity.
    const FixedCase cases[] = {
        // Digits are taken, not rounded.
        {12.345, 18, 2, Blanks(11) + " 12.34"},
        {0.05, 18, 3, Blanks(11) + " 0.050"},
        {-12.345, 18, 2, Blanks(11) + "-12.34"},
        {0.0, 10, 2, Blanks(4) + " 0.00"},
        {1.0, 6, 2, " 1.00"},
        {-0.25, 8, 1, Blanks(3) + "-0.2"},
        {0.999, 8, 2, Blanks(2) + " 0.99"},
        // The room limits the decimals.
        {3.14159, 6, 5, " 3.14"},
        {0.5, 6, 5, " 0.50"},
        {12.0, 5, 2, " 12"},
        // The first 18 significant digits of the exact value, then zeros.
        {0.1, 30, 20, Blanks(6) + " 0.10000000000000000500"},
        {12.345, 30, 20, Blanks(5) + " 12.34500000000000060000"},
        // Toward minus infinity: a negative value's last digit goes up.
        {-12.345, 30, 20, Blanks(5) + "-12.34500000000000070000"},
        {1e23, 40, 2, Blanks(12) + " 99999999999999991600000.00"},
        {1e-300, 30, 5, Blanks(21) + " 0.00000"},
        // Too narrow for the integer part.
        {123456.0, 8, 2, "***"},
        {123456.0, 9, 2, " 123456"},
        {5.0, 3, 1, "**"},
        {5.0, 2, 1, "*"},
        {5.0, 1, 1, ""},
        {0.5, 3, 1, ""},
        {nan, 18, 2, "***"},
        {-inf, 18, 2, "***"},
        // A negative count of decimals shows none.
        {7.25, 8, -3, Blanks(4) + " 7"},
    };
    for (const FixedCase& c : cases) {
        EXPECT_EQ(Fixed(c.x, c.width, c.decimals), c.text) << c.x << " width " << c.width << " decimals " << c.decimals;
    }
}

TEST(FormatFixed, EveryWidthStaysInsideItsField)
{
    for (double x : {0.0, 1.5, -1.5, 0.001, -987654.321, 1e17, 1e300, -1e-300}) {
        for (int width = 0; width <= 40; ++width) {
            for (int decimals = 0; decimals <= 25; decimals += 5) {
                // The result is dropped because the expectations inside Fixed do the checking.
                // Width 0 must still give a terminated empty text, as the length has to stay below
                // max(0, 1).
                Fixed(x, width, decimals);
            }
        }
    }
}

TEST(FormatExponent, WritesSignPointDigitsAndFiveExponentDigits)
{
    // Sign, "0.", the five-digit exponent and the terminator take 11 bytes, so width 20 leaves 9
    // digits, width 11 leaves none and width 10 gives an empty text. The mantissa starts with
    // "0.", so 12.345 is 0.12345 times 10 to the 2.
    EXPECT_EQ(Exponent(12.345, 20), " 0.123450000e+00002");
    EXPECT_EQ(Exponent(-0.05, 20), "-0.500000000e-00001");
    EXPECT_EQ(Exponent(0.0, 16), " 0.00000e+00000");
    EXPECT_EQ(Exponent(1e300, 14), " 0.100e+00301");
    EXPECT_EQ(Exponent(2.0, 11), " 0.e+00001");
    EXPECT_EQ(Exponent(2.0, 10), "");
    EXPECT_EQ(Exponent(std::numeric_limits<double>::infinity(), 20), "***");
    // Beyond the 18 digits come zeros.
    EXPECT_EQ(Exponent(0.1, 33), " 0.1000000000000000050000e+00000");
}

TEST(Rounding, RoundToIntIsFloorOfXPlusHalf)
{
    const struct {
        double x;
        int value;
    } cases[] = {
        {2.5, 3}, {-2.5, -2}, {2.4999, 2}, {-0.5, 0}, {-0.51, -1}, {0.0, 0},
        {2147483647.0, INT_MAX}, {-2147483648.0, INT_MIN},
        // Outside the int range: the processor's "integer indefinite".
        {1e10, INT_MIN}, {-1e10, INT_MIN}, {std::numeric_limits<double>::quiet_NaN(), INT_MIN},
    };
    // Both functions must agree on ties as well: 2.5 gives floor(3.0) = 3 and -2.5 gives
    // floor(-2.0) = -2, so neither rounds ties to even or away from zero.
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToInt(c.x), c.value) << c.x;
        EXPECT_EQ(RoundNearest(c.x), c.value) << c.x;
    }
}

TEST(Rounding, TruncToZeroSignOfAndCube)
{
    EXPECT_EQ(TruncToZero(2.7), 2.0);
    EXPECT_EQ(TruncToZero(-2.7), -2.0);
    EXPECT_EQ(TruncToZero(0.0), 0.0);
    EXPECT_EQ(SignOf(-3.0), -1);
    EXPECT_EQ(SignOf(0.0), 0);
    // No tolerance around zero: the smallest positive values still count as positive.
    EXPECT_EQ(SignOf(1e-300), 1);
    EXPECT_EQ(Cube(-3.0), -27.0);
}

TEST(Rounding, SaveFpuRoundingRoundsTowardMinusInfinityUntilRestored)
{
    // Volatile keeps the compiler from working out the sums in advance, which would ignore the
    // rounding mode set at run time.
    volatile double one = 1.0;
    volatile double tiny = 0x1p-60;
    const int saved = SaveFpuRounding();
    EXPECT_EQ(std::fegetround(), FE_DOWNWARD);
    const double down = -one - tiny;
    RestoreFpuRounding(saved);
    EXPECT_EQ(std::fegetround(), saved);
    const double nearest = -one - tiny;
    // 2^-60 is far below the spacing of doubles near 1, so rounding to nearest loses it and gives
    // -1.0, while rounding down moves to the next double below.
    EXPECT_EQ(down, std::nextafter(-1.0, -2.0));
    EXPECT_EQ(nearest, -1.0);
}

TEST(ByteBuffer, OwnsABlockOfItsSize)
{
    ByteBuffer block(16);
    ASSERT_NE(block.data, nullptr);
    EXPECT_EQ(block.size, 16);
    EXPECT_EQ(block.spare, 0);
    std::memset(block.data, 0xAB, 16);

    // A negative size is stored as 0, not as given, and no block is allocated.
    for (int size : {0, -5}) {
        ByteBuffer empty(size);
        EXPECT_EQ(empty.data, nullptr);
        EXPECT_EQ(empty.size, 0);
    }
}

}  // namespace
