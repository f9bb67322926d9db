// Parameter words, units and modifiers of appraiser lines.

#include "document/ParameterNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Holds the look-up tables for one test.
class ParameterWords : public ::testing::Test {
protected:
    // Without this hold the look-ups answer 0 for known words too. The matching end in TearDown
    // brings the hold back to where it was, which LookupsAnswerNothingOutsideALoad depends on.
    void SetUp() override { BeginParameterTables(); }
    void TearDown() override { EndParameterTables(); }
};

// The lists run in parallel, one entry for each word counted.
struct Parsed {
    int count;
    std::vector<int32_t> ids;
    std::vector<double> scales;
    std::vector<int> flags;
};

// Starts at token 1 by default, so the key that opens the line is not taken as a parameter.
Parsed Parse(const std::vector<const char*>& tokens, int from = 1)
{
    Parsed p;
    p.count = ParseParameterList(tokens.data(), static_cast<int>(tokens.size()), from, &p.ids, &p.scales, &p.flags);
    return p;
}

// The scale is the inverse of the unit's factor: 1 / 0.01745 is about 57.3.
const double kDegrees = 180.0 / 3.14159265358979323846;

}  // namespace

TEST_F(ParameterWords, IdsOfWords)
{
    struct Case {
        const char* word;
        int id;
    };
    // Case is ignored. The digits after "op_" are added to 0x10000, and missing digits count as 0,
    // so "OP_" gives 0x10000 and "Unknown_" gives 0, the same answer as for an unknown word.
    const Case cases[] = {
        {"UpAngle", 3},          {"upangle", 3},       {"DC_GIRDLETHICKNESS", 37}, {"H+A", 45},
        {"Unknown_87", 87},      {"UNKNOWN_12", 12},   {"Unknown_", 0},            {"op_2", 0x10002},
        {"OP_", 0x10000},        {"Girdle", 0},        {"", 0},                    {"DC_UserParameterOther9", 4155},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParameterIdOf(c.word), c.id) << c.word;
    }
    EXPECT_EQ(ParameterIdOf(nullptr), 0);
}

TEST_F(ParameterWords, UnitFactors)
{
    const struct {
        unsigned char unit;
        int found;
        double factor;
    } cases[] = {{0xF8, 1, 0.017453292519943295}, {0xB0, 1, 0.017453292519943295}, {'.', 1, 1.0},
                 {'%', 1, 0.01},                  {'s', 0, -5},                     {0xB1, 0, -5}};
    for (const auto& c : cases) {
        // -5 is a marker: when the unit is not found, the output must be left untouched.
        double factor = -5;
        EXPECT_EQ(UnitFactor(c.unit, &factor), c.found) << int(c.unit);
        EXPECT_EQ(factor, c.factor) << int(c.unit);
    }
}

TEST_F(ParameterWords, ModifiersFollowTheirWord)
{
    // Seven tokens follow the key, but only three are words. "(%)" gives Table 1 / 0.01 = 100, and
    // the star flags UpAngle, the word before it. Girdle is unknown yet keeps its place with id 0,
    // and "(s)" sets its scale to -1.
    const Parsed p = Parse({"Key", "UpAngle", "(\xC2\xB0)", "*", "Table", "(%)", "Girdle", "(s)"});
    ASSERT_EQ(p.count, 3);
    ASSERT_EQ(p.ids.size(), 3u);
    EXPECT_EQ(p.ids, (std::vector<int32_t>{3, 7, 0}));
    EXPECT_DOUBLE_EQ(p.scales[0], kDegrees);
    EXPECT_DOUBLE_EQ(p.scales[1], 100.0);
    EXPECT_EQ(p.scales[2], -1.0);
    EXPECT_EQ(p.flags, (std::vector<int>{1, 0, 0}));
}

TEST_F(ParameterWords, DegreeSignInEachEncoding)
{
    // The sign as code page 437, Latin-1 and UTF-8 write it; the last takes two bytes between the
    // brackets.
    for (const char* degree : {"(\xF8)", "(\xB0)", "(\xC2\xB0)"}) {
        const Parsed p = Parse({"Key", "DownAngle", degree});
        ASSERT_EQ(p.count, 1);
        EXPECT_EQ(p.ids[0], 4);
        EXPECT_DOUBLE_EQ(p.scales[0], kDegrees);
    }
}

TEST_F(ParameterWords, OddTokens)
{
    // "(x)" is no unit and keeps the scale; "(mm)" and "(" are words.
    Parsed p = Parse({"Key", "Table", "(x)", "(.)"});
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ(p.scales[0], 1.0);
    p = Parse({"Key", "Table", "(mm)"});
    EXPECT_EQ(p.count, 2);
    // Modifiers before the first word belong to no parameter.
    p = Parse({"Key", "*", "(%)", "Table"});
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ(p.flags[0], 0);
    // Still 1 and not 100: the earlier "(%)" is not carried over to Table.
    EXPECT_EQ(p.scales[0], 1.0);
    // Nothing after the key.
    p = Parse({"Key"});
    EXPECT_EQ(p.count, 0);
    EXPECT_TRUE(p.ids.empty());
    // The lists are refilled, and may be absent.
    std::vector<int32_t> ids{99, 98};
    const char* tokens[] = {"Key", "Table"};
    EXPECT_EQ(ParseParameterList(tokens, 2, 1, &ids, nullptr, nullptr), 1);
    EXPECT_EQ(ids, (std::vector<int32_t>{7}));
    // Starting at 0 counts the key as a word too, and null lists still allow counting.
    EXPECT_EQ(ParseParameterList(tokens, 2, 0, nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(ParseParameterList(nullptr, 2, 1, nullptr, nullptr, nullptr), 0);
}

// Uses no fixture, because it must start with the tables not held.
TEST(ParameterTables, LookupsAnswerNothingOutsideALoad)
{
    double factor = -5;
    EXPECT_EQ(ParameterIdOf("UpAngle"), 0);
    EXPECT_EQ(ParameterIdOf("Unknown_87"), 0);
    EXPECT_EQ(UnitFactor('%', &factor), 0);
    EXPECT_EQ(factor, -5);

    // Begins are counted: two begins and one end leave one hold, so UpAngle is still found until
    // the second end.
    BeginParameterTables();
    BeginParameterTables();
    EndParameterTables();
    EXPECT_EQ(ParameterIdOf("UpAngle"), 3) << "held until the last end";
    EndParameterTables();
    EXPECT_EQ(ParameterIdOf("UpAngle"), 0);
    EndParameterTables();  // an unmatched end changes nothing
    // Had the extra end taken the count below zero, this begin would not be enough to make Table
    // known again.
    BeginParameterTables();
    EXPECT_EQ(ParameterIdOf("Table"), 7);
    EndParameterTables();
}
