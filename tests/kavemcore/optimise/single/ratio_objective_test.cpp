// The ratio objective of the one-parameter profile searches: the vertex
// (x, y, z, s, w) turned into t = w / s held to [0, 1] for the callback.

#include "optimise/single/RatioObjective.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The -99 start values lie outside what the cases use, so a callback that never ran cannot look
// like one that did.
struct RatioCalls {
    int calls = 0;
    double t = -99, s = -99;
    double answer = 0;
};

double RatioCallback(const double* t, double s, PARAMETRIC_DIAMOND* context)
{
    // The context pointer is only a carrier: ContextOf disguises a RatioCalls and this cast turns
    // it back, so no PARAMETRIC_DIAMOND is ever read.
    RatioCalls& calls = *reinterpret_cast<RatioCalls*>(context);
    ++calls.calls;
    calls.t = *t;
    calls.s = s;
    return calls.answer;
}

PARAMETRIC_DIAMOND* ContextOf(RatioCalls& calls)
{
    return reinterpret_cast<PARAMETRIC_DIAMOND*>(&calls);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(RatioObjective, AScaleNotAboveZeroIsWorthZeroWithoutACall)
{
    // NaN fails every comparison, so a guard written as s <= 0 would let it through to the
    // callback.
    for (double s : {0.0, -1.0, -0.0, kNaN}) {
        RatioCalls calls;
        calls.answer = 5;
        RATIO_OBJECTIVE objective(RatioCallback, ContextOf(calls));
        const double vertex[5] = {1, 2, 3, s, 0.5};
        EXPECT_EQ(objective.value(vertex), 0.0) << s;
        EXPECT_EQ(calls.calls, 0) << s;
    }
}

TEST(RatioObjective, TheRatioIsHeldToTheUnitRange)
{
    // For the tiny scale 1e-310 the quotient overflows to infinity and is held to 1; a NaN w gives
    // 0. In range the plain quotient is expected exactly, as 0.5 / 2 = 0.25.
    struct Case {
        double s, w, t;
    } const cases[] = {
        {2.0, -1.0, 0.0}, {2.0, 3.0, 1.0}, {2.0, 2.0, 1.0},   {2.0, 0.0, 0.0},
        {2.0, kNaN, 0.0}, {2.0, 0.5, 0.25}, {1e-310, 1e300, 1.0}, {3.0, 1.0, 1.0 / 3.0},
    };
    for (const Case& c : cases) {
        RatioCalls calls;
        calls.answer = 7.5;
        RATIO_OBJECTIVE objective(RatioCallback, ContextOf(calls));
        const double vertex[5] = {0, 0, 0, c.s, c.w};
        EXPECT_EQ(objective.value(vertex), 7.5) << c.s << " " << c.w;
        EXPECT_EQ(calls.calls, 1);
        EXPECT_EQ(calls.t, c.t) << c.s << " " << c.w;
        EXPECT_EQ(calls.s, c.s);
    }
}

TEST(RatioObjective, TheCallbacksValuePassesUnchanged)
{
    for (double answer : {-4.25, 0.0, -0.0, 1e300}) {
        RatioCalls calls;
        calls.answer = answer;
        RATIO_OBJECTIVE objective(RatioCallback, ContextOf(calls));
        const double vertex[5] = {0, 0, 0, 1.0, 0.5};
        const double got = objective.value(vertex);
        EXPECT_EQ(got, answer);
        // -0.0 equals 0.0 under ==, so the sign needs its own check.
        EXPECT_EQ(std::signbit(got), std::signbit(answer));
    }
}
