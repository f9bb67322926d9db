// DoAssert, the assertion box.

#include "sysdeck/Assert.h"
#include "AssertBox.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/wait.h>

using sysdeck_test::BoxRecorder;
using sysdeck_test::BoxText;

namespace {

// Run directly, the test program must not show boxes either.
const bool kBatch = (::setenv("VT_BATCH", "1", 0), true);

TEST(DoAssert, WritesTheTextThenAsksWithTheBoxText)
{
    BoxRecorder box;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DoAssert("Something broke\n"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Something broke\n");
    EXPECT_EQ(box.captions(), std::vector<std::string>{"Kavem"});
    EXPECT_EQ(box.messages(),
              std::vector<std::string>{"An error occured in the software:\nSomething broke\n"
                                       " Close the application (Cancel to debug, No to ignore)?"});
}

TEST(DoAssert, NoReturnsAndTheSameReportCanComeAgain)
{
    BoxRecorder box;
    box.answer(AssertButton::No);
    // The second round shows that a report answered with No is not suppressed when it comes again.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(DoAssert("again\n"), 0);
    EXPECT_EQ(box.messages(), std::vector<std::string>(2, BoxText("again\n")));
}

TEST(DoAssert, TextIsNoFormat)
{
    BoxRecorder box;
    ::testing::internal::CaptureStderr();
    // Used as a format, this text would make the output function fetch arguments that were never
    // passed, and %n would even write through one. It has to arrive unchanged in both stderr and
    // the box.
    DoAssert("100% %s %n %d\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "100% %s %n %d\n");
    EXPECT_EQ(box.messages(), std::vector<std::string>{BoxText("100% %s %n %d\n")});
    // A null text is reported like an empty one.
    DoAssert(nullptr);
    EXPECT_EQ(box.messages().back(), BoxText(""));
}

TEST(DoAssert, BoxesAreShownOneAtATime)
{
    // Shared by the box callbacks of four threads, hence the atomics: open is the number of
    // callbacks running now, most the highest number seen, asked the number finished.
    struct Counter {
        std::atomic<int> open{0};
        std::atomic<int> most{0};
        std::atomic<int> asked{0};
    } counter;
    // The callback captures nothing and reaches the counter through the context pointer given as
    // the second argument.
    SetAssertBoxAsker(
        [](const char*, const char*, void* context) {
            auto* c = static_cast<Counter*>(context);
            // The increment comes first and its result includes this call, so a lone box sees 1
            // and an overlapping one sees 2.
            const int now = ++c->open;
            if (now > c->most)
                c->most = now;
            // Keeps the box open for a moment; without the pause, calls that are not serialized
            // could still miss each other and the test would prove little.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --c->open;
            ++c->asked;
            return AssertButton::No;
        },
        &counter);
    ::testing::internal::CaptureStderr();
    std::thread threads[4];
    for (auto& t : threads)
        t = std::thread([] {
            for (int i = 0; i < 5; ++i)
                DoAssert("x\n");
        });
    for (auto& t : threads)
        t.join();
    ::testing::internal::GetCapturedStderr();
    // The counter is a local variable, so the asker must be taken out before the function ends,
    // and after the joins, when no thread can still be in it.
    SetAssertBoxAsker(nullptr, nullptr);
    // Four threads with five reports each.
    EXPECT_EQ(counter.asked, 20);
    EXPECT_EQ(counter.most, 1);
}

TEST(DoAssert, BatchRunAnswersNoAtOnce)
{
    ::testing::internal::CaptureStderr();
    // No asker is installed by this test; VT_BATCH, which kBatch sets unless the environment
    // already has it, stands in for an answer.
    EXPECT_EQ(DoAssert("batch report\n"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "batch report\n");
}

class DoAssertDeathTest : public ::testing::Test {
protected:
    // In this style the child process starts the test program anew instead of going on from a
    // fork. That matters because a plain fork copies just the calling thread, and locks held by
    // others would stay locked.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(DoAssertDeathTest, WithoutDisplayAnswersNoAtOnce)
{
    // The environment is changed in the child process alone, so later tests keep VT_BATCH. Exit
    // code 7 can come only from the line after DoAssert and thus proves that the call returned.
    EXPECT_EXIT(
        {
            ::unsetenv("VT_BATCH");
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            DoAssert("no display\n");
            std::_Exit(7);
        },
        ::testing::ExitedWithCode(7), "no display");
}

TEST_F(DoAssertDeathTest, YesEndsTheProcessWithAFailureCode)
{
    // Had DoAssert returned, the child would leave with 0 and the check would fail. WIFEXITED also
    // rules out an end by a signal.
    EXPECT_EXIT(
        {
            SetAssertBoxAsker([](const char*, const char*, void*) { return AssertButton::Yes; }, nullptr);
            DoAssert("closing\n");
            std::_Exit(0);  // not reached
        },
        [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }, "closing");
}

TEST(DoAssert, CancelGoesOnAsNoAndSaysSo)
{
    BoxRecorder box;
    box.answer(AssertButton::Cancel);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DoAssert("debug me\n"), 0);
    // The note about Cancel follows the report on stderr, and the return value is the same as for
    // No.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "debug me\nAssertion box: Cancel chosen; no debugger break, going on\n");
    EXPECT_EQ(box.messages(), std::vector<std::string>{BoxText("debug me\n")});
}

TEST(AssertBox, YesNoCancelWithNoAsDefault)
{
    AssertBoxData data("Kavem", "text");
    EXPECT_STREQ(data.box.title, "Kavem");
    EXPECT_STREQ(data.box.message, "text");
    EXPECT_TRUE(data.box.flags & SDL_MESSAGEBOX_ERROR);
    // An ASSERT, since the loop below indexes three buttons.
    ASSERT_EQ(data.box.numbuttons, 3);
    const char* texts[] = {"Yes", "No", "Cancel"};
    const AssertButton ids[] = {AssertButton::Yes, AssertButton::No, AssertButton::Cancel};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(data.box.buttons[i].text, texts[i]);
        // SDL reports the pressed button by its buttonid, so ids equal to the enum values let the
        // answer be turned straight back into an AssertButton.
        EXPECT_EQ(data.box.buttons[i].buttonid, static_cast<int>(ids[i]));
        // Exactly the middle button, No, may carry the Return key: an accidental Enter then
        // neither closes the program nor picks Cancel.
        EXPECT_EQ((data.box.buttons[i].flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) != 0, i == 1);
    }
}

}  // namespace
