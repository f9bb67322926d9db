// The screen device through the library's entry points: the null device,
// the buffer in memory, SDL's dummy display and the trace lines.

#include "ScreenSupport.h"
#include "MainWindow.h"
#include "Palette.h"
#include "ScreenDevice.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>

using sysdeck_test::ScreenTest;
using sysdeck_test::TraceTexts;

namespace sysdeck_screen_test {

using Strings = std::vector<std::string>;

class Screen : public ScreenTest {};

TEST_F(Screen, NoGuiGivesTheNullDeviceWithoutTrace)
{
    SetArguments({"/nogui"});
    SetTrace(true);
    InitVideo();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LockDXSurface(), nullptr);
    EXPECT_EQ(LockDirectXSurface(), nullptr);
    UnlockDirectXSurface();
    EXPECT_EQ(ProcessNextWinMessage(), 0);
    EXPECT_EQ(TraceTexts(::testing::internal::GetCapturedStderr()), Strings{});
}

TEST_F(Screen, WithoutInitVideoTheLockFailsWithATrace)
{
    SetTrace(true);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LockDXSurface(), nullptr);
    EXPECT_EQ(TraceTexts(::testing::internal::GetCapturedStderr()), Strings{"Locking error: 0x1 (no surface)\n"});
}

TEST_F(Screen, WithoutDisplayTheBufferLivesInMemory)
{
    SetTrace(true);
    ::testing::internal::CaptureStderr();
    int width = 0, height = 0;
    InitVideo(&width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    SurfaceDescription* d = LockDXSurface();
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->bits, nullptr);
    EXPECT_EQ(d->width, 1024);
    EXPECT_EQ(d->height, 768);
    EXPECT_EQ(d->pitch, 1024);
    EXPECT_EQ(d->fullScreen, 1);
    EXPECT_EQ(d->bitsPerPixel, 8);
    EXPECT_EQ(d->reserved[0] | d->reserved[1] | d->reserved[2], 0);
    EXPECT_EQ(d->secondSurface, nullptr);
    d->bits[1024 * 768 - 1] = 5;  // the whole buffer is there
    UnlockDirectXSurface();
    EXPECT_EQ(d->bits, nullptr);
    EXPECT_EQ(LockDXSurface(), d);  // the same record every time
    EXPECT_EQ(d->bits[1024 * 768 - 1], 5);
    UnlockDirectXSurface();
    // The joystick's lines come first; those depend on the machine.
    const Strings texts = TraceTexts(::testing::internal::GetCapturedStderr());
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(Strings(texts.end() - 2, texts.end()), (Strings{"DDC OK\n", "Creating primary surface - OK\n"}));
}

struct SwitchCase {
    const char* name;
    std::vector<std::string> args;
    int fullScreen;
    int bitsPerPixel;
};

void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.name;
}


class Switches : public ScreenTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switches, SelectWindowModeAndDepth)
{
    const SwitchCase& c = GetParam();
    SetArguments(c.args);
    InitVideo();
    SurfaceDescription* d = LockDXSurface();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->fullScreen, c.fullScreen);
    EXPECT_EQ(d->bitsPerPixel, c.bitsPerPixel);
    UnlockDirectXSurface();
}

INSTANTIATE_TEST_SUITE_P(Cases, Switches,
                         ::testing::Values(SwitchCase{"none", {"--x"}, 1, 8},
                                           SwitchCase{"wnd", {"/wnd"}, 0, 8},
                                           SwitchCase{"truecolor", {"/truecolor"}, 1, 32},
                                           SwitchCase{"both", {"/truecolor", "/wnd"}, 0, 32},
                                           SwitchCase{"inAPath", {"/home/wnd", "/truecolor/x"}, 1, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Screen, DrawingGoesThroughTheConversionOnTrueColour)
{
    SetArguments({"/truecolor"});
    InitVideo();
    SurfaceDescription* d = LockDXSurface();
    ASSERT_NE(d, nullptr);
    const unsigned char blue = 201;
    Gr_box_xfer_param p{3, 2, -1, &blue, 0, 0, -1, 1, 1, 1, 1};
    gr_box_transfer_ex(p);
    uint32_t pixel;
    std::memcpy(&pixel, d->bits + (2 * d->pitch + 3) * 4, 4);
    EXPECT_EQ(pixel, 0x0000FFu);
    gr_fillbox_ex(0, 0, 9, 9, 0x00, 0x00);  // mode 0: nothing
    std::memcpy(&pixel, d->bits, 4);
    EXPECT_EQ(pixel, 0u);
    gr_fillbox_ex(0, 0, 0, 0, 0xFF, 0x00);
    std::memcpy(&pixel, d->bits, 4);
    EXPECT_EQ(pixel, 0xFFFFFFu);
    UnlockDirectXSurface();
}

TEST_F(Screen, FillWithColourZeroWritesIndex255)
{
    InitVideo();
    SurfaceDescription* d = LockDXSurface();
    ASSERT_NE(d, nullptr);
    gr_fillbox_ex(10, 10, 12, 11, 0xFF, 0x00);
    EXPECT_EQ(d->bits[11 * d->pitch + 12], 255);
    EXPECT_EQ(d->bits[11 * d->pitch + 13], 0);
    gr_fillbox_ex(10, 10, 12, 11, 0x00, 0x00);
    EXPECT_EQ(d->bits[10 * d->pitch + 10], 255);
    UnlockDirectXSurface();
}

TEST_F(Screen, WritesOutsideTheBufferAreRefusedAndTraced)
{
    SetTrace(true);
    InitVideo();
    SurfaceDescription* d = LockDXSurface();
    ASSERT_NE(d, nullptr);
    const int size = d->pitch * d->height;
    unsigned char src[4] = {9, 9, 9, 9};
    ::testing::internal::CaptureStderr();
    Gr_box_xfer_param past{0, 0, size, src, 0, 0, -1, 1, 2, 2, 2};
    gr_box_transfer_ex(past);
    Gr_box_xfer_param below{0, d->height + 5, -1, src, 0, 0, -1, 1, 2, 2, 2};
    gr_box_transfer_ex(below);
    Gr_box_xfer_param edge{d->width - 1, d->height - 1, -1, src, 0, 0, -1, 1, 2, 2, 2};
    gr_box_transfer_ex(edge);  // one pixel inside, the rest cut
    gr_fillbox_ex(d->width - 2, d->height - 2, d->width + 50, d->height + 50, 0xFF, 0x00);
    EXPECT_EQ(TraceTexts(::testing::internal::GetCapturedStderr()),
              (Strings{"Exception caught in gr_box_transfer()\n", "Exception caught in gr_box_transfer()\n"}));
    EXPECT_EQ(d->bits[size - 1], 255);
    UnlockDirectXSurface();
}

TEST_F(Screen, DrawingWhileUnlockedTracesAndWritesNothing)
{
    SetTrace(true);
    InitVideo();
    unsigned char src[4] = {1, 2, 3, 4};
    unsigned char image[2048] = {};
    ::testing::internal::CaptureStderr();
    Gr_box_xfer_param p{0, 0, -1, src, 0, 0, -1, 1, 2, 2, 2};
    gr_box_transfer_ex(p);
    gr_fillbox_ex(0, 0, 5, 5, 0xFF, 0x00);
    gr_fillbox_ex(0, 0, 5, 5, 0x00, 0x00);  // not even tried
    cursor_show_ex(image, 0, 0, 5, 5);
    cursor_hide_ex();  // nothing shown
    EXPECT_EQ(TraceTexts(::testing::internal::GetCapturedStderr()),
              (Strings{"Exception caught in gr_box_transfer()\n", "Exception caught in gr_fillbox_Right()\n",
                       "Exception caught in cursor_show()\n"}));
    SurfaceDescription* d = LockDXSurface();
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(d->bits[i / 4 * d->pitch + i % 4], 0) << i;
    UnlockDirectXSurface();
}

TEST_F(Screen, CursorShownTwiceChangesNothingAndHidingRestores)
{
    InitVideo();
    SurfaceDescription* d = LockDXSurface();
    ASSERT_NE(d, nullptr);
    const size_t size = static_cast<size_t>(d->pitch) * d->height;
    std::memset(d->bits, 0x42, size);
    unsigned char image[2048] = {};
    for (int i = 0; i < 1024; ++i)
        image[1024 + i] = 0xFF;  // inverts the whole square
    const std::vector<unsigned char> before(d->bits, d->bits + size);
    cursor_show_ex(image, 16, 16, 100, 100);
    const std::vector<unsigned char> once(d->bits, d->bits + size);
    EXPECT_NE(once, before);
    EXPECT_EQ(d->bits[84 * d->pitch + 84], 0x42 ^ 0xFF);
    cursor_show_ex(image, 16, 16, 100, 100);
    EXPECT_EQ(std::vector<unsigned char>(d->bits, d->bits + size), once);
    cursor_hide_ex();
    EXPECT_EQ(std::vector<unsigned char>(d->bits, d->bits + size), before);
    UnlockDirectXSurface();
}

TEST_F(Screen, DeinitReleasesTheBuffer)
{
    SetTrace(true);
    InitVideo();
    ::testing::internal::CaptureStderr();
    deinit_video();
    EXPECT_EQ(LockDXSurface(), nullptr);
    EXPECT_EQ(TraceTexts(::testing::internal::GetCapturedStderr()),
              (Strings{"deinit_video called\n", "Locking error: 0x1 (no surface)\n"}));
    InitVideo();
    EXPECT_NE(LockDXSurface(), nullptr);
    UnlockDirectXSurface();
}

TEST_F(Screen, InitVideo1ForcesTheNullDevice)
{
    InitVideo();
    ASSERT_NE(LockDXSurface(), nullptr);
    UnlockDirectXSurface();
    int status = -1;
    EXPECT_EQ(init_video1(0, &status, nullptr, nullptr), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(LockDXSurface(), nullptr);
    EXPECT_EQ(init_video(0, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(LockDXSurface(), nullptr);
}

TEST_F(Screen, ActivationRequestsOneRedrawAndInactiveLocksGiveNull)
{
    Notification input(0, 1, nullptr);
    SetMouseNotification(&input);
    InitVideo();
    EXPECT_EQ(ProcessNextWinMessage(), 0);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(LockDXSurface(), nullptr);
    EXPECT_EQ(input.GetState(), 0);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(input.GetState(), 1);
    EXPECT_EQ(ProcessNextWinMessage(), 1);
    EXPECT_EQ(ProcessNextWinMessage(), 0);
    EXPECT_NE(LockDXSurface(), nullptr);
    UnlockDirectXSurface();
    WindowEvent(SDL_WINDOWEVENT_EXPOSED);  // a paint marks a redraw too
    ASSERT_TRUE(Pump());
    EXPECT_EQ(ProcessNextWinMessage(), 1);
}

TEST_F(Screen, F4SwitchesBetweenFullScreenAndWindow)
{
    SetTrace(true);
    InitVideo();
    ::testing::internal::CaptureStderr();
    KeyDown(SDLK_F4);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(keypressed(), 0);
    EXPECT_EQ(ProcessNextWinMessage(), 1);
    SurfaceDescription* d = LockDXSurface();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->fullScreen, 0);
    UnlockDirectXSurface();
    KeyDown(SDLK_F4);
    ASSERT_TRUE(Pump());
    d = LockDXSurface();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->fullScreen, 1);
    UnlockDirectXSurface();
    EXPECT_EQ(TraceTexts(::testing::internal::GetCapturedStderr()),
              (Strings{"Switching fullscreen mode to 0\n", "Entering window mode at 8 bits per pixel\n",
                       "Switching fullscreen mode to 1\n", "Creating primary surface - OK\n"}));
}

// ---- On SDL's dummy display ------------------------------------------------

TEST_F(Screen, UnlockShowsTheBufferThroughTheConversionTable)
{
    UseDummyDisplay();
    SetArguments({"/wnd"});
    InitVideo();
    SDL_Window* window = TheMainWindow().SdlWindowForTest();
    ASSERT_NE(window, nullptr);
    SurfaceDescription* d = LockDXSurface();
    ASSERT_NE(d, nullptr);
    gr_fillbox_ex(0, 0, d->width - 1, d->height - 1, 0xFF, 255 - 201);
    gr_fillbox_ex(1, 0, 1, 0, 0xFF, 255 - 230);
    UnlockDirectXSurface();
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGB888));
    const uint32_t* row = static_cast<const uint32_t*>(shown->pixels);
    EXPECT_EQ(row[0] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(row[1] & 0xFFFFFF, ConversionTable()[230]);
}

TEST_F(Screen, BufferFollowsTheClientArea)
{
    UseDummyDisplay();
    SetArguments({"/wnd"});
    Notification input(0, 1, nullptr);
    SetMouseNotification(&input);
    InitVideo();
    EXPECT_EQ(ProcessNextWinMessage(), 0);
    SurfaceDescription* d = LockDXSurface();
    ASSERT_NE(d, nullptr);
    const int first = d->width;
    UnlockDirectXSurface();

    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 200);  // smaller: no redraw
    ASSERT_TRUE(Pump());
    EXPECT_EQ(ProcessNextWinMessage(), 0);
    d = LockDXSurface();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->width, 300);
    EXPECT_EQ(d->height, 200);
    EXPECT_EQ(d->pitch, 300);
    UnlockDirectXSurface();

    input.ResetEvent();
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, first + 200, 900);  // larger than at first
    ASSERT_TRUE(Pump());
    EXPECT_EQ(ProcessNextWinMessage(), 1);
    EXPECT_EQ(input.GetState(), 1);
    d = LockDXSurface();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->width, first + 200);
    EXPECT_EQ(d->height, 900);
    // The last pixel is there (the sanitizer run catches a buffer kept small).
    gr_fillbox_ex(d->width - 1, d->height - 1, d->width - 1, d->height - 1, 0xFF, 0x00);
    EXPECT_EQ(d->bits[(d->height - 1) * d->pitch + d->width - 1], 255);
    UnlockDirectXSurface();
}

TEST_F(Screen, ASizeChangeWhileLockedWaitsForTheNextLock)
{
    UseDummyDisplay();
    SetArguments({"/wnd"});
    InitVideo();
    SurfaceDescription* d = LockDXSurface();
    ASSERT_NE(d, nullptr);
    const int width = d->width;
    unsigned char* bits = d->bits;
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 100, 100);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(LockDXSurface(), d);
    EXPECT_EQ(d->width, width);
    EXPECT_EQ(d->bits, bits);
    UnlockDirectXSurface();
    d = LockDXSurface();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->width, 100);
    UnlockDirectXSurface();
}

TEST_F(Screen, FullScreenIsAWindowOfTheDisplaysSize)
{
    UseDummyDisplay();
    int width = 0, height = 0;
    InitVideo(&width, &height);
    SDL_Window* window = TheMainWindow().SdlWindowForTest();
    ASSERT_NE(window, nullptr);
    SDL_Rect bounds;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    EXPECT_EQ(width, bounds.w);
    EXPECT_EQ(height, bounds.h);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, bounds.w);
    EXPECT_EQ(h, bounds.h);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Kavem");
}

// On the X display the tests were started with, when there is one.
TEST_F(Screen, FullScreenIsTheFullScreenStateOnARealDisplay)
{
    if (!StartDisplay())
        GTEST_SKIP() << "no X display";
    ::setenv("DISPLAY", StartDisplay()->c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    InitVideo();
    SDL_Window* window = TheMainWindow().SdlWindowForTest();
    ASSERT_NE(window, nullptr);
    constexpr Uint32 kFull = SDL_WINDOW_FULLSCREEN_DESKTOP;
    EXPECT_EQ(SDL_GetWindowFlags(window) & kFull, kFull);
    KeyDown(SDLK_F4);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(SDL_GetWindowFlags(window) & kFull, 0u);
    // Other programs' windows on the same display may take the focus and
    // so make the device inactive; its state is read without a lock.
    EXPECT_EQ(GetScreenDevice()->IsFullScreen(), 0);
    int left = 0, top = 0, width = 0, height = 0;
    ASSERT_TRUE(TheMainWindow().ClientRect(&left, &top, &width, &height));
    int lockWidth = 0, lockHeight = 0;
    GetScreenDevice()->LockSize(&lockWidth, &lockHeight);
    EXPECT_EQ(lockWidth, width);
    EXPECT_EQ(lockHeight, height);
}

TEST_F(Screen, AFailedDisplayDestroysTheWindowAndPostsTheQuitMessage)
{
    ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    SetTrace(true);
    ::testing::internal::CaptureStderr();
    int status = -1;
    EXPECT_EQ(init_video(0, &status, nullptr, nullptr), 0);
    EXPECT_EQ(status, -1);
    const Strings texts = TraceTexts(::testing::internal::GetCapturedStderr());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().rfind("Direct Draw Init Failed (ffffffff: ", 0), 0u) << texts.back();
    EXPECT_EQ(TheMainWindow().SdlWindowForTest(), nullptr);
    EXPECT_FALSE(Pump());
}

}  // namespace
