/*
 * Checks how values become text and how text becomes numbers. Output goes through a TEXT_STREAM
 * into a recording sink, which keeps both the text and the separate write calls. Input goes from a
 * string source through the parsers, which report success, store the value and hand back the last
 * character they took. The limits and refusals are listed in a table, while rounding is compared
 * with strtod and strtof on chosen and on seeded random numbers. A last test covers the mean of a
 * set of points.
 */
#include "../../StlTestSupport.h"

#include "Geometry/numeric/streams/NumberParsers.h"
#include "Geometry/numeric/streams/TextStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using stl_test::RecordingSink;
using stl_test::StringSource;

TEST(TextStreamItems, EachItemIsFollowedByOneBlank)
{
    struct Case {
        const char* name;
        std::function<void(TEXT_STREAM&)> write;
        const char* text;
        size_t calls;  // 0: not checked
    };
    // A char reaches the sink as two writes, the character and the blank, while a bool arrives
    // with its blank in one. Numbers have three decimals, but 0.005 switches to an exponent of
    // three digits, and zero in a 2D point is a bare 0.
    const Case cases[] = {
        {"char", [](TEXT_STREAM& t) { t << 'x'; }, "x ", 2},
        {"true", [](TEXT_STREAM& t) { t << true; }, "true ", 1},
        {"false", [](TEXT_STREAM& t) { t << false; }, "false ", 1},
        {"float", [](TEXT_STREAM& t) { t << 0.25f; }, "0.250 ", 0},
        {"small float", [](TEXT_STREAM& t) { t << 0.005f; }, "5.000e-003 ", 0},
        {"point2", [](TEXT_STREAM& t) { t << DEVORU2(-1.5, 0); }, "-1.500 0 ", 0},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        TEXT_STREAM t(&sink);
        c.write(t);
        EXPECT_EQ(sink.text(), c.text) << c.name;
        if (c.calls) {
            EXPECT_EQ(sink.calls.size(), c.calls) << c.name;
        }
    }
}

TEST(TextStreamItems, PointWritesThreeFixedNumbers)
{
    RecordingSink sink;
    TEXT_STREAM t(&sink);
    // Each coordinate brings its own blank, so one stands before the line end too.
    t << DEVORU(1, 2, 3) << endl;
    EXPECT_EQ(sink.text(), "1.000 2.000 3.000 \n");
}

namespace {

enum Parser { INT, UNSIGNED, DOUBLE, FLOAT };

// One double can serve every parser here, because it holds each 32-bit integer and each float
// exactly.
struct ParseCase {
    const char* input;
    Parser parser;
    bool ok;
    double value;  // when ok
    char left;     // the current character afterwards, when ok and not 0
};

// Runs the parser the case names on a fresh source and widens its result to double. For the
// integer and float parsers, value is left alone on failure, so callers must look at the result
// first.
bool Parse(const ParseCase& c, double& value, char& current)
{
    StringSource source(c.input);
    // Cleared first, so a character found here afterwards was put there by the parser.
    current = 0;
    switch (c.parser) {
    case INT: {
        int32_t v;
        if (!ParseInt(source, &current, &v))
            return false;
        value = v;
        return true;
    }
    case UNSIGNED: {
        uint32_t v;
        if (!ParseUnsigned(source, &current, &v))
            return false;
        value = v;
        return true;
    }
    case DOUBLE:
        return ParseDouble(source, &current, &value);
    case FLOAT: {
        float v;
        if (!ParseFloat(source, &current, &v))
            return false;
        value = v;
        return true;
    }
    }
    // Reached by none of the four parsers; it gives the function a result for any other enum
    // value.
    return false;
}

}  // namespace

TEST(NumberParsers, AcceptAndRefuse)
{
    // The integer limits are tested on both sides. Space, tab, \r, \n and \v are skipped before a
    // number but \f is not, and a real number needs a digit before its point, though none after
    // it. Blanks may follow the 'e', so "1e 5;" is 100000. A value too small, such as 1e-400, is
    // refused rather than turned into zero.
    const ParseCase cases[] = {
        {"  -2147483648x", INT, true, -2147483648.0, 'x'},
        {"2147483647 ", INT, true, 2147483647.0, ' '},
        {"2147483648", INT, false, 0, 0},
        {"-2147483649", INT, false, 0, 0},
        {"\t\r\n\v+12", INT, true, 12, '2'},  // ends with the input
        {"-", INT, false, 0, 0},
        {"x1", INT, false, 0, 0},
        {"\f1", INT, false, 0, 0},
        {"", INT, false, 0, 0},
        {"4294967295", UNSIGNED, true, 4294967295.0, '5'},
        {"4294967296", UNSIGNED, false, 0, 0},
        {"+1", UNSIGNED, false, 0, 0},
        {"1e 5;", DOUBLE, true, 100000, ';'},
        {"1e309", DOUBLE, false, 0, 0},
        {"1e308", DOUBLE, true, 1e308, 0},
        {"1e-400", DOUBLE, false, 0, 0},
        {"1e", DOUBLE, false, 0, 0},
        {".5", DOUBLE, false, 0, 0},
        {"-.5", DOUBLE, false, 0, 0},
        {"5.", DOUBLE, true, 5, 0},
        {"-2.25,", DOUBLE, true, -2.25, ','},
        {"2E+2", DOUBLE, true, 200, 0},
        {"0.0e-1", DOUBLE, true, 0, 0},
        {"3.5 ", FLOAT, true, 3.5, ' '},
        {"3e3", FLOAT, true, 3000, 0},
        {"4e38", FLOAT, false, 0, 0},
        {".5", FLOAT, false, 0, 0},
    };
    for (const ParseCase& c : cases) {
        double value = 0;
        char current;
        const bool ok = Parse(c, value, current);
        EXPECT_EQ(ok, c.ok) << '"' << c.input << '"';
        // The value means something only after a success that was also expected; a wrong outcome
        // has already been reported above.
        if (ok && c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.input << '"';
            if (c.left) {
                EXPECT_EQ(current, c.left) << '"' << c.input << '"';
            }
        }
    }
}

TEST(NumberParsers, ValuesAreCorrectlyRounded)
{
    // The results must equal strtod exactly. 9007199254740993 is 2^53 + 1, halfway between two
    // doubles, and rounds to the even one, 9007199254740992. 1 + 2^-53 likewise rounds to 1, but
    // with a further digit at the far end it must become 1 + 2^-52.
    const char* const doubles[] = {"1.5e-3", "0.1", "1.7976931348623157e308", "2.2250738585072014e-308",
                                   "9007199254740993", "123456789012345678901234567890e-40",
                                   // Halfway between two doubles, then just above it.
                                   "9007199254740992.5", "1.00000000000000011102230246251565404236316680908203125",
                                   "1.000000000000000111022302462515654042363166809082031250000000000000000001"};
    for (const char* text : doubles) {
        StringSource source(text);
        char c;
        double v;
        ASSERT_TRUE(ParseDouble(source, &c, &v)) << text;
        EXPECT_EQ(v, std::strtod(text, nullptr)) << text;
    }
    // Far more digits than a double holds, the deciding one at the end.
    const std::string longOne = "1." + std::string(1200, '0') + "1e0";
    // A parser that cut off the digits after some length would see an exact tie and round down to
    // 1; the final 1 forces the next double up.
    const std::string half = "1.00000000000000011102230246251565404236316680908203125" + std::string(1000, '0') + "1";
    // The 1500 nines alone exceed the range of a double, but with e-1400 the value is about 1e100.
    // Digits and exponent must therefore be weighed together before anything is called an
    // overflow.
    for (const std::string& text : {longOne, half, std::string(1500, '9') + "e-1400"}) {
        StringSource source(text);
        char c;
        double v;
        ASSERT_TRUE(ParseDouble(source, &c, &v)) << text.size();
        EXPECT_EQ(v, std::strtod(text.c_str(), nullptr)) << text.size();
    }
    // Includes the largest float, the smallest normal one, and 16777217 = 2^24 + 1, a tie that
    // rounds to 16777216.
    for (const char* text : {"3e38", "3.4028234e38", "1.17549435e-38", "0.1", "16777217"}) {
        StringSource source(text);
        char c;
        float f;
        ASSERT_TRUE(ParseFloat(source, &c, &f)) << text;
        EXPECT_EQ(f, std::strtof(text, nullptr)) << text;
    }
}

TEST(NumberParsers, AgreeWithStrtodOnSeededValues)
{
    // The fixed seed draws the same numbers in each run, so a failure can be repeated.
    std::mt19937_64 random(52);
    char text[64];
    for (int i = 0; i < 100000; ++i) {
        // Doubles of every magnitude in shortest and longer forms, and short
        // decimals whose digits and exponent are drawn.
        const int kind = i % 3;
        if (kind == 0) {
            double d;
            do {
                // The mask clears the sign bit. Drawing again until the value is normal drops
                // zeros, subnormals, infinities and NaNs, so each text written from d is one that
                // the parser must accept.
                const uint64_t bits = random() & 0x7FFFFFFFFFFFFFFFull;
                std::memcpy(&d, &bits, sizeof d);
            } while (!std::isnormal(d));
            // 17 significant digits are enough to identify a double; the other form writes 21.
            std::snprintf(text, sizeof text, i % 2 ? "%.17g" : "%.20e", d);
        } else {
            // The exponent runs from -290 to 269 and the part before the point stays below 10^11,
            // so the value is below 10^280 and well inside the range of double: ParseDouble has to
            // succeed.
            std::snprintf(text, sizeof text, "%llu.%llue%d", static_cast<unsigned long long>(random() % 100000000000ull),
                          static_cast<unsigned long long>(random()), static_cast<int>(random() % 560) - 290);
        }
        StringSource source(text);
        char c;
        double v;
        ASSERT_TRUE(ParseDouble(source, &c, &v)) << text;
        ASSERT_EQ(v, std::strtod(text, nullptr)) << text;
        // One in ten is parsed as a float too. Many of these lie far outside the float range,
        // which tests the refusal as well.
        if (i % 10 == 0) {
            const float expected = std::strtof(text, nullptr);
            StringSource again(text);
            float f;
            // Every mantissa here is non-zero: outside the normal range
            // the parse fails.
            if (std::isnormal(expected)) {
                ASSERT_TRUE(ParseFloat(again, &c, &f)) << text;
                ASSERT_EQ(f, expected) << text;
            } else {
                ASSERT_FALSE(ParseFloat(again, &c, &f)) << text;
            }
        }
    }
}

TEST(NumberParsers, ZeroMantissaEndsTheExponentAtOnce)
{
    // These exponents would overflow or underflow with any other mantissa, and the last is the
    // lowest 32-bit integer, which cannot be negated in 32 bits. Starting v and f at 1 shows that
    // the zero was really stored; -0 also compares equal to 0.
    for (const char* text : {"0e2000000000", "-0.000e2147483647", "0e-2147483648"}) {
        StringSource source(text);
        char c;
        double v = 1;
        float f = 1;
        EXPECT_TRUE(ParseDouble(source, &c, &v)) << text;
        EXPECT_EQ(v, 0) << text;
        StringSource again(text);
        EXPECT_TRUE(ParseFloat(again, &c, &f)) << text;
        EXPECT_EQ(f, 0) << text;
    }
}

TEST(NumberParsers, FailureStoresNothing)
{
    StringSource source("99999999999");
    char c;
    // The number is too large for 32 bits, so the 17 must survive: a caller can set a default
    // before parsing.
    int32_t v = 17;
    EXPECT_FALSE(ParseInt(source, &c, &v));
    EXPECT_EQ(v, 17);
}

TEST(PointsMean, MeanOfPointsAndNone)
{
    // With no points there is no mean, and valid says so; the pointer may then be null.
    EXPECT_FALSE(PointsMean(nullptr, 0).valid);
    const DEVORU points[] = {{1, 2, 3}, {3, 2, 1}, {2, -1, 5}};
    const POINT_MEAN m = PointsMean(points, 3);
    ASSERT_TRUE(m.valid);
    // The x values give (1 + 3 + 2) / 3 = 2, y gives (2 + 2 - 1) / 3 = 1 and z gives (3 + 1 + 5) /
    // 3 = 3.
    EXPECT_DOUBLE_EQ(m.mean.x, 2);
    EXPECT_DOUBLE_EQ(m.mean.y, 1);
    EXPECT_DOUBLE_EQ(m.mean.z, 3);
}
