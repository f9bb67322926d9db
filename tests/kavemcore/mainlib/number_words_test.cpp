// The integer and hexadecimal readers of the console's commands.

#include "mainlib/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct IntegerCase {
    const char* text;
    int read;   // characters
    int value;  // -1 when out stays as it was (it starts at -1)
};

class ParseIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTest, ReadsASignedDecimalAfterBlanks)
{
    int value = -1;
    EXPECT_EQ(ParseInteger(&value, GetParam().text), GetParam().read);
    EXPECT_EQ(value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseIntegerTest,
                         ::testing::Values(IntegerCase{"42", 2, 42}, IntegerCase{"  -  42x", 7, -42},
                                           IntegerCase{"+7", 2, 7}, IntegerCase{"12 34", 2, 12},
                                           IntegerCase{"007", 3, 7}, IntegerCase{"abc", 0, -1},
                                           IntegerCase{"-", 0, -1}, IntegerCase{"", 0, -1},
                                           IntegerCase{"- x1", 0, -1}));

TEST(ParseInteger, NullReadsNothing)
{
    int value = 5;
    EXPECT_EQ(ParseInteger(&value, nullptr), 0);
    EXPECT_EQ(value, 5);
}

struct HexCase {
    const char* text;
    uint32_t value;
};

class ParseHex32Test : public ::testing::TestWithParam<HexCase> {};

TEST_P(ParseHex32Test, ReadsEightCharactersAtMost)
{
    int value = -1;
    ParseHex32(&value, GetParam().text);
    EXPECT_EQ(static_cast<uint32_t>(value), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseHex32Test,
                         ::testing::Values(HexCase{"1G", 0x10},  // other characters count as 0
                                           HexCase{"ff", 0xFF}, HexCase{"DEADBEEF", 0xDEADBEEF},
                                           HexCase{"123456789", 0x12345678}, HexCase{"", 0},
                                           HexCase{"0x10", 0x10}, HexCase{"a b", 0xA0B}));

}  // namespace
