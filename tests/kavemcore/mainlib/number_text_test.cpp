// Number texts and the workspace's stone constants.

#include "mainlib/NumberText.h"
#include "mainlib/Workspace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

TEST(ParseNumber, ReadsSignBlanksDigitsAndFraction)
{
    struct Case {
        const char* text;
        // Characters consumed, leading blanks included: " -12.5x" gives 1 + 5 = 6. An exponent
        // without digits is left unread, so "2e+" gives 1.
        int read;
        double value;
    };
    const Case cases[] = {
        {" -12.5x", 6, -12.5},
        {"abc", 0, 0.0},
        {".5", 2, 0.5},
        {"12.", 3, 12.0},
        {"+ 7", 3, 7.0},
        {"  -  0.25", 9, -0.25},
        {"-", 0, 0.0},
        {".", 0, 0.0},
        {"-.", 0, 0.0},
        {"", 0, 0.0},
        {"3e5", 3, 3e5},
        {"1.5E-3x", 6, 1.5e-3},
        {"-2.5e+2", 7, -250.0},
        {"2e", 1, 2.0},
        {"2e+", 1, 2.0},
        {"2ex", 1, 2.0},
        {"1e-400", 6, 0.0},
        {"0.000e999999999999999999", 24, 0.0},
        {"1,5", 1, 1.0},
        {"007.0100", 8, 7.01},
        {"123456789012345678901234567890", 30, 123456789012345678901234567890.0},
        {"0.1", 3, 0.1},
        // Beyond the double range: refused, the value left as it was.
        {"1e400", 0, -99},
        {"-1e309", 0, -99},
        {"1e99999999999999999999", 0, -99},
    };
    for (const Case& c : cases) {
        // Starts at -99 each time to tell two kinds of 0 apart: a text without a number sets the
        // value to 0.0, while one out of range leaves -99.
        double value = -99;
        EXPECT_EQ(ParseNumber(&value, c.text), c.read) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    // A 1 and 400 zeros is too large for a double and is refused. Behind "0." the same 401 digits
    // are fine: 2 + 401 = 403 characters are read and the value is 0.1.
    const std::string digits401 = "1" + std::string(400, '0');
    double value = -99;
    EXPECT_EQ(ParseNumber(&value, digits401.c_str()), 0);
    EXPECT_EQ(value, -99);
    EXPECT_EQ(ParseNumber(&value, ("0." + digits401).c_str()), 403);
    EXPECT_DOUBLE_EQ(value, 0.1);
    EXPECT_EQ(ParseNumber(&value, nullptr), 0);
    EXPECT_EQ(value, 0.0);
}

// The result can differ from ordinary rounding: -3.14159 with three decimals gives -3.141, not
// -3.142. Negative decimals count as none, and NaN or a number too large for the field gives three
// asterisks.
TEST(FormatNumber, NudgesAndDropsTheFieldBlanks)
{
    struct Case {
        double x;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {12.5, 2, "12.50"},
        {-3.14159, 3, "-3.141"},
        {0, 2, "0.00"},
        {2.675, 2, "2.67"},
        {1.999, 2, "2.00"},
        {1.994, 2, "1.99"},
        {0.0049999, 2, "0.00"},
        {53.49999, 2, "53.50"},
        {42, 0, "42"},
        {42, -3, "42"},
        {1e20, 2, "***"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "***"},
        {123456789012.0, 2, "123456789012.00"},
    };
    for (const Case& c : cases) {
        char text[FORMAT_NUMBER_SIZE + 8];
        // Fills the buffer with a visible character, so a missing terminator shows up in the
        // comparison; the 8 spare bytes lie beyond the size that the text may use.
        std::memset(text, 'x', sizeof text);
        FormatNumber(text, c.x, c.decimals);
        EXPECT_STREQ(text, c.text) << c.x << " with " << c.decimals;
        EXPECT_LT(std::strlen(text), static_cast<size_t>(FORMAT_NUMBER_SIZE));
    }
}

TEST(Workspace, DensityAndRefractiveIndex)
{
    EXPECT_EQ(GetDiamondDensity(), 3.51524);
    double density = 3.52;
    // The address is kept, not the number, so the later change to 3.5 shows without another call.
    SetDensitySource(&density);
    EXPECT_EQ(GetDiamondDensity(), 3.52);
    density = 3.5;
    EXPECT_EQ(GetDiamondDensity(), 3.5) << "read through the source";
    // Null brings back the built-in density, and it also ends the use of a local variable that is
    // about to go away.
    SetDensitySource(nullptr);
    EXPECT_EQ(GetDiamondDensity(), 3.51524);

    EXPECT_EQ(GetRefractiveIndex(), 2.423);
    SetRefractiveIndex(2.417);
    EXPECT_EQ(GetRefractiveIndex(), 2.417);
    // The index outlives the test, so the default is put back for the tests that follow.
    SetRefractiveIndex(DEFAULT_REFRACTIVE_INDEX);
}
