// The linear congruential square draw and its source.
#include "Geometry/numeric/RandomDraws.h"

#include <gtest/gtest.h>

TEST(LcgGenerator, StepFromZeroAndOne)
{
    uint32_t state = 0;
    EXPECT_EQ(LCG_GENERATOR::step(state), 12345u);
    EXPECT_EQ(state, 12345u);
    state = 1;
    EXPECT_EQ(LCG_GENERATOR::step(state), 1103527590u);
    // Wraps modulo 2^32.
    state = 12345;
    EXPECT_EQ(LCG_GENERATOR::step(state), static_cast<uint32_t>(12345ull * 1103515245ull + 12345ull));
}

TEST(LcgGenerator, SquareTakesYFromStateTwoAndXFromStateOne)
{
    LCG_GENERATOR g(0, 1, 77);
    DEVORU2 p;
    g.square(p);
    EXPECT_EQ(p.x, 12345 * 0x1p-31 - 1);
    EXPECT_EQ(p.y, 1103527590 * 0x1p-31 - 1);
    EXPECT_EQ(g.state1, 12345u);
    EXPECT_EQ(g.state2, 1103527590u);
    EXPECT_EQ(g.state3, 77u);
}

TEST(LcgSquareSource, FollowsTheSquareDrawAndStaysInRange)
{
    LCG_SQUARE_SOURCE source(0, 1);
    LCG_GENERATOR same(0, 1);
    LCG_SQUARE_SOURCE& asSource = source;
    for (int i = 0; i < 1000; ++i) {
        DEVORU2 p, q;
        asSource.next(p);
        same.square(q);
        ASSERT_EQ(p.x, q.x);
        ASSERT_EQ(p.y, q.y);
        ASSERT_GE(p.x, -1);
        ASSERT_LT(p.x, 1);
        ASSERT_GE(p.y, -1);
        ASSERT_LT(p.y, 1);
    }
}

TEST(LcgSquareSource, ExtremeStatesMapToTheEndsOfTheRange)
{
    // The state before 0 in the sequence maps to -1, the one before
    // 2^32 - 1 to just below 1.
    uint32_t before0 = 0, beforeMax = 0;
    // x' = a x + c has the inverse x = a^-1 (x' - c) mod 2^32.
    const uint32_t inverse = 4005161829u;  // 1103515245^-1 mod 2^32
    before0 = static_cast<uint32_t>((0u - 12345u) * inverse);
    beforeMax = static_cast<uint32_t>((0xffffffffu - 12345u) * inverse);
    LCG_SQUARE_SOURCE source(before0, beforeMax);
    DEVORU2 p;
    source.next(p);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, 0xffffffffu * 0x1p-31 - 1);
    EXPECT_LT(p.y, 1);
}
