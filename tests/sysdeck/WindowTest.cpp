// The main window's messages, the quit request, the pump and window input
// of the multi-waits, the trace channel and the main-loop thread.

#include "ScreenSupport.h"
#include "MainWindow.h"
#include "Sdl.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <set>
#include <thread>

#include <unistd.h>

using namespace std::chrono_literals;
using sysdeck_test::ScreenTest;
using sysdeck_test::TraceLines;
using sysdeck_test::TraceTexts;

namespace sysdeck_window_test {

using Strings = std::vector<std::string>;

// ---- Trace ------------------------------------------------------------------

class TraceTest : public ScreenTest {};

TEST_F(TraceTest, WithoutTheSettingNothingIsWritten)
{
    SetTrace(false);
    ::testing::internal::CaptureStderr();
    OutputThreadMessage("quiet\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(TraceTest, LinesAreNumberedFromOneWithTheThreadId)
{
    SetTrace(true);
    ::testing::internal::CaptureStderr();
    OutputThreadMessage("first\n");
    OutputThreadMessage("second %s %d\n");  // a text, not a format
    char expected[128];
    std::snprintf(expected, sizeof expected, "(   1) thread %x: first\n(   2) thread %x: second %%s %%d\n",
                  static_cast<unsigned>(::gettid()), static_cast<unsigned>(::gettid()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
}

TEST_F(TraceTest, TheSettingIsReadOnce)
{
    SetTrace(true);
    ::testing::internal::CaptureStderr();
    OutputThreadMessage("on\n");
    platform::RegistryStore::get(platform::RegRoot::CurrentUser)
        .deleteValue("Software\\Brenlow Software\\Kavem\\Debug", "TraceEnabled");
    OutputThreadMessage("still on\n");
    EXPECT_EQ(TraceTexts(::testing::internal::GetCapturedStderr()), (Strings{"on\n", "still on\n"}));
}

TEST_F(TraceTest, LinesFromManyThreadsAreCountedOnceEach)
{
    SetTrace(true);
    ::testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i)
                OutputThreadMessage("x\n");
        });
    for (auto& t : threads)
        t.join();
    std::set<int> numbers;
    for (const auto& line : TraceLines(::testing::internal::GetCapturedStderr())) {
        EXPECT_EQ(line.text, "x\n");
        numbers.insert(line.number);
    }
    EXPECT_EQ(numbers.size(), 400u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 400);
}

// ---- Redraw and quit requests -------------------------------------------------

class WindowMessages : public ScreenTest {};

TEST_F(WindowMessages, RedrawIsReportedOnceAfterAnActivation)
{
    InitVideo();
    EXPECT_EQ(ProcessNextWinMessage(), 0);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(ProcessNextWinMessage(), 1);
    EXPECT_EQ(ProcessNextWinMessage(), 0);
}

TEST_F(WindowMessages, AQuitRequestPostsTheQuitMessageAtTheNextMouseEvent)
{
    InitVideo();
    Notification quit(0, 1, nullptr);
    SetGraphicsNotification(&quit);
    quit.SetEvent();
    MouseMove(1, 1, 0);
    EXPECT_TRUE(Pump());  // not seen by ProcessNextWinMessage yet
    EXPECT_EQ(ProcessNextWinMessage(), 0);
    EXPECT_EQ(quit.GetState(), 1);  // a manual-reset notification stays signalled
    KeyDown(SDLK_UP);
    EXPECT_TRUE(Pump());  // keys do not post it
    MouseMove(2, 2, 0);
    EXPECT_FALSE(Pump());
    MouseButton(true, SDL_BUTTON_LEFT, 2, 2);
    EXPECT_FALSE(Pump());  // every mouse event posts it again
    EXPECT_TRUE(Pump());
    EXPECT_EQ(DrainKeys(), std::vector<int>{272});
}

TEST_F(WindowMessages, WhatFollowsTheQuitMessageWaitsForTheNextPump)
{
    InitVideo();
    PostWindowMessage(WindowMessage::Quit);
    KeyDown(SDLK_DOWN);
    EXPECT_FALSE(Pump());
    EXPECT_EQ(keypressed(), 0);
    EXPECT_TRUE(Pump());
    EXPECT_EQ(DrainKeys(), std::vector<int>{273});
}

TEST_F(WindowMessages, WithoutQuitNotificationThereIsNoQuitRequest)
{
    InitVideo();
    Notification quit(1, 1, nullptr);
    SetGraphicsNotification(&quit);
    SetGraphicsNotification(nullptr);
    EXPECT_EQ(ProcessNextWinMessage(), 0);
    MouseMove(1, 1, 0);
    EXPECT_TRUE(Pump());
}

TEST_F(WindowMessages, ClosingFromTheSystemMenuKeepsTheProgramRunning)
{
    UseDummyDisplay();
    SetArguments({"/wnd"});
    InitVideo();
    SDL_Window* window = TheMainWindow().SdlWindowForTest();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ProcessNextWinMessage(), 0);
    ::testing::internal::CaptureStderr();
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(Pump());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(kUseExitText) + "\n");
    EXPECT_EQ(TheMainWindow().SdlWindowForTest(), window);
    // The window came back and was activated.
    EXPECT_EQ(ProcessNextWinMessage(), 1);
    EXPECT_NE(LockDXSurface(), nullptr);
    UnlockDirectXSurface();
    KeyDown(SDLK_F4, KMOD_LALT);  // Alt+F4 is the same close
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(Pump());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(kUseExitText) + "\n");
    EXPECT_EQ(keypressed(), 0);
}

// ---- Window input of the engine's waits ------------------------------------

struct MultiLockDeleter {
    void operator()(MultiLock* m) const { MultiLock::Destroy(m); }
};
using MultiLockPtr = std::unique_ptr<MultiLock, MultiLockDeleter>;

class WindowInput : public ScreenTest {
protected:
    // Another client of the display the tests were started with, closed
    // however the test ends.
    std::unique_ptr<Display, int (*)(Display*)> OtherClient() const
    {
        return {XOpenDisplay(StartDisplay()->c_str()), XCloseDisplay};
    }
};

TEST_F(WindowInput, AQueuedEventEndsTheWaitAndTheKeyFollows)
{
    UseDummyDisplay();
    InitVideo();
    ASSERT_TRUE(Pump());  // the window's own first events
    Notification input(0, 1, nullptr);
    SetMouseNotification(&input);
    Notification* list[] = {&input};
    MultiLockPtr wait(MultiLock::MakeWithMsg(list, 1, 255));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->Lock(0, 0), MultiLock::TimedOut);
    KeyDown(SDLK_HOME);
    EXPECT_EQ(wait->Lock(5000, 0), MultiLock::FirstEvent + 1);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(wait->Lock(5000, 0), MultiLock::FirstEvent);  // the key's notification
    EXPECT_EQ(DrainKeys(), std::vector<int>{276});
}

TEST_F(WindowInput, AMessagePostedFromAnotherThreadWakesTheWait)
{
    InitVideo();
    Notification idle(0, 1, nullptr);
    Notification* list[] = {&idle};
    MultiLockPtr wait(MultiLock::MakeWithMsg(list, 1, 255));
    ASSERT_NE(wait, nullptr);
    std::thread poster([] {
        std::this_thread::sleep_for(50ms);
        PostWindowMessage(WindowMessage::Quit);
    });
    EXPECT_EQ(wait->Lock(10000, 0), MultiLock::FirstEvent + 1);
    poster.join();
    EXPECT_FALSE(Pump());
}

TEST_F(WindowInput, ThePumpWaitsForInput)
{
    InitVideo();
    std::thread poster([] {
        std::this_thread::sleep_for(50ms);
        PostWindowMessage(WindowMessage::Quit);
    });
    EXPECT_EQ(PumpWindowMessages(WAIT_INFINITE), 0);
    poster.join();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PumpWindowMessages(30), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 25ms);
}

// On the X display the tests were started with, when there is one: a key
// sent to the window by another client of the display wakes the wait and
// reaches the key queue.
TEST_F(WindowInput, ADisplayEventEndsTheWait)
{
    if (!StartDisplay())
        GTEST_SKIP() << "no X display";
    ::setenv("DISPLAY", StartDisplay()->c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    SetArguments({"/wnd"});
    InitVideo();
    SDL_Window* window = TheMainWindow().SdlWindowForTest();
    ASSERT_NE(window, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);

    const auto connection = OtherClient();
    Display* other = connection.get();
    ASSERT_NE(other, nullptr);
    XKeyEvent key{};
    key.type = KeyPress;
    key.display = other;
    key.window = info.info.x11.window;
    key.root = DefaultRootWindow(other);
    key.keycode = XKeysymToKeycode(other, XK_F7);
    key.same_screen = True;
    XEvent event{};
    event.xkey = key;
    ASSERT_NE(XSendEvent(other, key.window, False, KeyPressMask, &event), 0);
    XFlush(other);

    Notification idle(0, 1, nullptr);
    Notification* list[] = {&idle};
    MultiLockPtr wait(MultiLock::MakeWithMsg(list, 1, 255));
    ASSERT_NE(wait, nullptr);
    std::vector<int> codes;
    for (int turn = 0; turn < 50 && codes.empty(); ++turn) {
        ASSERT_EQ(wait->Lock(5000, 0), MultiLock::FirstEvent + 1);
        ASSERT_TRUE(Pump());
        codes = DrainKeys();
    }
    EXPECT_EQ(codes, std::vector<int>{519});
}

// Under a window manager, a start that keeps the loop from its events for
// longer than the wait for a frame still gets its window fitted into the
// work area at the loop's first turn: the frame does not reach past the
// screen (whose pixels could then not be read back).
TEST_F(WindowInput, AStartBusyForSecondsStillFitsTheFramedWindowIntoTheWorkArea)
{
    if (!StartDisplay())
        GTEST_SKIP() << "no X display";
    ::setenv("DISPLAY", StartDisplay()->c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    SetArguments({"/wnd"});
    InitVideo();
    SDL_Window* window = TheMainWindow().SdlWindowForTest();
    ASSERT_NE(window, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    std::this_thread::sleep_for(4s);  // the start's own work, no event handled

    const auto connection = OtherClient();
    Display* other = connection.get();
    ASSERT_NE(other, nullptr);
    const int screenWidth = DisplayWidth(other, DefaultScreen(other));
    const int screenHeight = DisplayHeight(other, DefaultScreen(other));
    int top = 0, left = 0, bottom = 0, right = 0;
    bool framed = false;
    bool inside = false;
    int x = 0, y = 0, width = 0, height = 0;
    for (int turn = 0; turn < 250 && !inside; ++turn) {
        ASSERT_TRUE(Pump());
        framed = framed || (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && top > 0);
        XWindowAttributes a{};
        Window child;
        if (XGetWindowAttributes(other, info.info.x11.window, &a) &&
            XTranslateCoordinates(other, info.info.x11.window, DefaultRootWindow(other), 0, 0, &x, &y, &child)) {
            width = a.width;
            height = a.height;
            inside = framed && x - left >= 0 && y - top >= 0 && x + width + right <= screenWidth &&
                y + height + bottom <= screenHeight;
        }
        std::this_thread::sleep_for(20ms);
    }
    if (!framed)
        GTEST_SKIP() << "no window manager frames the window";
    EXPECT_TRUE(inside) << width << " x " << height << " at " << x << ", " << y << " in a frame of " << top << ", "
                        << left << ", " << bottom << ", " << right;
}

// ---- Process services -------------------------------------------------------

TEST(UpdateTimeStruc, GivesTheLocalTimeWithMonthsFromOne)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        int year, month, day, hour, minute, second;
        UpdateTimeStruc(&year, &month, &day, &hour, &minute, &second);
        if (second != local.tm_sec)
            continue;  // a second boundary in between
        EXPECT_EQ(year, local.tm_year + 1900);
        EXPECT_EQ(month, local.tm_mon + 1);
        EXPECT_EQ(day, local.tm_mday);
        EXPECT_EQ(hour, local.tm_hour);
        EXPECT_EQ(minute, local.tm_min);
        UpdateTimeStruc(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    FAIL() << "the clock kept moving";
}

class RunMainloopThreadDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(RunMainloopThreadDeathTest, TheFunctionsResultEndsTheProcess)
{
    EXPECT_EXIT(
        {
            RunMainloopThread([] { return 7; });
            std::_Exit(1);  // the pump never ends: no quit message
        },
        ::testing::ExitedWithCode(7), "");
}

TEST_F(RunMainloopThreadDeathTest, ThePumpEndsAtTheQuitMessage)
{
    EXPECT_EXIT(
        {
            const int r = RunMainloopThread([] {
                PostWindowMessage(WindowMessage::Quit);
                std::this_thread::sleep_for(10s);
                return 9;
            });
            std::_Exit(r == 0 ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
