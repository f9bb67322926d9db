// The main loop's screen and input steps: sysdeck's redraw and quit
// requests, queued keys and their actions.

#include "ScreenTestSupport.h"

#include "mainlib/KeyDispatch.h"
#include "mainlib/Events.h"
#include "ui/toolkit/Edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using loop_test::TerminalTexts;
using screen_test::ScreenTest;

namespace {

using LoopInput = ScreenTest;

TEST_F(LoopInput, AKeyQueuedByTheWindowReachesTheKeysInTheNextRunOnce)
{
    KeyDown(SDLK_p, KMOD_CTRL);
    EXPECT_EQ(host_.runOnce(), 0);  // window input: back to the host at once
    EXPECT_EQ(keypressed(), 0);
    ASSERT_EQ(PumpWindowMessages(0), 1);
    EXPECT_EQ(keypressed(), 1);
    EXPECT_EQ(WAKEUP_EVENTS[WAKE_INPUT].GetState(), 1);
    KeyUp(SDLK_p);
    // Still on when the keys are dispatched: the timer ring's event is reset
    // after them; the input event before them.
    WAKEUP_EVENTS[WAKE_TIMER_RING].SetEvent();
    EXPECT_EQ(host_.runOnce(), 0);
    ASSERT_EQ(PumpWindowMessages(0), 1);
    EXPECT_GE(host_.runOnce(), 1);
    EXPECT_EQ(keypressed(), 0);
    EXPECT_EQ(TerminalTexts(), std::vector<std::string>{"States: Off Off Off On Off Off Off Off"});
}

struct PhotoCommands {
    std::vector<int> codes;
};

void OnPhotoCommand(void* key, void* argument)
{
    static_cast<PhotoCommands*>(key)->codes.push_back(*static_cast<int*>(argument));
}

TEST_F(LoopInput, F11PostsPhotoCommandNineAndWithShiftTwo)
{
    PhotoCommands seen;
    AddEventListener(EVENT_PHOTO_COMMAND, &seen, &OnPhotoCommand);
    KeyDown(SDLK_F11);
    KeyUp(SDLK_F11);
    ASSERT_EQ(PumpWindowMessages(0), 1);
    host_.runOnce();
    EXPECT_EQ(seen.codes, std::vector<int>{9});
    KeyDown(SDLK_F11, KMOD_LSHIFT);
    ASSERT_EQ(PumpWindowMessages(0), 1);
    host_.runOnce();
    EXPECT_EQ(seen.codes, (std::vector<int>{9, 2}));
    KeyUp(SDLK_F11);
    ASSERT_EQ(PumpWindowMessages(0), 1);
    host_.runOnce();
    RemoveEventListener(EVENT_PHOTO_COMMAND, &seen);
    EXPECT_EQ(getkeyflags() & KEY_FLAGS_SHIFT, 0);
}

TEST_F(LoopInput, OtherKeysAreTakenWithoutAction)
{
    KeyDown(SDLK_LEFT);
    KeyDown(SDLK_F1);
    ASSERT_EQ(PumpWindowMessages(0), 1);
    EXPECT_EQ(keypressed(), 1);
    host_.runOnce();
    EXPECT_EQ(keypressed(), 0);
    EXPECT_EQ(TerminalTexts(), std::vector<std::string>{});
}

std::vector<int> gTaken;

void Take(int key)
{
    gTaken.push_back(key);
}

// The focused field's editing holds the handler; every key without an
// action of its own goes there, the action keys do not.
TEST_F(LoopInput, OtherKeysGoToTheKeyHandler)
{
    gTaken.clear();
    const KEY_HANDLER installed = SetKeyHandler(&Take);
    KeyDown(SDLK_LEFT);
    KeyDown(SDLK_p, KMOD_CTRL);
    KeyUp(SDLK_p);
    ASSERT_EQ(PumpWindowMessages(0), 1);
    host_.runOnce();
    SetKeyHandler(installed);
    EXPECT_EQ(installed, &EditHandleKey);
    EXPECT_EQ(gTaken.size(), 1u);
}

TEST_F(LoopInput, EachTurnTakesSysdecksRedrawRequest)
{
    // Without a turn the request waits.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_EQ(PumpWindowMessages(0), 1);
    EXPECT_EQ(ProcessNextWinMessage(), 1);
    EXPECT_EQ(ProcessNextWinMessage(), 0);
    // An activation wakes the loop, whose turn takes it.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_EQ(PumpWindowMessages(0), 1);
    EXPECT_EQ(WAKEUP_EVENTS[WAKE_INPUT].GetState(), 1);
    EXPECT_GE(host_.runOnce(), 1);
    EXPECT_EQ(ProcessNextWinMessage(), 0);
}

// The quit event's request, once seen by a turn, makes the window's next
// mouse event post the quit message. In a process of its own: sysdeck keeps
// the request.
void QuitChild()
{
    SetEngineMainThread();
    SetMainThreadForOutput();
    CHILD_CHECK(init_video(0, nullptr, nullptr, nullptr) == 1);
    InitGraphicsNotification();
    auto move = [] {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 3;
        e.motion.y = 4;
        return SDL_PushEvent(&e) == 1;
    };
    RequestQuit();
    CHILD_CHECK(move());
    CHILD_CHECK(PumpWindowMessages(0) == 1);  // not seen yet
    PostCallEx(nullptr, nullptr, nullptr, 0);
    screen_test::HostRunner host;
    CHILD_CHECK(host.runOnce() >= 1);
    CHILD_CHECK(move());
    CHILD_CHECK(PumpWindowMessages(0) == 0);  // the quit message was taken
    std::exit(0);
}

TEST(LoopQuitDeathTest, ATurnRecordsTheQuitRequest)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(QuitChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
