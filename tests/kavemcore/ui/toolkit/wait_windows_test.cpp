// Waiting requests: refused on the main thread, their windows' size and
// buttons, the answer of a button and of closing the window, and a worker
// thread woken by the answer.

#include "DesktopTestSupport.h"

#include "mainlib/EngineFonts.h"
#include "mainlib/MainLoop.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/WaitWindows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

namespace wait_windows_test {

using desktop_test::DesktopTest;

// Pops the terminal queue until pop reports it empty and joins the texts in queue order, dropping
// the colours. SetUp calls it to throw away leftovers, so a test that calls it later compares only
// the text printed since then.
std::string DrainTerminal()
{
    std::string all;
    int colour = 0;
    std::string text;
    while (GetTerminalQueue().pop(&colour, &text))
        all += text;
    return all;
}

// The predicate handed to FindDesktopWindow, which passes the request back as a plain pointer. The
// dynamic_casts sort out desktop windows that hold no panel and panels that wait for nothing.
// Either failure gives null and so false.
bool Shows(DesktopWindow* w, void* request)
{
    auto* pw = dynamic_cast<PANEL_WINDOW*>(w);
    auto* panel = pw ? dynamic_cast<WAIT_WINDOW*>(pw->panel) : nullptr;
    return panel && panel->request == request;
}

// The window on the desktop that waits for the request.
WAIT_WINDOW* WindowOf(WAIT_REQUEST& request)
{
    // Shows has already checked both types for the window found, so the static_casts below need no
    // test of their own, only the one for null.
    DesktopWindow* w = FindDesktopWindow(&Shows, &request);
    return w ? static_cast<WAIT_WINDOW*>(static_cast<PANEL_WINDOW*>(w)->panel) : nullptr;
}

class WaitWindows : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        // The test's own thread becomes the main one. The refusal test depends on this, and so
        // does the worker test, which has to call wait() from a second thread.
        SetEngineMainThread();
        DrainTerminal();
    }
};

// The codes differ from each other and from the values checked for OK and Cancel, so a result
// names the button that gave it.
const WAIT_BUTTON kTwo[2] = {{"Yes", 11}, {"No", 12}};

TEST_F(WaitWindows, WaitingOnTheMainThreadIsRefusedWithCancel)
{
    WAIT_MESSAGE request("Ask", "Go on?", 2, kTwo);
    // The printed text waits in the queue while another thread owns the
    // terminal's output.
    const uint32_t output = GetTerminalQueue().mainThread();
    // Any id other than the present owner's will do. Without the change the text could be printed
    // at once, and DrainTerminal would find nothing to compare.
    GetTerminalQueue().setMainThread(output + 1);
    const int answer = request.wait();
    GetTerminalQueue().setMainThread(output);
    EXPECT_EQ(answer, WAIT_ANSWER_CANCEL);
    EXPECT_EQ(DrainTerminal(), "Waiting process does not supported in main thread. Return Cancel.\n");
    // The refusal comes before any window is made, so none is left on the desktop.
    EXPECT_EQ(WindowOf(request), nullptr);
}

TEST_F(WaitWindows, TwoButtonsUnderAShortTextMakeAWindowOfTwiceEighty)
{
    WAIT_MESSAGE request("Ask", "Go on?", 2, kTwo);
    ASSERT_EQ(request.run(), WAIT_ANSWER_SHOWN);
    WAIT_WINDOW* w = WindowOf(request);
    ASSERT_NE(w, nullptr);
    const Gr_box b = w->getWindow()->bounds();
    // Two columns of 80 make 160. The first button starts at 8 and the second one column further
    // on, at 88.
    EXPECT_EQ(b.right - b.left + 1, 160);
    ASSERT_EQ(w->buttons.size(), 2u);
    auto* first = static_cast<BITMAP_CONTROL*>(w->findControl(w->buttons[0]->name.c_str()));
    auto* second = static_cast<BITMAP_CONTROL*>(w->findControl(w->buttons[1]->name.c_str()));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->box.left, 8);
    EXPECT_EQ(second->box.left, 88);
    EXPECT_EQ(first->box.bottom - first->box.top + 1, 20);
    // The button is 20 rows high and starts 28 above the window's lower edge, which leaves 8 rows
    // free below it.
    EXPECT_EQ(first->box.top, b.bottom - b.top + 1 - 28);
    char name[64];
    // A button's name joins its window's address and its index, so two wait windows open together
    // don't share control names.
    std::snprintf(name, sizeof name, "twp_%p_%i", static_cast<void*>(w), 1);
    EXPECT_EQ(w->buttons[1]->name, name);

    // A press answers the button's code and closes the window.
    second->click();
    EXPECT_TRUE(request.isComplete());
    EXPECT_EQ(request.getResult(), 12);
    EXPECT_EQ(WindowOf(request), nullptr);
}

TEST_F(WaitWindows, ClosingTheWindowAnswersCancel)
{
    // A count of zero with no array is valid input and yields one default button.
    WAIT_MESSAGE request("Ask", "Line one\nLine two", 0, nullptr);
    ASSERT_EQ(request.run(), WAIT_ANSWER_SHOWN);
    WAIT_WINDOW* w = WindowOf(request);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->buttons.size(), 1u);  // the default "OK"
    EXPECT_EQ(w->buttons[0]->code, WAIT_ANSWER_OK);
    EXPECT_FALSE(request.isComplete());
    // The only button here would answer OK, so a Cancel result can have come only from the closing
    // itself.
    PANEL::close(w);
    EXPECT_TRUE(request.isComplete());
    EXPECT_EQ(request.getResult(), WAIT_ANSWER_CANCEL);
}

TEST_F(WaitWindows, AListMessageSpreadsItsOwnButtonsOverTheText)
{
    std::vector<WAIT_BUTTON> list = {{"A", 21}, {"B", 22}, {"C", 23}};
    WAIT_MESSAGE_LIST request("List", "Choose one of the three answers", &list);
    list.clear();  // the request keeps its own copies
    ASSERT_EQ(request.run(), WAIT_ANSWER_SHOWN);
    WAIT_WINDOW* w = WindowOf(request);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->buttons.size(), 3u);
    const Gr_box b = w->getWindow()->bounds();
    const int textWidth = b.right - b.left + 1 - 18;
    // Three buttons cut the text width into four parts, and each button is centred on a cut, 32
    // pixels to the right of its left edge. For a text width of 200, c is 50 and the left edges
    // are 26, 76 and 126.
    const int c = textWidth / 4;
    for (int i = 0; i < 3; ++i) {
        auto* button = static_cast<BITMAP_CONTROL*>(w->findControl(w->buttons[i]->name.c_str()));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->box.left, 8 + c * (i + 1) - 32);
    }
    static_cast<BITMAP_CONTROL*>(w->findControl(w->buttons[2]->name.c_str()))->click();
    EXPECT_EQ(request.getResult(), 23);
}

TEST_F(WaitWindows, AWorkerSleepsUntilTheMainThreadAnswers)
{
    WAIT_MESSAGE request("Ask", "Go on?", 2, kTwo);
    int answer = 0;
    // The worker blocks in wait() and writes answer through the captured reference, so this thread
    // must not read it before the join.
    std::thread worker([&] { answer = request.wait(); });
    // The main loop's turn shows the window.
    WAIT_WINDOW* w = nullptr;
    // The loop ends as soon as the window shows, and after 2000 turns at the latest, so a request
    // that never appears fails the test instead of hanging the loop.
    for (int i = 0; i < 2000 && !w; ++i) {
        host_.runOnce();
        w = WindowOf(request);
        if (!w)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(w, nullptr);
    static_cast<BITMAP_CONTROL*>(w->findControl(w->buttons[0]->name.c_str()))->click();
    worker.join();
    EXPECT_EQ(answer, 11);
}

}  // namespace wait_windows_test
