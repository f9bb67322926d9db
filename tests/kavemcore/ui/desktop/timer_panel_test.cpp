// The timer statistics panel: a row per timer registered before it opened,
// drawn in its scroll view, and its Update and Clear buttons.

#include "DesktopTestSupport.h"

#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/desktop/TimerStatisticsPanel.h"
#include "mainlib/Timers.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include "FreshProcess.h"

#include <gtest/gtest.h>

#include <set>

namespace timer_panel_test {

using desktop_test::DesktopTest;

// Provides a desktop with the engine's fonts and three timers known by pointer, so a test can set
// a timer's figures directly and read them back from the panel.
class TimerPanel : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        // Only an empty registry is filled, so a second test in the same process does not register
        // the names again. The order matters: the rows follow it, and row 1 is second_.
        if (CountTimers() == 0) {
            first_ = new NAMED_TIMER("Optimise");
            second_ = new NAMED_TIMER("Marking");
            third_ = new NAMED_TIMER("Adapter");
        }
    }
    void TearDown() override
    {
        ClearEditFocus();
        DesktopTest::TearDown();
    }
    // How many values the window's pixels of the control take, inset
    // pixels in from its edges (past a text box's bevel).
    static int Values(const Control* c, int inset = 0)
    {
        // The control's box is relative to its window, while Pixel() takes desktop coordinates, so
        // the window's origin is added. A result of 1 means a plain area; text or a frame gives
        // more.
        const DesktopWindow* w = c->getWindow();
        std::set<int> seen;
        for (int y = c->box.top + inset; y <= c->box.bottom - inset; ++y)
            for (int x = c->box.left + inset; x <= c->box.right - inset; ++x)
                seen.insert(Pixel(w->left + x, w->top + y));
        return static_cast<int>(seen.size());
    }
    // Made once for the process; the registry keeps them.
    static NAMED_TIMER* first_;
    static NAMED_TIMER* second_;
    static NAMED_TIMER* third_;
};

NAMED_TIMER* TimerPanel::first_ = nullptr;
NAMED_TIMER* TimerPanel::second_ = nullptr;
NAMED_TIMER* TimerPanel::third_ = nullptr;

// In a fresh process: the registry keeps every timer of the run, such as
// the next test's.
TEST_F(TimerPanel, ThreeTimersDrawThreeRowsOfTheViewWithTheirTexts)
{
    VT_EXPECT_IN_FRESH_PROCESS({
        ASSERT_EQ(3, CountTimers());
        first_->startCount = 12;
        first_->counter->milliseconds = 2500;
        auto* panel = new TIMER_STATISTICS_PANEL(100, 100);
        RepaintDesktop();
        PaintWholeDesktop();
        ASSERT_EQ(3u, panel->labels.size());
        ASSERT_TRUE(panel->getWindow()->isOnDesktop());
        ASSERT_TRUE(panel->labels[0]->isAttached());
        ASSERT_TRUE(panel->seconds[0]->textBox->isAttached());
        const int viewTop = panel->view->box.top;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // Rows are 21 pixels apart and start one pixel inside the view: for i = 2 the boxes
            // begin at viewTop + 43 and the label, two lower, at viewTop + 45.
            EXPECT_EQ(viewTop + 1 + 21 * i, panel->seconds[i]->textBox->box.top);
            EXPECT_EQ(viewTop + 1 + 21 * i, panel->counts[i]->textBox->box.top);
            EXPECT_EQ(viewTop + 3 + 21 * i, panel->labels[i]->box.top);
            // The inset of 3 leaves the bevel out, so a second value can only come from the
            // digits.
            EXPECT_GT(Values(panel->seconds[i]->textBox, 3), 1);
            EXPECT_GT(Values(panel->counts[i]->textBox, 3), 1);
            EXPECT_GT(Values(panel->labels[i]), 1);
        }
        EXPECT_DOUBLE_EQ(2.5, panel->seconds[0]->getValue());
        EXPECT_DOUBLE_EQ(12, panel->counts[0]->getValue());
        EXPECT_STREQ("Optimise", panel->labels[0]->getText());
        PANEL::destroy(panel);
    });
}

TEST_F(TimerPanel, ListsTheTimersOfItsOpeningAndUpdatesAndClears)
{
    const int before = CountTimers();
    auto* panel = new TIMER_STATISTICS_PANEL(100, 100);
    // Registered after the first panel opened, which keeps its number of rows; the panel opened
    // next has one more. It is static because the registry goes on holding it after the test.
    static NAMED_TIMER* later = new NAMED_TIMER("Later");
    EXPECT_EQ(static_cast<size_t>(before), panel->seconds.size());
    auto* again = new TIMER_STATISTICS_PANEL(200, 100);
    EXPECT_EQ(static_cast<size_t>(before + 1), again->seconds.size());
    PANEL::destroy(again);

    second_->startCount = 4;
    // The panel shows a changed count when Update is clicked.
    panel->updateButton->click();
    EXPECT_DOUBLE_EQ(4, panel->counts[1]->getValue());
    // Left running on purpose, to see what Clear does to a timer between start() and stop().
    third_->start();
    panel->clearButton->click();
    EXPECT_DOUBLE_EQ(0, panel->counts[1]->getValue());
    EXPECT_EQ(0, third_->startCount.load());
    EXPECT_EQ(1, third_->counter->running.load());
    // While a timer runs its milliseconds are below zero, and stop() turns them into the elapsed
    // time. Clear has to keep that form; the bounds after stop() show that a small, plausible time
    // comes out.
    EXPECT_LT(third_->counter->milliseconds.load(), 0);
    third_->stop();
    EXPECT_GE(third_->counter->milliseconds.load(), 0);
    EXPECT_LT(third_->counter->milliseconds.load(), 10000);
    (void)later;
    PANEL::destroy(panel);
}

}  // namespace timer_panel_test
