#pragma once
// Helpers for the screen tests: sysdeck's screen in memory (no display is
// ever used, with or without one), the engine's input wired to it as at
// start-up, a host that reports SDL's pending events as window input, and
// files in a folder of the test's own.

#include "LoopTestSupport.h"

#include "mainlib/MainLoop.h"
#include "mainlib/ScreenLock.h"
#include "sysdeck/Input.h"
#include "sysdeck/Screen.h"
#include "sysdeck/Window.h"
#include "ui/toolkit/MouseInput.h"
#include "mainlib/ScreenOutput.h"

#include "SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace screen_test {

// sysdeck keeps its screen in memory when there is no display at all.
inline const bool kHeadless = [] {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    return true;
}();

// A folder of this test process, emptied at the start.
inline std::filesystem::path TestFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") /
                                ("screen-" + std::to_string(::getpid()));
    static const bool made = [&dir] {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return true;
    }();
    (void)made;
    return dir;
}

inline std::string TestFile(const std::string& name)
{
    return (TestFolder() / name).string();
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

inline std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return bytes;
}

// Plays the host of Kavem::MessageLoop: window input is whatever waits in
// SDL's queue; once the loop has no work left (or the budget is spent) it
// reports input too, so runOnce returns.
class HostRunner {
public:
    HostRunner() = default;
    ~HostRunner() { Kavem::MessageLoop::setHostInput(-1, nullptr, nullptr); }
    HostRunner(const HostRunner&) = delete;
    HostRunner& operator=(const HostRunner&) = delete;

    // One runOnce; answers the turns it ran.
    int runOnce(int budget = 100)
    {
        left_ = budget;
        turns_ = 0;
        Kavem::MessageLoop::setHostInput(-1, &HostRunner::check, this);
        Kavem::MessageLoop::runOnce();
        Kavem::MessageLoop::setHostInput(-1, nullptr, nullptr);
        return turns_;
    }

private:
    static int check(unsigned long, void* context)
    {
        auto* self = static_cast<HostRunner*>(context);
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
            return 1;
        if (self->left_ <= 0 || !loop_test::AnyWorkSignalled())
            return 1;
        --self->left_;
        ++self->turns_;
        return 0;
    }

    int left_ = 0;
    int turns_ = 0;
};

// The engine as start-up leaves it for input, on sysdeck's screen in
// memory; the test thread is the engine main thread and the window's
// thread.
class ScreenTest : public loop_test::EngineTest, public vt_test::SdlInput {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kHeadless);
        EngineTest::SetUp();
        InstallMouseHandling();
        ResetScreenLockForTest();
        ResetScreenOutputForTest();
        int status = -1;
        ASSERT_EQ(init_video(0, &status, nullptr, nullptr), 1);
        SetMouseNotification(&WAKEUP_EVENTS[WAKE_INPUT]);
        SetMouseCallback(&MouseHook);
        Forget();
    }

    void TearDown() override
    {
        SetMouseCallback(nullptr);
        SetMouseNotification(nullptr);
        Forget();
        ResetScreenLockForTest();
        ResetScreenOutputForTest();
        deinit_video();
        EngineTest::TearDown();
    }

    // Drops pending window input, queued keys and mouse events.
    static void Forget()
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        while (getkey()) {
        }
        PumpMouseEvents();
    }

    // The first lock learns the size; a turn of the loop repaints. Answers
    // with the screen locked (count 1).
    void LockReadyScreen()
    {
        if (LockScreen())
            return;
        ASSERT_EQ(SURFACE_CHANGED_EVENT.GetState(), 1);
        PostCallEx(nullptr, nullptr, nullptr, 0);
        RunUntilIdle();
        ASSERT_EQ(SURFACE_CHANGED_EVENT.GetState(), 0);
        ASSERT_EQ(LockScreen(), 1);
    }

    // A screen pixel; the screen must be locked.
    static unsigned char& Pixel(int x, int y)
    {
        SCREEN_IMAGE* s = GetScreenImage();
        return s->pixels()[static_cast<size_t>(y) * s->width + x];
    }

    // Fills the whole locked screen.
    static void FillScreen(unsigned char value)
    {
        SCREEN_IMAGE* s = GetScreenImage();
        std::fill_n(s->pixels(), static_cast<size_t>(s->width) * s->height, value);
    }

    HostRunner host_;
};

// Records what reaches the desktop's mouse chain while it lives.
class DesktopRecorder {
public:
    DesktopRecorder() : filter_(&DesktopRecorder::record, GetDesktopMouseChain(), this) {}

    std::vector<WINDOW_MOUSE_EVENT> events;

private:
    static int record(INPUT_EVENT* event, void* data)
    {
        static_cast<DesktopRecorder*>(data)->events.push_back(*static_cast<WINDOW_MOUSE_EVENT*>(event));
        return 1;
    }

    MOUSE_FILTER filter_;
};

}  // namespace screen_test
