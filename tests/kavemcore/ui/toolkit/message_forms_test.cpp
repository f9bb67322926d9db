// The other forms of the message box: result callbacks, the question at
// the stored place, and the waiting forms that worker threads call, with
// their count-down and their refusal on the main thread.

#include "LoopTestSupport.h"
#include "MessageTestSupport.h"

#include "Device/PanelPositions.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/toolkit/DisplayControls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace message_forms_test {

using message_test::IsOpen;
using message_test::LineTexts;
using message_test::ButtonTexts;

// Needs no lock: the tests that use it press and close their boxes on the main thread, with no
// worker running.
std::vector<std::string> gResults;

void NoteResult(void* argument, int value)
{
    gResults.push_back(std::string(static_cast<const char*>(argument)) + " " + std::to_string(value));
}

// The newest open message box, null when none.
MESSAGE_BOX* NewestBox()
{
    // Held until the function returns, so it covers the whole walk over the list.
    LINK_LOCK hold;
    // The list can hold other panels too. The cast gives null for those, and the walk goes on to
    // the next link.
    for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next())
        if (auto* box = dynamic_cast<MESSAGE_BOX*>(link->target()))
            return box;
    return nullptr;
}

class MessageForms : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        RegisterRunOnMainThreadHandler();
        gResults.clear();
    }

    void TearDown() override
    {
        // Ends because a destroyed box leaves PanelList, so each round finds another one. The
        // boxes go before the engine they were shown in is torn down.
        while (MESSAGE_BOX* box = NewestBox())
            PANEL::destroy(box);
        EngineTest::TearDown();
    }

    // Serves the worker's main-thread calls until done() holds or 10 s pass.
    static bool ServeUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the deadline, so an answer that arrives in the last round
        // still counts.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // The test itself occupies the main thread, so a worker's call gets served only if
            // this loop does it.
            RunMarshalledCall();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Serves the worker until its box is in the list. The result of ServeUntil is dropped because
    // a time-out already shows as null, which callers must check before using the box.
    static MESSAGE_BOX* AwaitBox()
    {
        MESSAGE_BOX* box = nullptr;
        ServeUntil([&] { return (box = NewestBox()) != nullptr; });
        return box;
    }
};

TEST_F(MessageForms, TheResultCallbackGetsTheButtonIndexOrTheInitialValueForTheCloseButton)
{
    MESSAGE_BOX* chosen = ShowQuestionWithResult("T", "Go on?", "Yes", nullptr, nullptr, "No", nullptr, nullptr,
                                                 &NoteResult, const_cast<char*>("chosen"), -1);
    // Runs the action of the second button directly, without a click. Its index 1 replaces the
    // initial value -1 given above.
    MessageButtonAction(chosen->actions[1].get());
    EXPECT_FALSE(IsOpen(chosen));
    MESSAGE_BOX* closed =
        ShowMessageWithResult("T", "Note", "OK", nullptr, nullptr, &NoteResult, const_cast<char*>("closed"), -1);
    // No button sets a value, so the callback receives the initial -1.
    PANEL::close(closed);
    EXPECT_FALSE(IsOpen(closed));
    EXPECT_EQ((std::vector<std::string>{"chosen 1", "closed -1"}), gResults);
}

TEST_F(MessageForms, AQuestionOpensAtTheStoredPlaceOfTheMessagePanels)
{
    MESSAGE_BOX* box = ShowQuestionBox("Q", "Keep it?", "Yes", nullptr, nullptr, "No", nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"Yes", "No"}), ButtonTexts(box));
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, -1);
    // The stored x is the middle of the box and not its left edge: with x = 400 and a width of 200
    // the box starts at 300. Its top lies 8 above the stored y.
    EXPECT_EQ(x - box->window->width / 2, box->window->left);
    EXPECT_EQ(y - 8, box->window->top);
    MESSAGE_BOX* one = ShowMessage("M", "Done", "OK", nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"OK"}), ButtonTexts(one));
}

TEST_F(MessageForms, TheWaitingFormsRefuseOnTheMainThread)
{
    const char* texts[] = {"OK"};
    // Each form is called straight from the test, that is on the main thread. Waiting there would
    // block the thread that has to serve the box, so each must return -1 at once.
    const std::vector<std::function<int()>> forms = {
        [] { return ShowTimedMessage("T", "text", 100, 1); },
        [&] { return ShowMessageBoxAndWait("T", "text", 1, texts, nullptr, nullptr); },
        [] { return ShowFilledBoxAndWait(nullptr, nullptr, nullptr); },
    };
    for (size_t i = 0; i < forms.size(); ++i) {
        // Cleared for each form, so the first line read below is the refusal of this form and not
        // of the one before.
        ClearTerminal();
        EXPECT_EQ(-1, forms[i]()) << i;
        RunUntilIdle();
        const std::vector<std::string> lines = loop_test::TerminalTexts();
        ASSERT_FALSE(lines.empty()) << i;
        EXPECT_NE(std::string::npos, lines.front().find("main thread")) << lines.front();
        EXPECT_EQ(nullptr, NewestBox()) << i;
    }
}

// Holds 0 while no callback has run, -1 after one on the main thread, and the callback's argument
// after one on a worker. It is atomic because the worker writes it and the test reads it.
std::atomic<int> gCallbackOnWorker{0};

void NoteWorker(void* argument)
{
    // The argument is a small number carried in a pointer. It is converted back and never
    // dereferenced.
    gCallbackOnWorker = IsMainThread() ? -1 : static_cast<int>(reinterpret_cast<intptr_t>(argument));
}

TEST_F(MessageForms, AWaitedBoxAnswersThePressedButtonAndRunsItsCallbackOnTheWorker)
{
    const char* texts[] = {"Yes", "No"};
    const MESSAGE_CALLBACK callbacks[] = {&NoteWorker, &NoteWorker};
    void* const arguments[] = {reinterpret_cast<void*>(1), reinterpret_cast<void*>(2)};
    // Marks a call that has not returned yet. It differs from -1 for a closed box and from the
    // button indexes, which start at 0.
    std::atomic<int> answer{-2};
    std::thread worker([&] { answer = ShowMessageBoxAndWait("T", "Which?", 2, texts, callbacks, arguments); });
    MESSAGE_BOX* box = AwaitBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ((std::vector<std::string>{"Yes", "No"}), ButtonTexts(box));
    // The second button has index 1 but argument 2, so the answer and the callback's number cannot
    // be mistaken for each other.
    MessageButtonAction(box->actions[1].get());
    EXPECT_TRUE(ServeUntil([&] { return answer.load() != -2; }));
    // Joined only after the calls were served: waiting here earlier would leave the worker's calls
    // to the main thread unanswered.
    worker.join();
    EXPECT_EQ(1, answer.load());
    EXPECT_EQ(2, gCallbackOnWorker.load());

    // Closed by its close button: -1 and no callback.
    gCallbackOnWorker = 0;
    // Must be set back before the second worker starts, or the wait below would end at once on the
    // old answer 1.
    answer = -2;
    std::thread again([&] { answer = ShowMessageBoxAndWait("T", "Which?", 2, texts, callbacks, arguments); });
    box = AwaitBox();
    ASSERT_NE(nullptr, box);
    PANEL::close(box);
    EXPECT_TRUE(ServeUntil([&] { return answer.load() != -2; }));
    again.join();
    EXPECT_EQ(-1, answer.load());
    EXPECT_EQ(0, gCallbackOnWorker.load());
}

TEST_F(MessageForms, AFilledBoxIsFilledAndToldOfItsCloseOnTheMainThread)
{
    // The close function captures nothing and reaches this through the user pointer. It lives in
    // the test's frame, so the worker must be joined before the test ends.
    struct Fill {
        std::atomic<int> closedOnMain{0};
    } fill;
    std::atomic<int> answer{-2};
    std::thread worker([&] {
        answer = ShowFilledBoxAndWait(
            [](MESSAGE_BOX* box, void*) {
                box->addLine("filled");
                box->addButton("Go", nullptr, nullptr, 0);
            },
            [](MESSAGE_BOX*, void* user) { static_cast<Fill*>(user)->closedOnMain = IsMainThread() ? 1 : -1; },
            &fill);
    });
    MESSAGE_BOX* box = AwaitBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ((std::vector<std::string>{"filled"}), LineTexts(box));
    MessageButtonAction(box->actions[0].get());
    EXPECT_TRUE(ServeUntil([&] { return answer.load() != -2; }));
    worker.join();
    // The fill function added a single button, with index 0.
    EXPECT_EQ(0, answer.load());
    // 1 means that the close function ran on the main thread, -1 that it ran on another, and 0
    // that it never ran.
    EXPECT_EQ(1, fill.closedOnMain.load());
}

TEST_F(MessageForms, ATimedMessageCountsDownInSecondStepsAndClosesItself)
{
    std::atomic<int> answer{-2};
    const auto start = std::chrono::steady_clock::now();
    // With 2500 ms and steps of a second, the bar reaches 1000 / 2500 = 0.4, then 2000 / 2500 =
    // 0.8, and is full for the remaining half second.
    std::thread worker([&] { answer = ShowTimedMessage("T", "Wait", 2500, 1); });
    MESSAGE_BOX* box = AwaitBox();
    ASSERT_NE(nullptr, box);
    ASSERT_NE(nullptr, box->progress);
    EXPECT_EQ((std::vector<std::string>{"OK"}), ButtonTexts(box));
    // The bar spans the window less 16, and both edges belong to its box, hence the + 1.
    EXPECT_EQ(box->window->width - 16, box->progress->box.right - box->progress->box.left + 1);
    std::vector<int> lengths;
    const int width = box->window->width - 16;
    // Polls about every millisecond but records a length only when it changes, so the list holds
    // the steps of the bar and not the samples. The answer is looked at first because the box may
    // be gone once the worker has returned.
    EXPECT_TRUE(ServeUntil([&] {
        if (answer.load() != -2)
            return true;
        if (IsOpen(box) && (lengths.empty() || lengths.back() != box->progress->length))
            lengths.push_back(box->progress->length);
        return false;
    }));
    worker.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Nobody pressed a button, yet running out of time answers 0, unlike the -1 of a box closed by
    // hand.
    EXPECT_EQ(0, answer.load());
    EXPECT_EQ(nullptr, NewestBox());
    // Allows a tenth of a second below the 2.5 requested.
    EXPECT_GE(seconds, 2.4);
    // 0.4, 0.8 and 1.0 of the bar, possibly after the empty start.
    if (!lengths.empty() && lengths.front() == 0)
        lengths.erase(lengths.begin());
    ASSERT_EQ(3u, lengths.size());
    // The bar is measured in whole pixels, so the fractions are only near 0.4 and 0.8. The last
    // step must fill it exactly.
    EXPECT_NEAR(0.4, static_cast<double>(lengths[0]) / width, 0.02);
    EXPECT_NEAR(0.8, static_cast<double>(lengths[1]) / width, 0.02);
    EXPECT_EQ(width, lengths[2]);
}

}  // namespace message_forms_test
