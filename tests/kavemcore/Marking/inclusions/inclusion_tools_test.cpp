// The inclusion tools without a panel: the status colours of an inclusion
// and the clarity grades and limits read from an appraiser.

#include "appraise/AppraiseTestSupport.h"
#include "Marking/inclusions/InclusionTools.h"
#include "document/Inclusion3D.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Splits the first colour word by shifts, lowest byte first, so the result does not depend on the
// machine's byte order. The second colour is not asked for.
std::array<unsigned char, 4> Bytes(const INCLUSION_3D& inclusion)
{
    uint32_t w = 0;
    inclusion.colours(&w, nullptr);
    return {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w >> 16),
            static_cast<unsigned char>(w >> 24)};
}

TEST(InclusionTools, TheLowTwoBitsOfTheCodeGiveTheStatusColour)
{
    struct Case {
        uint32_t code;
        std::array<unsigned char, 4> bytes;  // blue, green, red, spare
    };
    // Only code & 3 counts: 2 | 8 is 10, and 10 & 3 is 2, hence green again.
    const Case cases[] = {
        {0, {0x00, 0xFF, 0xFF, 0x00}},      // yellow
        {1, {0x00, 0x00, 0xFF, 0x00}},      // red
        {2, {0x00, 0xFF, 0x00, 0x00}},      // green
        {2 | 8, {0x00, 0xFF, 0x00, 0x00}},  // higher bits ignored
        {1 | 4, {0x00, 0x00, 0xFF, 0x00}},
    };
    for (const Case& c : cases) {
        INCLUSION_3D inclusion;
        SetInclusionColorCode(&inclusion, c.code);
        EXPECT_EQ(Bytes(inclusion), c.bytes) << "code " << c.code;
    }
    // Code 3 picks a random colour, so no fixed bytes can be expected, only the empty spare one.
    INCLUSION_3D random;
    SetInclusionColorCode(&random, 3);
    EXPECT_EQ(Bytes(random)[3], 0) << "a random colour keeps the spare byte clear";
    SetInclusionColorCode(nullptr, 1);  // ignored
}

TEST(InclusionTools, ClarityGradesAndLimitsComeFromTheAppraiser)
{
    // Indices count from 1, so the five grades are 1 to 5. The limits add 0 for "begin" and 6, one
    // past the last grade, for "end". Letter case is ignored.
    atest::GroupAppraiser appraiser({"IF", "VVS1", "VS1", "SI1", "I1"}, -1);
    struct Case {
        const char* name;
        bool grade;  // FindClarityIndex answers true
        bool limit;  // ResolveClarityLimit answers true
        int index;
    };
    const Case cases[] = {
        {"IF", true, true, 1},   {"vs1", true, true, 3},    {"I1", true, true, 5},
        {"begin", false, true, 0}, {"END", false, true, 6}, {"cloud", false, false, -1},
        {"", false, false, -1},
    };
    for (const Case& c : cases) {
        // The index is compared only where the call answers true; nothing is asked of its value
        // after a refusal.
        int index = -1;
        EXPECT_EQ(FindClarityIndex(&appraiser, c.name, index), c.grade) << c.name;
        if (c.grade) {
            EXPECT_EQ(index, c.index) << c.name;
        }
        index = -1;
        // Unlike FindClarityIndex, this call takes the index first.
        EXPECT_EQ(ResolveClarityLimit(index, &appraiser, c.name), c.limit) << c.name;
        if (c.limit) {
            EXPECT_EQ(index, c.index) << c.name;
        }
    }
}

}  // namespace
