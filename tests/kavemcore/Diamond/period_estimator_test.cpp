// The period estimator over time stamps of periodic events.

#include "Diamond/PeriodEstimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace period_estimator_test {

std::unique_ptr<PeriodEstimator> Make(double phase, double period)
{
    return std::unique_ptr<PeriodEstimator>(MakePeriodEstimator(phase, period));
}

TEST(PeriodEstimator, FirstStampKeepsThePeriodAndSetsThePhase)
{
    auto e = Make(3, 40);
    e->addTimeStamp(1000);
    EXPECT_EQ(e->getPeriod(), 40);
    EXPECT_EQ(e->getPhase(), 1000);
    EXPECT_EQ(e->sampleCount(), 1);
    EXPECT_EQ(e->storedPeriod(0), 40);
}

TEST(PeriodEstimator, IntervalsCountByTheirWholeNumberOfPeriods)
{
    // With the estimate 10 an interval that counts gives the second slot
    // 10.5; the trimmed mean of 10 and 10.5 is 10.25. An interval that
    // does not count leaves every estimate at 10.
    const struct {
        double second;
        double period;
    } cases[] = {
        {10.5, 10.25},  // one period
        {21, 10.25},    // two
        {31.5, 10.25},  // three
        {4, 10},        // less than half a period: ignored
        {25, 10},       // 2.5 periods: not near a whole number
    };
    for (const auto& c : cases) {
        auto e = Make(0, 10);
        e->addTimeStamp(0);
        e->addTimeStamp(c.second);
        EXPECT_DOUBLE_EQ(e->getPeriod(), c.period) << c.second;
    }
}

TEST(PeriodEstimator, SmallChangesKeepThePeriod)
{
    // b = 10.0005 differs from 10 by less than 0.1 %.
    auto e = Make(0, 10);
    e->addTimeStamp(0);
    e->addTimeStamp(10.001);
    EXPECT_EQ(e->getPeriod(), 10);
}

TEST(PeriodEstimator, RingOfTwentyOverwritesTheOldest)
{
    auto e = Make(0, 5);
    for (int i = 0; i < 21; ++i)
        e->addTimeStamp(5.0 * i);
    EXPECT_EQ(e->sampleCount(), PeriodEstimator::RING);
    EXPECT_EQ(e->writeIndex(), 1);
    EXPECT_EQ(e->storedTime(0), 100);
    EXPECT_EQ(e->storedTime(1), 5);
    EXPECT_DOUBLE_EQ(e->getPeriod(), 5);
    EXPECT_NEAR(e->getPhase(), 100, 1e-9);
}

TEST(PeriodEstimator, JitteredStampsSettleOnThePeriod)
{
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> jitter(-0.1, 0.1);
    auto e = Make(0, 41);
    const double offset = 7;
    for (int i = 0; i < 200; ++i) {
        // A missed event now and then: the next interval is two periods.
        if (i % 17 == 16)
            continue;
        e->addTimeStamp(offset + 40.0 * i + jitter(random));
    }
    EXPECT_NEAR(e->getPeriod(), 40, 0.04);
    EXPECT_NEAR(std::remainder(e->getPhase() - offset, 40), 0, 0.2);
}

}  // namespace period_estimator_test
