// The screen lock, the screen canvas and the software cursor, on sysdeck's
// screen in memory (1024 x 768, 8 bits).

#include "ScreenTestSupport.h"

#include "mainlib/GrayImage.h"

#include <gtest/gtest.h>

#include <cstring>

using screen_test::ScreenTest;

namespace {

// Inverts the 32 x 32 pixels under it; hot spot at its top-left corner.
MOUSE_CURSOR InvertingCursor()
{
    // The brace initialisation zeroes the first 1024 plane bytes and the memset sets the next
    // 1024, one byte for each of the 32 x 32 pixels. The tests below see a pixel p under this
    // cursor as p ^ 0xFF, so 10 shows as 245.
    MOUSE_CURSOR c{};
    std::memset(c.planes + 1024, 0xFF, 1024);
    return c;
}

using ScreenLock = ScreenTest;

TEST_F(ScreenLock, TheFirstLockLearnsTheSizeAndATurnLetsDrawingStart)
{
    // The first lock fails although a screen is there: it is spent on learning the size, centring
    // the mouse (1024 / 2 = 512, 768 / 2 = 384) and raising the event. A failed lock leaves the
    // count at 0 and needs no unlock.
    EXPECT_EQ(LockScreen(), 0);
    EXPECT_EQ(GetScreenLockCount(), 0);
    EXPECT_EQ(GetScreenWidth(), 1024);
    EXPECT_EQ(GetScreenHeight(), 768);
    int x, y;
    GetMousePosition(&x, &y);
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 384);
    EXPECT_EQ(SURFACE_CHANGED_EVENT.GetState(), 1);
    // Until the loop has repainted, nothing is drawn.
    EXPECT_EQ(LockScreen(), 0);
    EXPECT_EQ(GetScreenLockCount(), 0);

    // The posted call has nothing but null arguments. After RunUntilIdle the event is back at 0,
    // and that is what lets the next lock succeed.
    PostCallEx(nullptr, nullptr, nullptr, 0);
    RunUntilIdle();
    EXPECT_EQ(SURFACE_CHANGED_EVENT.GetState(), 0);
    ASSERT_EQ(LockScreen(), 1);
    EXPECT_EQ(GetScreenLockCount(), 1);
    EXPECT_NE(GetScreenImage()->data, nullptr);
    EXPECT_EQ(GetScreenImage()->width, 1024);
    EXPECT_EQ(GetScreenImage()->height, 768);
    UnlockScreen();
    EXPECT_EQ(GetScreenLockCount(), 0);
}

TEST_F(ScreenLock, NestedLocksNeedAsManyUnlocks)
{
    // LockReadyScreen leaves one lock held, which is why the LockScreen below brings the count to
    // 2.
    LockReadyScreen();
    FillScreen(0);
    ASSERT_EQ(LockScreen(), 1);
    EXPECT_EQ(GetScreenLockCount(), 2);
    UnlockScreen();
    EXPECT_EQ(GetScreenLockCount(), 1);
    // Still locked: sysdeck draws.
    gr_fillbox_ex(0, 0, 0, 0, 0xFF, 255 - 9);
    UnlockScreen(0, 0, 10, 10);
    EXPECT_EQ(GetScreenLockCount(), 0);
    // Unlocked: sysdeck draws nothing.
    gr_fillbox_ex(1, 0, 1, 0, 0xFF, 255 - 9);
    UnlockScreen();  // unpaired: nothing
    EXPECT_EQ(GetScreenLockCount(), 0);
    ASSERT_EQ(LockScreen(), 1);
    // Both fills passed 255 - 9 = 246 and the pixel reads 9, so the value reaches the screen
    // complemented. Pixel (1, 0) keeps the 0 of FillScreen because its fill came when the count
    // was already 0.
    EXPECT_EQ(Pixel(0, 0), 9);
    EXPECT_EQ(Pixel(1, 0), 0);
    UnlockScreen();
}

TEST_F(ScreenLock, WithoutAScreenEveryLockFails)
{
    deinit_video();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LockScreen(), 0);
        EXPECT_EQ(GetScreenLockCount(), 0);
    }
    // With no screen there is no size to learn, so a failing lock does not raise the event as the
    // first lock on a live screen does.
    EXPECT_EQ(SURFACE_CHANGED_EVENT.GetState(), 0);
    SCREEN_CANVAS canvas(0, 0, 9, 9);
    // A begin that fails takes no lock, so no end follows it.
    EXPECT_FALSE(canvas.begin());
    EXPECT_EQ(GetScreenLockCount(), 0);
}

TEST_F(ScreenLock, ReleasingTheScreenEndsIt)
{
    LockReadyScreen();
    UnlockScreen();
    ReleaseScreen();
    EXPECT_EQ(LockScreen(), 0);
    EXPECT_EQ(SURFACE_CHANGED_EVENT.GetState(), 0);
    // Up again: the size is learnt again.
    ASSERT_EQ(init_video(0, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(LockScreen(), 0);
    EXPECT_EQ(SURFACE_CHANGED_EVENT.GetState(), 1);
}

TEST_F(ScreenLock, TheCanvasDrawsInsideItsBoxThroughSysdeck)
{
    LockReadyScreen();
    FillScreen(0);
    UnlockScreen();

    // The corners are inclusive: 109 - 100 + 1 = 10 columns and 54 - 50 + 1 = 5 rows. Drawing
    // coordinates count from the box's top-left corner, so canvas (2, 1) is screen (102, 51).
    SCREEN_CANVAS c(100, 50, 109, 54);  // 10 x 5
    ASSERT_TRUE(c.begin());
    EXPECT_EQ(GetScreenLockCount(), 1);
    c.fill(7);
    EXPECT_EQ(Pixel(100, 50), 7);
    EXPECT_EQ(Pixel(109, 54), 7);
    EXPECT_EQ(Pixel(110, 54), 0);
    EXPECT_EQ(Pixel(99, 50), 0);

    c.setColor(33, CANVAS_SET);
    c.putPixel(2, 1);
    EXPECT_EQ(Pixel(102, 51), 33);
    c.putPixel(10, 0);  // outside the canvas
    c.putPixel(-1, 0);
    EXPECT_EQ(Pixel(110, 50), 0);
    EXPECT_EQ(Pixel(99, 50), 0);
    c.fillRect(-5, 3, 1, 9);  // cut to (0, 3)-(1, 4)
    EXPECT_EQ(Pixel(100, 53), 33);
    EXPECT_EQ(Pixel(101, 54), 33);
    EXPECT_EQ(Pixel(102, 53), 7);
    EXPECT_EQ(Pixel(100, 55), 0);
    // At x = 4 the line is at y = 4 * 4 / 9 = 1.78, which rounds to 2. So (104, 52) is drawn and
    // (104, 51) keeps the 7 of the fill.
    c.line(0, 0, 9, 4);  // the same pixels as on a picture
    EXPECT_EQ(Pixel(104, 2 + 50), 33);
    EXPECT_EQ(Pixel(109, 54), 33);
    EXPECT_EQ(Pixel(104, 51), 7);

    // The picture's rows are 50 51 52 and 53 54 55. Copying 2 x 2 pixels from its column 1, row 0
    // gives 51 52 above 54 55.
    GRAY_IMAGE picture(3, 2);
    for (int i = 0; i < 6; ++i)
        picture.pixels()[i] = static_cast<unsigned char>(50 + i);
    IMAGE_CANVAS source(&picture);
    c.copyRect(5, 2, source, 1, 0, 2, 2);
    EXPECT_EQ(Pixel(105, 52), 51);
    EXPECT_EQ(Pixel(106, 52), 52);
    EXPECT_EQ(Pixel(105, 53), 54);
    EXPECT_EQ(Pixel(106, 53), 55);
    c.end();
    EXPECT_EQ(GetScreenLockCount(), 0);
}

TEST_F(ScreenLock, TheCursorShowsAtThePointerOnce)
{
    LockReadyScreen();
    FillScreen(10);
    UnlockScreen();
    const MOUSE_CURSOR cursor = InvertingCursor();
    SetMouseCursor(&cursor);
    EXPECT_EQ(GetMouseCursor(), &cursor);
    ASSERT_EQ(LockScreen(), 1);
    EXPECT_TRUE(IsCursorShown());
    // The cursor covers x 512 to 543 and y 384 to 415, so the two corners are inverted and the
    // columns 511 and 544 keep the background.
    EXPECT_EQ(Pixel(512, 384), 245);
    EXPECT_EQ(Pixel(543, 415), 245);
    EXPECT_EQ(Pixel(511, 384), 10);
    EXPECT_EQ(Pixel(544, 384), 10);
    ShowCursor();  // shown already: nothing changes
    EXPECT_EQ(Pixel(512, 384), 245);
    HideCursor();
    EXPECT_EQ(Pixel(512, 384), 10);
    // Hiding does not count: after two calls a single ShowCursor brings the cursor back.
    HideCursor();
    EXPECT_EQ(Pixel(512, 384), 10);
    ShowCursor();
    EXPECT_EQ(Pixel(512, 384), 245);
    UnlockScreen();

    SetMouseCursor(nullptr);
    ASSERT_EQ(LockScreen(), 1);
    EXPECT_FALSE(IsCursorShown());
    EXPECT_EQ(Pixel(512, 384), 10);
    UnlockScreen();
}

TEST_F(ScreenLock, TheCursorStepsAsideWhileACanvasDrawsOverIt)
{
    LockReadyScreen();
    FillScreen(10);
    UnlockScreen();
    const MOUSE_CURSOR cursor = InvertingCursor();
    SetMouseCursor(&cursor);  // its image's corner is at (512, 384)

    {
        // The box overlaps the cursor, so begin takes the cursor off first. The fill then changes
        // the plain background, and the next lock inverts the new 20 instead of bringing the old
        // 10 back.
        SCREEN_CANVAS c(500, 380, 520, 390);
        ASSERT_TRUE(c.begin());
        EXPECT_FALSE(IsCursorShown());
        EXPECT_EQ(Pixel(512, 384), 10);
        c.fill(20);
        EXPECT_EQ(Pixel(512, 384), 20);
        c.end();
    }
    ASSERT_EQ(LockScreen(), 1);
    EXPECT_TRUE(IsCursorShown());
    EXPECT_EQ(Pixel(512, 384), 20 ^ 0xFF);
    UnlockScreen();

    // The box grown 32 pixels up and left decides.
    const struct {
        int left, top, right, bottom;
        bool hides;
    } boxes[] = {
        {0, 0, 10, 10, false},        {530, 400, 600, 450, true}, {545, 417, 600, 450, false},
        {400, 300, 511, 383, false},  {400, 300, 512, 384, true}, {513, 385, 520, 390, true},
    };
    // The cursor is hidden when its corner (512, 384) lies in the grown box. A left edge of 545
    // grows to 513 and misses it, 513 grows to 481 and takes it in; on the other side a right edge
    // of 511 misses and 512 hits.
    for (const auto& b : boxes) {
        SCREEN_CANVAS c(b.left, b.top, b.right, b.bottom);
        ASSERT_TRUE(c.begin());
        EXPECT_EQ(IsCursorShown(), !b.hides) << b.left << "," << b.top;
        // Nested: the inner end leaves the cursor off while the outer box
        // still covers it.
        if (b.hides) {
            SCREEN_CANVAS inner(0, 0, 5, 5);
            ASSERT_TRUE(inner.begin());
            inner.end();
            EXPECT_FALSE(IsCursorShown());
        }
        c.end();
        EXPECT_TRUE(IsCursorShown());
    }
    EXPECT_EQ(GetScreenLockCount(), 0);
}

}  // namespace
