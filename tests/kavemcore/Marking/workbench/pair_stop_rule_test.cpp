// The pair stop rule: mass classes, the step and price look-ups, the time
// windows, and the SL control panel that sets the thresholds.

#include "FigurePanelsSupport.h"

#include "C/Thread/ThreadTimes.h"
#include "Diamond/BrilliantCut2.h"
#include "Marking/solution/Marking.h"
#include "Marking/workbench/PairStopRule.h"
#include "document/DiamondStorage.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace pair_stop_rule_test {

// Steps at 1 and 2 ct; the table's end at 1e100.
const double kSizes[4] = {0, 1.0, 2.0, 1e100};
const double kRates[4] = {10, 10, 20, 20};

TEST(PairStopRule, MassClassesAroundTheSteps)
{
    struct Case {
        double m;
        int cls;
    };
    const Case cases[] = {
        {0.95 * 1.0, 0},                      // exactly at 0.95 s[1]
        {std::nextafter(0.95 * 1.0, 0.0), 1},  // just below
        {0.84, 2},                            // below 0.85 s[1]
        {1.02, 0},                            // the class's upper end
        {1.5, 2},                             // past step 1, below 0.85 s[2]
        {0.95 * 2.0, 0},
        {1.8, 1},
        {2.1, 1},  // above every step
        {50.0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyMass(2, kSizes, c.m), c.cls) << c.m;
}

TEST(PairStopRule, NextStepUpAndPriceAtMassStayInsideTheTable)
{
    EXPECT_EQ(NextStepUp(2, kSizes, 0.5), 1.0);
    EXPECT_EQ(NextStepUp(2, kSizes, 1.0), 1.0);
    EXPECT_EQ(NextStepUp(2, kSizes, 1.5), 2.0);
    EXPECT_EQ(NextStepUp(2, kSizes, 3.0), 0.0);  // above every step: s[0]
    EXPECT_DOUBLE_EQ(PriceAtMass(2, kSizes, kRates, 0.5), 5.0);
    EXPECT_DOUBLE_EQ(PriceAtMass(2, kSizes, kRates, 1.0), 10.0);
    EXPECT_DOUBLE_EQ(PriceAtMass(2, kSizes, kRates, 2.5), 50.0);
    EXPECT_DOUBLE_EQ(PriceAtMass(2, kSizes, kRates, 1e101), 20 * 1e101);  // past the end: the last rate
    const double none[2] = {0, 1e100}, zero[2] = {0, 0};
    EXPECT_EQ(PriceAtMass(0, none, zero, 3.0), 0.0);
    EXPECT_EQ(ClassifyMass(0, none, 3.0), 1);
}

DIAMOND_STORAGE* Diamond(double mass, double price)
{
    auto* d = new DIAMOND_STORAGE(new BRILLIANT_CUT2());
    d->roundedMass = mass;
    d->mass = mass;
    d->price = price;
    return d;
}

std::unique_ptr<MARKING> Pair(double m0, double p0, double m1, double p1)
{
    auto marking = std::make_unique<MARKING>();
    marking->addDiamond(Diamond(m0, p0));
    if (m1 > 0)
        marking->addDiamond(Diamond(m1, p1));
    return marking;
}

// The thresholds as a test found them, put back at its end.
class StopTimes : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            saved[i] = PairStopTime(i);
    }
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i)
            SetPairStopTime(i, saved[i]);
    }
    static void Set(double t1, double t2, double t3)
    {
        SetPairStopTime(0, t1);
        SetPairStopTime(1, t2);
        SetPairStopTime(2, t3);
    }
    // Counts the rule's elapsed time from `seconds` ago.
    static void Ago(PAIR_STOP_RULE& rule, double seconds)
    {
        double now = 0;
        ASSERT_TRUE(GetThreadUserTime(&now));
        rule.setUserTime(now - seconds);
    }
    double saved[3];
};

TEST_F(StopTimes, ZeroThresholdsStopOnceTablesAndTwoDiamondsExist)
{
    Set(0, 0, 0);
    std::unique_ptr<PAIR_STOP_RULE> rule(MakePairStopRule(false));
    const auto one = Pair(1.0, 100, 0, 0);
    EXPECT_FALSE(rule->update(one.get()));  // one diamond: no tables
    EXPECT_EQ(rule->table(0), nullptr);
    EXPECT_TRUE(rule->shouldStop(one.get()));  // without tables: not update
    const auto two = Pair(1.0, 100, 0.5, 40);
    rule->update(two.get());
    ASSERT_NE(rule->table(0), nullptr);
    ASSERT_NE(rule->table(1), nullptr);
    EXPECT_DOUBLE_EQ(rule->total(), 140);
    EXPECT_DOUBLE_EQ(rule->smallerMass(), 0.5);
    EXPECT_TRUE(rule->shouldStop(nullptr));
    EXPECT_TRUE(rule->shouldStop(two.get()));
    EXPECT_TRUE(rule->shouldStop(one.get()));  // a marking without two diamonds
}

TEST_F(StopTimes, TheTimeWindows)
{
    Set(10, 30, 120);
    // Before Time1 nothing stops, after Time3 everything does.
    {
        std::unique_ptr<PAIR_STOP_RULE> rule(MakePairStopRule(false));
        const auto two = Pair(1.0, 100, 0.5, 40);
        rule->update(two.get());
        Ago(*rule, 1);
        EXPECT_FALSE(rule->shouldStop(nullptr));
        Ago(*rule, 500);
        EXPECT_TRUE(rule->shouldStop(nullptr));
    }
    // Time2..Time3, two different masses: stop unless the sum grew by 0.5%.
    {
        std::unique_ptr<PAIR_STOP_RULE> rule(MakePairStopRule(false));
        const auto first = Pair(1.0, 100, 0.5, 40);
        rule->update(first.get());
        Ago(*rule, 60);
        EXPECT_TRUE(rule->shouldStop(nullptr));
        const auto better = Pair(1.0, 110, 0.5, 40);
        EXPECT_FALSE(rule->shouldStop(better.get()));
        EXPECT_DOUBLE_EQ(rule->total(), 150);
        EXPECT_DOUBLE_EQ(rule->previousTotal(), 140);
    }
    // Time2..Time3 in same-mass mode: stop once the smaller mass has not
    // grown by 0.5%; masses 1% apart go on.
    {
        std::unique_ptr<PAIR_STOP_RULE> rule(MakePairStopRule(true));
        const auto same = Pair(1.0, 100, 1.0, 100);
        EXPECT_TRUE(rule->update(same.get()));
        Ago(*rule, 60);
        EXPECT_TRUE(rule->shouldStop(nullptr));
        const auto grown = Pair(1.01, 100, 1.01, 100);
        EXPECT_FALSE(rule->shouldStop(grown.get()));
        EXPECT_DOUBLE_EQ(rule->smallerMass(), 1.01);
        EXPECT_TRUE(rule->shouldStop(grown.get()));
        const auto apart = Pair(1.0, 100, 1.02, 100);
        EXPECT_FALSE(rule->shouldStop(apart.get()));
    }
}

class SlControlPanel : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        for (int i = 0; i < 3; ++i)
            saved[i] = PairStopTime(i);
    }
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i)
            SetPairStopTime(i, saved[i]);
        PanelTest::TearDown();
    }
    SL_CONTROL_PANEL* open()
    {
        EXPECT_EQ(OpenSlControlPanel(), 1);
        for (OBJECT* p : panels())
            if (auto* panel = dynamic_cast<SL_CONTROL_PANEL*>(p))
                return panel;
        return nullptr;
    }
    double saved[3];
};

TEST_F(SlControlPanel, ShowsTheThresholdsAndApplySetsThemForEveryRule)
{
    SetPairStopTime(0, 10);
    SetPairStopTime(1, 30);
    SetPairStopTime(2, 120);
    SL_CONTROL_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getWindow()->bounds(), (Gr_box{650, 150, 905, 277}));
    EXPECT_STREQ(panel->getTitle(), "SL control panel");
    EXPECT_EQ(panel->applyButton->box, (Gr_box{148, 40, 221, 79}));
    EXPECT_EQ(panel->times[0]->getValue(), 10);
    EXPECT_EQ(panel->times[2]->getValue(), 120);
    std::unique_ptr<PAIR_STOP_RULE> rule(MakePairStopRule(false));
    const auto two = Pair(1.0, 100, 0.5, 40);
    rule->update(two.get());
    EXPECT_FALSE(rule->shouldStop(nullptr));
    for (NUMBER_EDIT* field : panel->times)
        field->setValue(0);
    EXPECT_EQ(PairStopTime(0), 10);  // not before Apply
    panel->applyButton->click();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PairStopTime(i), 0) << i;
    EXPECT_TRUE(rule->shouldStop(nullptr));
}

}  // namespace pair_stop_rule_test
