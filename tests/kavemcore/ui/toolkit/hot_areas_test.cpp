// Hot areas and the clip area on a window of the memory screen: the click
// area's double click and frames, the text area, and rows of a clip area
// shown only while wholly inside it.

#include "DesktopTestSupport.h"

#include "mainlib/GrayImage.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/ClipArea.h"
#include "ui/toolkit/DragMouse.h"
#include "ui/toolkit/HotArea.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace hot_areas_test {

using desktop_test::DesktopTest;
using desktop_test::kLeftHeld;
using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::kNoButton;
using desktop_test::Mouse;

// A window that deletes its controls (the clip area's outline) and items.
class Host : public DesktopWindow {
public:
    Host() : DesktopWindow(100, 100, 399, 299, "Host") {}
    ~Host() override { DeleteWindowControls(this); }
};

// A row of one colour.
class Row : public Control {
public:
    Row(DesktopWindow* w, int x, int y, int width, int height, uint8_t c) : Control(w, x, y, width, height), colour(c)
    {
    }
    ~Row() override { detach(); }
    void draw(IMAGE_CANVAS* canvas) override
    {
        canvas->setColor(colour, CANVAS_SET);
        canvas->fillRect(0, 0, canvas->width - 1, canvas->height - 1);
    }
    uint8_t colour;
};

class HotAreas : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        host_ = make<Host>();
        host_->redraw();
    }
    void TearDown() override
    {
        while (IsSwallowingMouse() || GetTrackedClickArea())
            SendAt(0, 0, kLeftRelease, 100000), SendAt(0, 0, kNoButton, 100001);
        DesktopTest::TearDown();
    }
    static int SendAt(int x, int y, int buttons, int time)
    {
        WINDOW_MOUSE_EVENT e = Mouse(x, y, buttons);
        e.time = time;
        return Send(e);
    }
    // A window pixel.
    unsigned char& At(int x, int y) { return Pixel(host_->left + x, host_->top + y); }
    Gr_box OnScreen(int l, int t, int r, int b) const
    {
        return Gr_box{host_->left + l, host_->top + t, host_->left + r, host_->top + b};
    }
    Host* host_ = nullptr;
};

// The callbacks count into int[2]: presses, double clicks.
void CountPress(void* user)
{
    ++static_cast<int*>(user)[0];
}

void CountDouble(void* user)
{
    ++static_cast<int*>(user)[1];
}

// ---- Click area ---------------------------------------------------------------------------------------

struct ClickCase {
    int secondPressAfter;  // ticks after the first press
    int releaseDx;         // the release's distance from the press
    int doubles;
};

class ClickCases : public HotAreas, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickCases, ADoubleClickNeedsAQuickCloseReleaseAndSecondPress)
{
    int counts[2] = {0, 0};
    CLICK_AREA area(host_, nullptr, 20, 20, 40, 30, CountPress, CountDouble, counts);
    const int x = host_->left + 30, y = host_->top + 30;
    const ClickCase& c = GetParam();
    SendAt(x, y, kLeftPress, 1000);
    EXPECT_EQ(CLICK_AREA_PRESSED, area.state);
    SendAt(x + c.releaseDx, y, kLeftRelease, 1001);
    if (c.releaseDx > CLICK_AREA_SLACK) {
        // Released away from the press: idle at once.
        EXPECT_EQ(0, area.state);
        EXPECT_EQ(nullptr, GetTrackedClickArea());
        EXPECT_EQ(0, counts[1]);
        return;
    }
    SendAt(x, y, kLeftPress, 1000 + c.secondPressAfter);
    EXPECT_EQ(1, counts[0]);
    EXPECT_EQ(c.doubles, counts[1]);
    EXPECT_EQ(0, area.state);
    EXPECT_EQ(nullptr, GetTrackedClickArea());
    SendAt(x, y, kLeftRelease, 1000 + c.secondPressAfter + 1);
    SendAt(x, y, kNoButton, 1000 + c.secondPressAfter + 2);
}

INSTANTIATE_TEST_SUITE_P(Timing, ClickCases,
                         ::testing::Values(ClickCase{19, 0, 1}, ClickCase{20, 0, 0}, ClickCase{5, 2, 1},
                                           ClickCase{5, 3, 0}));

TEST_F(HotAreas, APressWhilePressedIsIgnoredAndTheSecondPressIsSwallowed)
{
    int counts[2] = {0, 0};
    CLICK_AREA area(host_, nullptr, 20, 20, 40, 30, CountPress, CountDouble, counts);
    const int x = host_->left + 30, y = host_->top + 30;
    SendAt(x, y, kLeftPress, 10);
    // Straight to the area: it is pressed already.
    WINDOW_MOUSE_EVENT again = Mouse(30, 30, kLeftPress);
    again.time = 12;
    EXPECT_EQ(1, area.mouseEvent(&again));
    EXPECT_EQ(1, counts[0]);
    EXPECT_EQ(CLICK_AREA_PRESSED, area.state);

    SendAt(x, y, kLeftRelease, 13);
    SendAt(x, y, kLeftPress, 15);
    EXPECT_EQ(1, counts[1]);
    // The held button of the second press reaches nothing else, even over
    // the area, until it is released.
    EXPECT_TRUE(IsSwallowingMouse());
    EXPECT_EQ(1, SendAt(x, y, kLeftHeld, 16));
    EXPECT_EQ(0, area.state);
    EXPECT_EQ(1, counts[0]);
    SendAt(x, y, kLeftRelease, 17);
    SendAt(x, y, kNoButton, 18);
    EXPECT_FALSE(IsSwallowingMouse());
}

TEST_F(HotAreas, AClickAreaShowsTheFrameOfItsState)
{
    // Two frames of 4 x 3.
    std::vector<uint8_t> strip(24);
    for (int i = 0; i < 24; ++i)
        strip[i] = static_cast<uint8_t>(i < 12 ? 40 + i : 140 + i);
    CLICK_AREA area(host_, strip.data(), 20, 70, 4, 3, nullptr, nullptr, nullptr);
    host_->redraw();
    auto frameShown = [&](int frame) {
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                if (At(20 + x, 70 + y) != strip[frame * 12 + y * 4 + x])
                    return false;
        return true;
    };
    EXPECT_TRUE(frameShown(0));
    SendAt(host_->left + 21, host_->top + 71, kLeftPress, 50);
    EXPECT_TRUE(frameShown(1));
    SendAt(host_->left + 21, host_->top + 71, kLeftRelease, 90);  // too slow
    EXPECT_EQ(0, area.state);
    EXPECT_TRUE(frameShown(0));
}

// ---- Text area ----------------------------------------------------------------------------------------

TEST_F(HotAreas, ATextAreaDrawsItsTextFromTwoPixelsInAndTakesNoMouse)
{
    TEXT_AREA text(host_, 10, 100, 109, 119, "Wm", GetDefaultFont(), 7, 99);
    TEXT_AREA empty(host_, 10, 130, 109, 149, nullptr, GetDefaultFont(), 7, 98);
    host_->redraw();
    // The same text drawn by hand at (2, 0) over the background.
    GRAY_IMAGE expected(100, 20);
    IMAGE_CANVAS canvas(&expected);
    canvas.fill(99);
    canvas.text(2, 0, "Wm", GetDefaultFont(), 7);
    int textPixels = 0, differing = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) {
            const unsigned char want = expected.pixels()[y * 100 + x];
            textPixels += want == 7;
            differing += At(10 + x, 100 + y) != want;
        }
    EXPECT_GT(textPixels, 0);
    EXPECT_EQ(0, differing);
    EXPECT_TRUE(BoxIs(OnScreen(10, 130, 109, 149), 98));
    WINDOW_MOUSE_EVENT e = Mouse(20, 105, kLeftPress);
    EXPECT_EQ(0, text.mouseEvent(&e));
}

// ---- Clip area ----------------------------------------------------------------------------------------

TEST_F(HotAreas, MovingShowsOnlyRowsWhollyInsideAndRemovingShowsAgain)
{
    CLIP_AREA clip(host_, 10, 10, 100, 48);  // box (10, 10) - (109, 57)
    Row a(host_, 10, 10, 100, 24, 1), b(host_, 10, 34, 100, 24, 2), c(host_, 10, 58, 100, 24, 3),
        d(host_, 10, 70, 100, 24, 4);
    for (Row* r : {&a, &b, &c, &d}) {
        r->attach();
        clip.add(r);
    }
    clip.moveBy(0, 0, nullptr);
    EXPECT_TRUE(a.isAttached());
    EXPECT_FALSE(c.isAttached());
    EXPECT_EQ(0, clip.find(&c)->shown);

    clip.moveBy(0, -24, nullptr);
    EXPECT_FALSE(a.isAttached());  // left the box
    EXPECT_TRUE(b.isAttached());
    EXPECT_TRUE(c.isAttached());  // now wholly inside
    EXPECT_FALSE(d.isAttached());  // only partly inside
    EXPECT_EQ(34, c.box.top);
    EXPECT_EQ(81 - 24, c.box.bottom);

    // From an entry on: the rows before it stay.
    clip.moveBy(0, 12, clip.find(&c));
    EXPECT_EQ(10, b.box.top);
    EXPECT_EQ(46, c.box.top);
    EXPECT_FALSE(c.isAttached());

    EXPECT_EQ(1, clip.remove(&a));
    EXPECT_TRUE(a.isAttached());
    EXPECT_EQ(nullptr, clip.find(&a));
    EXPECT_EQ(0, clip.remove(&a));
    Row stranger(host_, 0, 0, 5, 5, 9);
    EXPECT_EQ(0, clip.remove(&stranger));
    EXPECT_EQ(1, clip.remove(&d));
    EXPECT_EQ(&b, clip.first->control);
    EXPECT_EQ(&c, clip.last->control);
}

TEST_F(HotAreas, TheClipAreaOutlinesItsBoxAndARowTakenOffShowsTheBackground)
{
    const unsigned char background = At(200, 150);
    CLIP_AREA clip(host_, 10, 10, 100, 48);
    Row a(host_, 10, 10, 100, 20, 61), b(host_, 10, 30, 100, 20, 62);
    for (Row* r : {&a, &b}) {
        r->attach();
        clip.add(r);
    }
    clip.redrawWindow();
    EXPECT_TRUE(BoxIs(OnScreen(9, 9, 110, 9), 178));
    EXPECT_TRUE(BoxIs(OnScreen(9, 58, 110, 58), 178));
    EXPECT_TRUE(BoxIs(OnScreen(9, 9, 9, 58), 178));
    EXPECT_TRUE(BoxIs(OnScreen(110, 9, 110, 58), 178));
    EXPECT_TRUE(BoxIs(OnScreen(10, 10, 109, 29), 61));

    clip.moveBy(0, -12, nullptr);
    clip.redrawWindow();
    EXPECT_TRUE(BoxIs(OnScreen(10, 10, 109, 17), background));
    EXPECT_TRUE(BoxIs(OnScreen(10, 18, 109, 37), 62));
    EXPECT_TRUE(BoxIs(OnScreen(9, 9, 110, 9), 178));
}

}  // namespace hot_areas_test
