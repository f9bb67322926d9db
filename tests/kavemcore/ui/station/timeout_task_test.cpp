// The time-out task and its wait and choice panels, stepped as a
// procedure's queue steps it: on the engine clock the test moves, on the
// main thread and from a worker while the main thread serves its calls.

#include "WizardTestSupport.h"

#include "Device/PanelPositions.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"
#include "ui/station/TimeoutTask.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace timeout_task_test {
namespace {

using wizard_test::gMicros;
using wizard_test::WizardTest;

// Steps a TIMEOUT_TASK by hand and checks what it writes to the caller's atomic flag, when it ends
// and how its panels are laid out. The constructor clears the flag; the time-out, a button, notify
// or closing the panel sets it, and the following step returns 1 with the panel gone. Tests move
// time by adding microseconds to gMicros, so long waits take no real time. In the last test a
// worker steps the task while the main thread runs its marshalled calls.
class TimeoutTask : public WizardTest {
protected:
    static WAIT_PANEL* OnlyPanel()
    {
        auto panels = desktop_test::OpenPanels<WAIT_PANEL>();
        return panels.size() == 1 ? panels[0] : nullptr;
    }
    // Choice buttons are named after the panel's address and their index, so a name can be built
    // only once the panel exists and must match the panel's own format exactly.
    static std::string ButtonName(WAIT_PANEL* p, int i)
    {
        char name[64];
        std::snprintf(name, sizeof name, "wp_%p_%i", static_cast<void*>(p), i);
        return name;
    }
};

TEST_F(TimeoutTask, TwoSecondsSetTheFlagAtTheFirstStepAtOrAfterThemAndCloseThePanelOnTheNext)
{
    std::atomic<int> flag{7};
    TIMEOUT_TASK task(&flag, 2.0);
    EXPECT_EQ(flag.load(), 0);
    WAIT_PANEL* panel = task.showWaitPanel("Wait", "Turning the holder");
    ASSERT_EQ(OnlyPanel(), panel);
    // One microsecond short of the 2.0 seconds. The single one added next reaches the limit
    // exactly, which already counts as timed out.
    gMicros += 1999999;
    EXPECT_EQ(task.step(), 0);
    EXPECT_EQ(flag.load(), 0);
    gMicros += 1;
    // The step that sets the flag still answers 0 and leaves the panel open; the close comes one
    // step later.
    EXPECT_EQ(task.step(), 0);
    EXPECT_EQ(flag.load(), TIMEOUT_REACHED);
    EXPECT_EQ(OnlyPanel(), panel);
    EXPECT_EQ(task.step(), 1);
    EXPECT_TRUE(desktop_test::OpenPanels<WAIT_PANEL>().empty());
    EXPECT_EQ(flag.load(), TIMEOUT_REACHED);
}

TEST_F(TimeoutTask, WithoutATimeOutOnlyAButtonTheStopOrThePanelsEndAnswer)
{
    for (int way = 0; way < 3; ++way) {
        std::atomic<int> flag{0};
        TIMEOUT_TASK task(&flag, -1);
        WAIT_PANEL* panel = task.showWaitPanel("Wait", "Scanning");
        // Twenty steps of 100 seconds each, 2000 seconds in all, show that a limit of -1 never
        // runs out here.
        for (int i = 0; i < 20; ++i) {
            gMicros += 100000000;
            ASSERT_EQ(task.step(), 0);
        }
        EXPECT_EQ(flag.load(), 0);
        if (way == 0)
            static_cast<WIDGET*>(panel->findControl("OK_Button"))->click();
        else if (way == 1)
            task.notify();
        else
            PANEL::close(panel);
        // The flag is set by the action itself, before any further step.
        EXPECT_EQ(flag.load(), TIMEOUT_STOPPED) << way;
        EXPECT_EQ(task.step(), 1);
        EXPECT_TRUE(desktop_test::OpenPanels<WAIT_PANEL>().empty());
    }
}

TEST_F(TimeoutTask, TheWaitPanelStandsAtItsStoredPlaceWithItsText)
{
    std::atomic<int> flag{0};
    TIMEOUT_TASK task(&flag, -1);
    WAIT_PANEL* p = task.showWaitPanel("Wait", "Photo flip");
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, WAIT_PANEL_POSITION_ID);
    EXPECT_EQ(p->getWindow()->left, x - 128);
    EXPECT_EQ(p->getWindow()->top, y - 8);
    EXPECT_EQ(p->getWindow()->width, 256);
    EXPECT_EQ(p->getWindow()->height, 78);
    // The button is centred: 256 / 2 - 32 = 96.
    EXPECT_EQ(p->findControl("OK_Button")->box.left, 96);
    EXPECT_EQ(p->findControl("OK_Button")->box.top, 50);
    auto* text = static_cast<TEXT_LABEL3*>(p->findControl("processText"));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->getText(), "Photo flip");
    EXPECT_EQ(p->task, &task);
    EXPECT_EQ(task.panel(), p);
}

TEST_F(TimeoutTask, ChoiceButtonsShareTheWidthAndWriteTheirValues)
{
    std::atomic<int> flag{0};
    TIMEOUT_TASK task(&flag, -1);
    const TIMEOUT_CHOICE two[] = {{"Set", 3}, {"Cancel", 4}};
    WAIT_PANEL* p = task.showChoicePanel("Zoom", "Apply zoom 1.25?", 2, two);
    EXPECT_EQ(p->findControl("OK_Button"), nullptr);
    EXPECT_EQ(p->getWindow()->width, 160);
    Control* set = p->findControl(ButtonName(p, 0).c_str());
    Control* cancel = p->findControl(ButtonName(p, 1).c_str());
    ASSERT_NE(set, nullptr);
    ASSERT_NE(cancel, nullptr);
    // The two buttons share a width of 160, 80 each. A button of 64 centred in its share starts at
    // 8, and the second at 80 + 8 = 88.
    EXPECT_EQ(set->box.left, 8);
    EXPECT_EQ(cancel->box.left, 88);
    EXPECT_EQ(set->width(), 64);
    EXPECT_EQ(set->box.top, p->getWindow()->height - 28);
    static_cast<WIDGET*>(cancel)->click();
    EXPECT_EQ(flag.load(), 4);
    EXPECT_EQ(task.step(), 1);
    EXPECT_TRUE(desktop_test::OpenPanels<WAIT_PANEL>().empty());
}

TEST_F(TimeoutTask, OneChoiceIsCentredAndNoChoiceKeepsOk)
{
    std::atomic<int> flag{0};
    TIMEOUT_TASK task(&flag, -1);
    const TIMEOUT_CHOICE one[] = {{"Stop", 5}};
    WAIT_PANEL* p = task.showChoicePanel("Q", "A rather longer question line\nand a second", 1, one);
    const int width = p->getWindow()->width;
    EXPECT_EQ(p->findControl("OK_Button"), nullptr);
    EXPECT_EQ(p->findControl(ButtonName(p, 0).c_str())->box.left, width / 2 - 32);
    // The newline makes two text lines, each the font's height plus 4. With a font 8 high this
    // gives 20 + 2 * 12 + 58 = 102.
    EXPECT_EQ(p->getWindow()->height, 20 + 2 * (GetDefaultFont()->getHeight() + 1 + 3) + 58);
    PANEL::close(p);
    EXPECT_EQ(flag.load(), TIMEOUT_STOPPED);

    std::atomic<int> flag2{0};
    TIMEOUT_TASK plain(&flag2, -1);
    WAIT_PANEL* q = plain.showChoicePanel("Q", "Hello", 0, nullptr);
    Control* ok = q->findControl("OK_Button");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->box.left, q->getWindow()->width / 2 - 32);
    EXPECT_EQ(ok->box.top, q->getWindow()->height - 28);
}

TEST_F(TimeoutTask, TheClockTurnsAFramePerTenthOfASecondAtMost)
{
    std::atomic<int> flag{0};
    TIMEOUT_TASK task(&flag, -1);
    WAIT_PANEL* p = task.showWaitPanel("Wait", "x");
    gMicros += 50000;
    task.step();
    // Half a tenth of a second has passed, too little for a frame. The step must not lose it: the
    // next 50000 microseconds complete the tenth and turn frame 1.
    EXPECT_EQ(p->clockFrame, 0);
    gMicros += 50000;
    task.step();
    EXPECT_EQ(p->clockFrame, 1);
    gMicros += 1000000;  // a long pause still turns one frame
    task.step();
    EXPECT_EQ(p->clockFrame, 2);
    for (int i = 0; i < 11; ++i) {
        gMicros += 100000;
        task.step();
    }
    // Eleven steps of a tenth each turn one frame: 2 + 11 = 13.
    EXPECT_EQ(p->clockFrame, 13);
    auto* picture = static_cast<BITMAP_CONTROL*>(p->findControl("PictureProcess"));
    ASSERT_NE(picture->getPicture(), nullptr);
    EXPECT_EQ(picture->getPicture()->width(0), 20);
    gMicros += 500;  // under a millisecond: no tick
    const double tick = task.lastTick;
    task.step();
    EXPECT_EQ(task.lastTick, tick);
}

TEST_F(TimeoutTask, AWorkerStepsTheTaskWhileTheMainThreadServesThePanel)
{
    std::atomic<int> flag{0};
    std::atomic<int> done{0};
    std::atomic<WAIT_PANEL*> shown{nullptr};
    std::thread worker([&] {
        auto* task = new TIMEOUT_TASK(&flag, -1);
        const TIMEOUT_CHOICE choices[] = {{"OK", 3}, {"Cancel", 4}};
        shown = task->showChoicePanel("Zoom", "Apply?", 2, choices);
        while (task->step() == 0) {
            gMicros += 20000;
            std::this_thread::yield();
        }
        // The worker deletes the task it made, and only after step has answered 1. Setting done
        // afterwards tells the main thread that no more calls will come.
        delete task;
        done = 1;
    });
    // The worker's panel is made through calls that the main thread runs, so this loop has to
    // serve them while it waits.
    while (!shown.load())
        RunMarshalledCall();
    for (int i = 0; i < 50; ++i)
        RunMarshalledCall();
    WAIT_PANEL* p = OnlyPanel();
    ASSERT_EQ(p, shown.load());
    // The click comes from the main thread and writes 3 to the flag, which ends the worker's loop
    // at a later step.
    static_cast<WIDGET*>(p->findControl(ButtonName(p, 0).c_str()))->click();
    // Calls are served until the worker is done. Joining at once could leave the worker waiting
    // for a call that nobody runs.
    while (!done.load())
        RunMarshalledCall();
    worker.join();
    EXPECT_EQ(flag.load(), 3);
    EXPECT_TRUE(desktop_test::OpenPanels<WAIT_PANEL>().empty());
}

}  // namespace
}  // namespace timeout_task_test
