// The engine's stopwatches and the TIMER panel: the commands, the ticks
// fed as input events, the clock in the title and the memory view.

#include "DesktopTestSupport.h"

#include "glue_vc/Clock.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/MouseEvents.h"
#include "mainlib/ScreenOutput.h"
#include "ui/desktop/StopwatchPanel.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/MouseInput.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TimerPanels.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

namespace stopwatch_panel_test {

using desktop_test::DesktopTest;

class Stopwatches : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        SetMousePosition(300, 200);
    }
    void TearDown() override
    {
        // The stopwatches are stopped while their panel still exists. Stopping one that does not
        // run answers 0, so the loop need not know what the test started.
        for (int n = 1; n <= 4; ++n)
            StopStopwatchCommand(n);
        // Each destroyed panel must leave the list, or the loop would find it again. It ends when
        // the first entry is null or of another class.
        while (auto* panel = dynamic_cast<TIMER_PANEL*>(FirstTimerPanel()))
            PANEL::destroy(panel);
        // The mask outlives the panel, so a test that narrowed it would otherwise shut stopwatches
        // out of the next one. 0xF has one bit for each of the four.
        SetStopwatchMask(0xF);
        ClearEditFocus();
        DesktopTest::TearDown();
    }
    // The tick counter moves on by n, as n raw input events move it.
    static void Ticks(int n)
    {
        MouseEvent raw(0, 1, 1, 0);
        for (int i = 0; i < n; ++i)
            CountMouseTicks(&raw, nullptr);
    }
    static TIMER_PANEL* Panel() { return dynamic_cast<TIMER_PANEL*>(FirstTimerPanel()); }
};

TEST_F(Stopwatches, TheStartCommandOpensATimerPanelAtTheMouseWithTheClockInItsTitle)
{
    ASSERT_EQ(FirstTimerPanel(), nullptr);
    // A start answers the current tick count; 0 means that nothing was started.
    EXPECT_EQ(StartStopwatchCommand(1), GetMouseTicks());
    TIMER_PANEL* panel = Panel();
    ASSERT_NE(panel, nullptr);
    const DesktopWindow* w = panel->getWindow();
    // The panel opens 61 left of and 8 above the mouse, at 239, 192. Its right and bottom edges
    // are inclusive, hence the + 1 in the sizes.
    EXPECT_EQ(w->left, 300 - 61);
    EXPECT_EQ(w->top, 200 - 8);
    EXPECT_EQ(w->right - w->left + 1, 132);
    EXPECT_EQ(w->bottom - w->top + 1, 148);
    EXPECT_TRUE(w->isOnDesktop());
    EXPECT_STREQ(panel->getTitle(), "TIMER");
    // A second start of the same stopwatch does nothing; another opens no
    // second panel.
    EXPECT_EQ(StartStopwatchCommand(1), 0);
    EXPECT_NE(StartStopwatchCommand(2), 0);
    EXPECT_EQ(CountTimerPanels(), 1);
    // The ticks run at 26.67 a second, so 27 of them last 1.01 seconds and must cross a second
    // boundary wherever they start.
    Ticks(27);  // a whole second at least
    const std::string title = panel->getTitle();
    EXPECT_TRUE(std::regex_match(title, std::regex("[0-9]{1,2}:[0-5][0-9]:[0-5][0-9]"))) << title;
    EXPECT_EQ(title, panel->clock);
}

TEST_F(Stopwatches, StopShowsTheSecondsAndAnswersTheTicksAndAPauseIsSkipped)
{
    StartStopwatchCommand(1);
    TIMER_PANEL* panel = Panel();
    ASSERT_NE(panel, nullptr);
    Ticks(80);
    // 80 ticks / 26.67 are exactly 3 seconds, the value the field must show.
    EXPECT_EQ(StopStopwatchCommand(1), 80);
    EXPECT_NEAR(panel->watches[0]->getValue(), 3, 1e-9);
    EXPECT_EQ(std::string(panel->watches[0]->getText()).find("3"), 0u);
    EXPECT_EQ(StopStopwatchCommand(1), 0);  // stopped already

    StartStopwatchCommand(2);
    Ticks(40);
    // The same command pauses and resumes. Of the 180 ticks from here on the 100 between the two
    // calls are left out, so 40 + 40 = 80 remain.
    PauseStopwatchCommand(2);
    Ticks(100);
    PauseStopwatchCommand(2);
    Ticks(40);
    EXPECT_EQ(StopStopwatchCommand(2), 80);
    EXPECT_NEAR(panel->watches[1]->getValue(), 3, 1e-9);

    // A running stopwatch shows its seconds at every whole second.
    StartStopwatchCommand(4);
    Ticks(54);
    const double shown = panel->watches[3]->getValue();
    // 54 ticks are 2.025 seconds. The field changes only when a second completes, so it may lag by
    // less than one: values above 1.025 and up to 2.025 pass.
    EXPECT_LE(shown, 54 / 26.666666666666668);
    EXPECT_GT(shown, 54 / 26.666666666666668 - 1);
    // A resume without a pause since the start runs from then.
    StopStopwatchCommand(4);
    Ticks(10);
    PauseStopwatchCommand(4);
    Ticks(8);
    // Only the 8 ticks since the resume count, not the 10 before it. The panel's own methods count
    // from 0, so stopwatch 4 is index 3 here.
    EXPECT_EQ(panel->stopStopwatch(3), 8);
}

TEST_F(Stopwatches, OnlyStopwatchesOfTheMaskAndOfOneToFourAreCommanded)
{
    // Bit n - 1 stands for stopwatch n, so 0x2 admits stopwatch 2 alone. Refused commands answer 0
    // and open no panel.
    SetStopwatchMask(0x2);
    EXPECT_EQ(StartStopwatchCommand(1), 0);
    EXPECT_EQ(PauseStopwatchCommand(1), 0);
    EXPECT_EQ(FirstTimerPanel(), nullptr);
    EXPECT_EQ(StartStopwatchCommand(5), 0);
    EXPECT_EQ(StartStopwatchCommand(0), 0);
    EXPECT_NE(StartStopwatchCommand(2), 0);
    TIMER_PANEL* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->startStopwatch(4), 0);
    EXPECT_EQ(panel->toggleStopwatch(-1), 0);
    // An index outside 0 to 3 comes back unchanged from a stop. TimerCommand takes numbers from 1,
    // so 9 is index 8 and the answer is 8.
    EXPECT_EQ(panel->stopStopwatch(7), 7);
    EXPECT_EQ(TimerCommand(0, 9), 8);
}

// A counter of microseconds that stands at 5 seconds.
struct FiveSecondsIn {
    // 5000000 counts at a frequency of 1000000 are 5 seconds. Returning true reports that the
    // counter could be read.
    static bool counter(int64_t* value)
    {
        *value = 5000000;
        return true;
    }
    static int64_t frequency() { return 1000000; }
    static uint32_t ticks() { return 0; }
};

TEST_F(Stopwatches, TheTitleShowsTheMicrosecondClockAtANewWholeSecond)
{
    const CLOCK_SOURCE five{&FiveSecondsIn::counter, &FiveSecondsIn::frequency, &FiveSecondsIn::ticks};
    TIMER_PANEL* panel = OpenTimerPanel();
    // The source is a local of this test and is passed by address, so it is taken out again before
    // the test ends. The title is drawn anew only at a whole second, which the 27 ticks bring
    // about.
    SetClockSource(&five);
    Ticks(27);
    SetClockSource(nullptr);
    EXPECT_STREQ(panel->getTitle(), "0:00:05");
}

TEST(FormatClock, HoursMinutesAndSeconds)
{
    EXPECT_EQ(FormatClock(3723), "1:02:03");
    EXPECT_EQ(FormatClock(5), "0:00:05");
    EXPECT_EQ(FormatClock(36000 + 59), "10:00:59");
    // Whole days are dropped: 86461 seconds leave 61, shown as 0:01:01. Hours are not padded, and
    // a negative time shows as zero.
    EXPECT_EQ(FormatClock(24 * 3600 + 61), "0:01:01");
    EXPECT_EQ(FormatClock(-4), "0:00:00");
}

TEST_F(Stopwatches, TheMemorySurfaceShowsFullBarsAndZeroCounters)
{
    TIMER_PANEL* panel = OpenTimerPanel();
    RepaintDesktop();
    PaintWholeDesktop();
    // The fields run down the columns: 0 and 1 are at x 8, 2 and 3 at x 66.
    const int at[4][2] = {{8, 32}, {8, 52}, {66, 32}, {66, 52}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(panel->watches[i]->textBox->box.left, at[i][0]) << i;
        EXPECT_EQ(panel->watches[i]->textBox->box.top, at[i][1]) << i;
        EXPECT_EQ(panel->watches[i]->textBox->box.bottom - panel->watches[i]->textBox->box.top + 1, 20);
    }
    const DesktopWindow* w = panel->getWindow();
    const int bars[2] = {8, 26};
    for (int b = 0; b < 2; ++b) {
        const PROGRESS_BAR* bar = panel->memoryBars[b];
        EXPECT_EQ(bar->box.left, bars[b]);
        EXPECT_EQ(bar->box.top, 76);
        EXPECT_EQ(bar->length, 16);  // full: every counter answers 0
        // The box is relative to the window, so the window's corner is added. The two probes, 30
        // and 1 below the bar's top, must differ in colour.
        EXPECT_EQ(Pixel(w->left + bar->box.left + 5, w->top + bar->box.top + 30), 180) << b;
        EXPECT_EQ(Pixel(w->left + bar->box.left + 5, w->top + bar->box.top + 1), 184) << b;
    }
    EXPECT_EQ(panel->memoryFields[0]->getValue(), 0);
    EXPECT_EQ(panel->memoryFields[1]->getValue(), 0);
    EXPECT_EQ(panel->watches[0]->getValue(), 0);
    EXPECT_EQ(panel->watches[1]->getValue(), 1);
    EXPECT_EQ(panel->watches[3]->getValue(), 0);
    EXPECT_FALSE(panel->memoryToggle->isChecked());
    panel->memoryToggle->click();
    EXPECT_TRUE(panel->memoryToggle->isChecked());
}

}  // namespace stopwatch_panel_test
