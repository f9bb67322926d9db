// The octahedron test's model family: the odometer of (P2, P3, P4), the
// run of P5, the ratio limitation, the limit and refused ranges.

#include "crystal/OctaModels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

namespace octa_models_test {

// Collects the models in the order they are enumerated, on which the order tests depend. The
// callback answers 0 to go on; count, if given, receives the enumerator's own return value.
std::vector<OCTA_MODEL> All(const OCTA_MODEL_RANGE& range, int* count = nullptr)
{
    std::vector<OCTA_MODEL> out;
    const int n = EnumerateOctaModels(
        range,
        [](const OCTA_MODEL& m, void* data) {
            static_cast<std::vector<OCTA_MODEL>*>(data)->push_back(m);
            return 0;
        },
        &out, OCTA_MODEL_LIMIT);
    if (count)
        *count = n;
    return out;
}

}  // namespace octa_models_test

using namespace octa_models_test;

TEST(OctaModels, TheTriplesRunLikeAnOdometerWithP4Fastest)
{
    OCTA_MODEL_RANGE range;
    range.start = 3.0;
    range.finish = 3.3;
    range.step = 0.3;
    int count = 0;
    const std::vector<OCTA_MODEL> models = All(range, &count);
    std::vector<std::array<double, 3>> triples;
    for (const OCTA_MODEL& m : models) {
        EXPECT_EQ(3.0, m.p[0]);
        const std::array<double, 3> t{m.p[1], m.p[2], m.p[3]};
        // Consecutive models with the same triple differ only in P5, so a triple is recorded only
        // when it changes.
        if (triples.empty() || triples.back() != t)
            triples.push_back(t);
        EXPECT_LE(m.p[3], m.p[4]);
        EXPECT_LE(m.p[4], m.p[0] + m.p[1] + m.p[2]);
    }
    // P2 <= P3 <= P4 holds in each triple, so (3, 3.3, 3) and (3.3, 3, 3) do not appear.
    const std::vector<std::array<double, 3>> expected{{3, 3, 3}, {3, 3, 3.3}, {3, 3.3, 3.3}, {3.3, 3.3, 3.3}};
    ASSERT_EQ(expected.size(), triples.size());
    for (size_t i = 0; i < expected.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(expected[i][k], triples[i][k], 1e-12) << i;
    EXPECT_EQ(static_cast<int>(models.size()), count);
    // Without a callback the models are only counted, and the count must be the same.
    EXPECT_EQ(count, EnumerateOctaModels(range, nullptr, nullptr, OCTA_MODEL_LIMIT));
}

TEST(OctaModels, P5RunsOutwardFromTheMiddle)
{
    OCTA_MODEL_RANGE range;
    range.start = range.finish = 3.0;
    range.step = 0.3;
    range.step5 = 1.0;
    // S = 9, P4 = 3: m = 6, c = 3; 6, 7, 5, 8, 4, 9, 3 (10 is beyond S).
    const std::vector<OCTA_MODEL> models = All(range);
    std::vector<double> p5;
    for (const OCTA_MODEL& m : models)
        p5.push_back(m.p[4]);
    // The run starts halfway between P4 and S, (3 + 9) / 2 = 6, and alternates above and below.
    // Whole steps are exact in double, so plain equality works.
    EXPECT_EQ((std::vector<double>{6, 7, 5, 8, 4, 9, 3}), p5);
}

TEST(OctaModels, TheRatioLimitationDropsP4OverP1Of2Point5)
{
    OCTA_MODEL_RANGE range;
    range.start = 2.0;
    range.finish = 5.0;
    range.step = 1.0;
    range.step5 = 0.5;
    std::set<double> ratios;
    for (const OCTA_MODEL& m : All(range))
        ratios.insert(m.p[3] / m.p[0]);
    // P1 = 2 with P4 = 5 gives 2.5. Seeing it without the limitation shows that the limited run
    // really drops something.
    ASSERT_TRUE(ratios.count(2.5));
    range.limit5 = true;
    range.lower5 = 1.0;
    range.upper5 = 2.0;
    const std::vector<OCTA_MODEL> limited = All(range);
    ASSERT_FALSE(limited.empty());
    for (const OCTA_MODEL& m : limited) {
        EXPECT_GE(m.p[3] / m.p[0], 1.0);
        EXPECT_LE(m.p[3] / m.p[0], 2.0);
    }
}

TEST(OctaModels, TheLimitAnswersTheNegatedCountAndACallbackStops)
{
    OCTA_MODEL_RANGE range;
    // So fine a step yields more models than the limit allows, and the negative result tells a
    // cut-off run from a complete one.
    range.step = 0.001;
    EXPECT_EQ(-OCTA_MODEL_LIMIT, EnumerateOctaModels(range, nullptr, nullptr, OCTA_MODEL_LIMIT));
    EXPECT_EQ(-5, EnumerateOctaModels(OCTA_MODEL_RANGE(), nullptr, nullptr, 5));
    int seen = 0;
    // The callback stops at its third model. That model is counted too, and the result stays
    // positive, unlike at the limit.
    EXPECT_EQ(3, EnumerateOctaModels(
                     OCTA_MODEL_RANGE(), [](const OCTA_MODEL&, void* d) { return ++*static_cast<int*>(d) == 3 ? 1 : 0; },
                     &seen, OCTA_MODEL_LIMIT));
    EXPECT_EQ(3, seen);
}

TEST(OctaModels, RangesThatWouldNotEndAreRefused)
{
    struct Case {
        double step;
        double step5;
    };
    // A zero or negative step never reaches the finish, and every ordered comparison with NaN is
    // false. Such ranges give 0 models instead of looping.
    for (const Case c : {Case{0.0, 0.3}, Case{-0.3, 0.3}, Case{0.3, 0.0}, Case{NAN, 0.3}}) {
        OCTA_MODEL_RANGE range;
        range.step = c.step;
        range.step5 = c.step5;
        EXPECT_FALSE(OctaModelRangeValid(range)) << c.step << " " << c.step5;
        EXPECT_EQ(0, EnumerateOctaModels(range, nullptr, nullptr, OCTA_MODEL_LIMIT));
    }
    // The default range is valid, so the refusals above come from the steps alone.
    EXPECT_TRUE(OctaModelRangeValid(OCTA_MODEL_RANGE()));
}
