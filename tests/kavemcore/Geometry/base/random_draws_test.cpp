// The linear congruential square draw and its source.
#include "Geometry/base/RandomDraws.h"

#include <gtest/gtest.h>

TEST(LcgGenerator, StepFromZeroAndOne)
{
    uint32_t state = 0;
    // A step replaces the state by state * 1103515245 + 12345 modulo 2^32 and returns the new
    // value.
    EXPECT_EQ(LCG_GENERATOR::step(state), 12345u);
    EXPECT_EQ(state, 12345u);
    state = 1;
    EXPECT_EQ(LCG_GENERATOR::step(state), 1103527590u);
    // Wraps modulo 2^32.
    state = 12345;
    // The product is about 1.4e13 and fits in 64 bits, so the cast down gives the expected
    // remainder without relying on the 32-bit arithmetic under test.
    EXPECT_EQ(LCG_GENERATOR::step(state), static_cast<uint32_t>(12345ull * 1103515245ull + 12345ull));
}

TEST(LcgGenerator, SquareTakesYFromStateTwoAndXFromStateOne)
{
    LCG_GENERATOR g(0, 1, 77);
    DEVORU2 p;
    g.square(p);
    // A state s is mapped to s / 2^31 - 1, which takes 0 to -1 and keeps the largest state below
    // 1.
    EXPECT_EQ(p.x, 12345 * 0x1p-31 - 1);
    EXPECT_EQ(p.y, 1103527590 * 0x1p-31 - 1);
    EXPECT_EQ(g.state1, 12345u);
    EXPECT_EQ(g.state2, 1103527590u);
    EXPECT_EQ(g.state3, 77u);
}

TEST(LcgSquareSource, FollowsTheSquareDrawAndStaysInRange)
{
    LCG_SQUARE_SOURCE source(0, 1);
    // Both start from the same two states, so the source must follow the plain generator draw for
    // draw.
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
    // The unsigned subtraction and product wrap modulo 2^32, which is just the arithmetic the
    // inverse needs. One step from this state gives 0.
    before0 = static_cast<uint32_t>((0u - 12345u) * inverse);
    beforeMax = static_cast<uint32_t>((0xffffffffu - 12345u) * inverse);
    LCG_SQUARE_SOURCE source(before0, beforeMax);
    DEVORU2 p;
    source.next(p);
    EXPECT_EQ(p.x, -1);
    // 2^32 - 1 maps to 1 - 2^-31, which a double holds exactly.
    EXPECT_EQ(p.y, 0xffffffffu * 0x1p-31 - 1);
    EXPECT_LT(p.y, 1);
}

// ---------------------------------------------------------------------------
// The complete families.

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

namespace {

// Leaves the calling thread's LCG cache empty: a call that steps filled
// it, so a second one empties it again.
void emptyLcgCache()
{
    LCG_GENERATOR g(1);
    const uint32_t before = g.state1;
    // gaussian makes variates in pairs and keeps the second. If the state stands still, this call
    // used up a kept one and the cache is empty now.
    g.gaussian();
    if (g.state1 != before)
        g.gaussian();
}

void emptyHaltonCache()
{
    HALTON_GENERATOR g(2, 3);
    // Counting changes the lowest digit every time, so comparing this one digit shows whether the
    // call drew.
    const uint32_t before = g.counter2.digits[0];
    g.gaussian();
    if (g.counter2.digits[0] != before)
        g.gaussian();
}

}  // namespace

TEST(RadicalInverse, FirstValues)
{
    struct Case {
        uint32_t base;
        std::vector<double> values;
    };
    // The count is written in the base and its digits are mirrored behind the point: in base 2, 3
    // is 11 and gives 0.75, 4 is 100 and gives 0.125. The first call gives count 1, not 0.
    const Case cases[] = {
        {2, {0.5, 0.25, 0.75, 0.125, 0.625, 0.375, 0.875, 0.0625}},
        {3, {1.0 / 3, 2.0 / 3, 1.0 / 9, 4.0 / 9, 7.0 / 9, 2.0 / 9, 5.0 / 9, 8.0 / 9, 1.0 / 27}},
        {10, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.01, 0.11}},
    };
    for (const Case& c : cases) {
        RADICAL_INVERSE counter(c.base);
        EXPECT_EQ(counter.base, c.base);
        for (uint32_t d : counter.digits)
            EXPECT_EQ(d, 0u);
        for (double v : c.values)
            EXPECT_NEAR(counter.next(), v, 1e-15) << "base " << c.base;
    }
}

TEST(RadicalInverse, CarriesAndStartsAgainAfterTheLastDigit)
{
    // 2^20 - 1: every digit 1. The next count carries through all twenty
    // digits and the last carry comes back into digit 0, so the sequence
    // starts again.
    RADICAL_INVERSE counter(2);
    for (uint32_t& d : counter.digits)
        d = 1;
    // The result is the value of count 1, so the wrap skips 0.
    EXPECT_EQ(counter.next(), 0.5);
    EXPECT_EQ(counter.digits[0], 1u);
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(counter.digits[i], 0u);
    EXPECT_EQ(counter.next(), 0.25);
    EXPECT_EQ(counter.next(), 0.75);
}

TEST(LcgGenerator, DrawsFollowTheirFormulas)
{
    // The multiplication wraps in 32 bits just as the generator does.
    const uint32_t a1 = 12345u, b1 = 12345u * 1103515245u + 12345u;  // two steps from 0
    {
        LCG_GENERATOR g(0);
        DEVORU2 c;
        g.circle(c);
        const double phi = a1 * (2 * std::numbers::pi) / 4294967296.0;
        EXPECT_DOUBLE_EQ(c.x, std::cos(phi));
        EXPECT_DOUBLE_EQ(c.y, std::sin(phi));
        EXPECT_EQ(g.state1, a1);
    }
    {
        LCG_GENERATOR g(0);
        DEVORU s;
        g.sphere(s);
        // The first step gives the height and the second the angle; the radius sqrt(1 - z*z) puts
        // the point on the unit sphere.
        const double z = a1 * 0x1p-31 - 1;
        const double phi = b1 * (2 * std::numbers::pi) / 4294967296.0;
        EXPECT_DOUBLE_EQ(s.z, z);
        EXPECT_DOUBLE_EQ(s.x, std::sqrt(1 - z * z) * std::cos(phi));
        EXPECT_DOUBLE_EQ(s.y, std::sqrt(1 - z * z) * std::sin(phi));
        EXPECT_NEAR(abs(s), 1, 1e-15);
        EXPECT_EQ(g.state1, b1);
    }
    {
        LCG_GENERATOR g(0);
        double pair[2];
        g.gaussianPair(pair);
        // The step value is below 2^32, so 1 - a1 / 2^32 stays above 0 and the logarithm is
        // finite.
        const double r = std::sqrt(-2 * std::log(1 - a1 * 0x1p-32));
        const double phi = b1 * (2 * std::numbers::pi) / 4294967296.0;
        EXPECT_DOUBLE_EQ(pair[0], r * std::sin(phi));
        EXPECT_DOUBLE_EQ(pair[1], r * std::cos(phi));
    }
    {
        // State 3 gives z, state 2 y, state 1 x.
        LCG_GENERATOR g(0, 1, 2);
        DEVORU p;
        g.cube(p);
        // A second generator with the same states, so that each state can be stepped by itself in
        // any order.
        LCG_GENERATOR h(0, 1, 2);
        EXPECT_EQ(p.x, LCG_GENERATOR::step(h.state1) * 0x1p-31 - 1);
        EXPECT_EQ(p.y, LCG_GENERATOR::step(h.state2) * 0x1p-31 - 1);
        EXPECT_EQ(p.z, LCG_GENERATOR::step(h.state3) * 0x1p-31 - 1);
    }
}

TEST(LcgGenerator, GaussianStepsTwiceThenUsesTheCache)
{
    // An earlier draw on this thread may have left a variate behind; then the first call below
    // would return it and not step at all.
    emptyLcgCache();
    LCG_GENERATOR g(0);
    const double first = g.gaussian();
    const uint32_t a = 12345u, b = 12345u * 1103515245u + 12345u;
    EXPECT_EQ(g.state1, b);
    const double r = std::sqrt(-2 * std::log(1 - a * 0x1p-32));
    const double phi = b * (2 * std::numbers::pi) / 4294967296.0;
    // The cosine variate is returned first and the sine one is kept, so gaussian hands out the
    // entries of gaussianPair in the order 1, 0.
    EXPECT_DOUBLE_EQ(first, r * std::cos(phi));
    const double second = g.gaussian();
    EXPECT_EQ(g.state1, b);  // no step
    EXPECT_DOUBLE_EQ(second, r * std::sin(phi));

    // The cache belongs to the family: another generator takes the
    // second variate of this one's pair.
    g.gaussian();
    LCG_GENERATOR other(77);
    const double taken = other.gaussian();
    EXPECT_EQ(other.state1, 77u);
    // Starting again from b rebuilds that pair; the kept variate is entry 0.
    LCG_GENERATOR copy(b);
    double pair[2];
    copy.gaussianPair(pair);
    EXPECT_DOUBLE_EQ(taken, pair[0]);
}

TEST(HaltonGenerator, DrawsReadTheirCounters)
{
    {
        HALTON_SPHERE_SOURCE source(2, 3);
        SPHERE_SOURCE& any = source;
        DEVORU d;
        any.next(d);
        // Counter 1 gives 1/2, so z = 2 * 1/2 - 1 = 0; counter 2 gives 1/3, so the angle is a
        // third of a turn.
        EXPECT_NEAR(d.x, std::cos(2 * std::numbers::pi / 3), 1e-15);
        EXPECT_NEAR(d.y, std::sin(2 * std::numbers::pi / 3), 1e-15);
        EXPECT_EQ(d.z, 0);
        any.next(d);  // a = 0.25, b = 2/3
        EXPECT_NEAR(d.z, -0.5, 1e-15);
        EXPECT_NEAR(d.x, std::sqrt(0.75) * std::cos(4 * std::numbers::pi / 3), 1e-15);
    }
    {
        // Each draw moves on just the counters it reads, so the values below depend on the order
        // of the draws in this block.
        HALTON_GENERATOR g(2, 3, 5);
        DEVORU2 s;
        g.square(s);  // a = 1/3 (counter 2), b = 1/2 (counter 1)
        EXPECT_NEAR(s.x, 0, 1e-15);
        EXPECT_NEAR(s.y, -1.0 / 3, 1e-15);
        DEVORU c;
        g.cube(c);  // a = 1/5, b = 2/3, c = 1/4
        EXPECT_NEAR(c.x, -0.5, 1e-15);
        EXPECT_NEAR(c.y, 1.0 / 3, 1e-15);
        EXPECT_NEAR(c.z, -0.6, 1e-15);
        DEVORU2 ring;
        g.circle(ring);  // counter 1: 3/4
        EXPECT_NEAR(ring.x, 0, 1e-15);
        EXPECT_NEAR(ring.y, -1, 1e-15);
        double pair[2];
        g.gaussianPair(pair);  // a = 1/9, b = 1/8
        // The logarithm takes the counter value 1/9 itself, where the LCG draw uses 1 minus its
        // value.
        const double r = std::sqrt(-2 * std::log(1.0 / 9));
        EXPECT_NEAR(pair[0], r * std::sin(std::numbers::pi / 4), 1e-14);
        EXPECT_NEAR(pair[1], r * std::cos(std::numbers::pi / 4), 1e-14);
    }
    {
        emptyHaltonCache();
        HALTON_GENERATOR g(2, 3);
        const double first = g.gaussian();  // a = 1/3, b = 1/2
        const double r = std::sqrt(-2 * std::log(1.0 / 3));
        // b = 1/2 is half a turn: the cosine is -1, so the first variate is -r, and the kept sine
        // variate is 0.
        EXPECT_NEAR(first, -r, 1e-14);
        EXPECT_EQ(g.counter1.digits[0], 1u);
        const double second = g.gaussian();
        EXPECT_NEAR(second, 0, 1e-14);
        // A second count in base 2 would have turned this digit to 0.
        EXPECT_EQ(g.counter1.digits[0], 1u);  // not drawn
    }
}

TEST(RandomSources, SourcesMadeAlikeGiveTheSameSequence)
{
    HALTON_SPHERE_SOURCE h1(2, 3), h2(2, 3);
    LCG_SPHERE_SOURCE l1(99), l2(99);
    // The calls are interleaved, so state shared between the sources would make the pairs drift
    // apart.
    SPHERE_SOURCE* sources[] = {&h1, &h2, &l1, &l2};
    for (int i = 0; i < 500; ++i) {
        DEVORU p[4];
        for (int k = 0; k < 4; ++k)
            sources[k]->next(p[k]);
        ASSERT_EQ(p[0].x, p[1].x);
        ASSERT_EQ(p[0].y, p[1].y);
        ASSERT_EQ(p[0].z, p[1].z);
        ASSERT_EQ(p[2].x, p[3].x);
        ASSERT_EQ(p[2].y, p[3].y);
        ASSERT_EQ(p[2].z, p[3].z);
        ASSERT_NEAR(abs(p[0]), 1, 1e-14);
        ASSERT_NEAR(abs(p[2]), 1, 1e-14);
    }
    LCG_GENERATOR g(99);
    DEVORU q, r;
    g.sphere(q);
    LCG_SPHERE_SOURCE fresh(99);
    fresh.next(r);
    EXPECT_EQ(q.x, r.x);
    EXPECT_EQ(q.z, r.z);
}

TEST(RandomSources, EachThreadHasItsOwnNormalCache)
{
    // Mixed gaussian draws of both families; run alone and then on two
    // threads at once, each thread must see the same sequence.
    auto sequence = [](uint32_t seed) {
        // Both caches must be empty at the start. The loop makes 6667 Halton draws, an odd number,
        // so a run leaves one variate behind that the next run on the same thread would take
        // first.
        emptyLcgCache();
        emptyHaltonCache();
        LCG_GENERATOR lcg(seed);
        HALTON_GENERATOR halton(2, 3);
        std::vector<double> v;
        for (int i = 0; i < 20000; ++i) {
            v.push_back(lcg.gaussian());
            if (i % 3 == 0)
                v.push_back(halton.gaussian());
        }
        return v;
    };
    // The reference runs follow one another on this thread.
    const std::vector<double> alone1 = sequence(1), alone2 = sequence(2);
    std::vector<double> threaded1, threaded2;
    // Each thread writes its own vector, and the vectors are read after both joins. With one cache
    // for both threads, they would take each other's variates and the exact comparison would fail.
    std::thread t1([&] { threaded1 = sequence(1); });
    std::thread t2([&] { threaded2 = sequence(2); });
    t1.join();
    t2.join();
    EXPECT_EQ(threaded1, alone1);
    EXPECT_EQ(threaded2, alone2);
}
