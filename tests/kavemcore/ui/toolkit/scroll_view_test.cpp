// Scroll bars under the mouse and scroll views: thumb lengths, drags and
// their callbacks, which bars a view shows, children leaving and coming
// back as the view scrolls, drops, level bars and framed views.

#include "DesktopTestSupport.h"

#include "mainlib/GrayImage.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <memory>

namespace scroll_view_test {

using desktop_test::DesktopTest;
using desktop_test::kLeftHeld;
using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::kRightRelease;
using desktop_test::Mouse;

class ScrollViews : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
    }

    void TearDown() override
    {
        // Controls that a test makes with new and leaves on a window are cleared through that
        // window, so this runs before the base class takes its own set-up down.
        for (DesktopWindow* w : made_)
            DeleteWindowControls(w);
        DesktopTest::TearDown();
    }
};

struct Calls {
    int scrolls = 0;
    int releases = 0;
};

void CountScroll(void* calls, int*, int*)
{
    ++static_cast<Calls*>(calls)->scrolls;
}

void CountRelease(void* calls)
{
    ++static_cast<Calls*>(calls)->releases;
}

// placeThumb counts its position from the far end: 1.0 puts the thumb at the start of the track
// and 0.0 at its end, the reverse of setValue. With a bar 100 long the track is 98, from 1 to 99,
// so a thumb of 16 at 0.0 ends at 99. Zero and negative sizes are raised to the 16 pixels too.
TEST(ScrollBarThumb, IsNeverShorterThanSixteenPixels)
{
    for (double size : {0.0, 0.00001, 0.05, 0.1, -3.0}) {
        SCROLL_BAR bar(nullptr, 0, 0, 16, 100);
        bar.placeThumb(size, 0.5);
        EXPECT_EQ(bar.thumbEnd - bar.thumbStart, 16) << size;
        HSCROLL_BAR across(nullptr, 0, 0, 100, 16);
        across.placeThumb(size, 0.0);
        EXPECT_EQ(across.thumbEnd - across.thumbStart, 16) << size;
        EXPECT_EQ(across.thumbEnd, 99) << size;
    }
    SCROLL_BAR bar(nullptr, 0, 0, 16, 100);
    bar.placeThumb(0.5, 1.0);
    EXPECT_EQ(bar.thumbStart, 1);
    EXPECT_EQ(bar.thumbEnd, 50);
}

TEST_F(ScrollViews, AFullThumbDraggedStillCallsTheScrollCallback)
{
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    auto* bar = new SCROLL_BAR(w, 50, 30, 16, 100);
    bar->attach();
    Calls calls;
    bar->setCallback(&CountScroll, &calls);
    // The release callback is set without an argument of its own; it is handed the one given to
    // setCallback, so both counters live in the same Calls.
    bar->setReleaseCallback(&CountRelease);
    ASSERT_EQ(bar->thumbEnd - bar->thumbStart, 98);
    // Mouse positions sent here are on the screen, so the window's 100, 100 is added: 55, 60 in
    // the window lies within the bar at 50, 30 and on its thumb, and the press begins a drag.
    Send(Mouse(100 + 55, 100 + 60, kLeftPress));
    ASSERT_EQ(GetDraggedScrollBar(), bar);
    Send(Mouse(100 + 55, 100 + 65, kLeftHeld, 0, 0, 5));
    EXPECT_EQ(calls.scrolls, 1);
    EXPECT_EQ(bar->thumbStart, 1);
    EXPECT_EQ(calls.releases, 0);
    Send(Mouse(100 + 55, 100 + 65, kLeftRelease));
    EXPECT_EQ(calls.releases, 1);
    EXPECT_EQ(GetDraggedScrollBar(), nullptr);
}

TEST_F(ScrollViews, APressOffTheThumbBringsItsCentreThere)
{
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    auto* bar = new SCROLL_BAR(w, 50, 30, 16, 102);
    bar->attach();
    bar->placeThumb(0.2, 1.0);  // 20 pixels at the top
    ASSERT_EQ(bar->thumbStart, 1);
    ASSERT_EQ(bar->thumbEnd, 21);
    // The 60 is measured from the top of the bar. The thumb of 20 is centred there, from 50 to 70,
    // which puts its start 49 pixels below the track's start at 1. The press moves the thumb at
    // once and begins no drag.
    Send(Mouse(100 + 55, 100 + 30 + 60, kLeftPress));
    EXPECT_EQ(GetDraggedScrollBar(), nullptr);
    EXPECT_EQ((bar->thumbStart + bar->thumbEnd) / 2, 60);
    // 49 pixels of the 80 free ones.
    EXPECT_DOUBLE_EQ(bar->getValue(), 49 * 100.0 / 80);
    Send(Mouse(100 + 55, 100 + 30 + 60, kLeftRelease));

    bar->setEnabled(false);
    Send(Mouse(100 + 55, 100 + 30 + 95, kLeftPress));
    EXPECT_DOUBLE_EQ(bar->getValue(), 49 * 100.0 / 80);
}

struct LayoutCase {
    int contentWidth, contentHeight;
    bool horizontal, vertical;
    int viewportWidth, viewportHeight;
};

class ViewLayout : public ::testing::TestWithParam<LayoutCase> {};

// The layout is worked out from the sizes alone, with no window and without attach, so both bars
// can count as shown while the corner between them stays detached.
TEST_P(ViewLayout, ShowsABarOnlyWhereTheContentDoesNotFit)
{
    const LayoutCase& c = GetParam();
    SCROLL_VIEW view(nullptr, 0, 0, 200, 200);
    view.setContentSize(c.contentWidth, c.contentHeight);
    EXPECT_EQ(view.hasHorizontalBar(), c.horizontal);
    EXPECT_EQ(view.hasVerticalBar(), c.vertical);
    EXPECT_EQ(view.viewportWidth(), c.viewportWidth);
    EXPECT_EQ(view.viewportHeight(), c.viewportHeight);
    EXPECT_EQ(view.corner->isAttached(), false);  // the view is not attached
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewLayout,
                         ::testing::Values(LayoutCase{300, 100, true, false, 200, 184},
                                           LayoutCase{100, 300, false, true, 184, 200},
                                           LayoutCase{185, 300, true, true, 184, 184},
                                           LayoutCase{184, 300, false, true, 184, 200},
                                           LayoutCase{200, 200, false, false, 200, 200},
                                           LayoutCase{201, 201, true, true, 184, 184}));

TEST_F(ScrollViews, AChildOutsideTheViewportIsDetachedAndComesBackWhenScrolledIn)
{
    DesktopWindow* w = make(100, 100, 499, 499, "w");
    auto* view = new SCROLL_VIEW(w, 10, 30, 200, 200);
    auto* near = new BITMAP_CONTROL(w, 0, 0, 50, 20);
    auto* far = new BITMAP_CONTROL(w, 0, 0, 50, 20);
    const Gr_box nearBox{0, 0, 49, 19};
    const Gr_box farBox{0, 500, 49, 519};
    view->addChild(near, &nearBox);
    view->addChild(far, &farBox);
    view->setContentSize(184, 600);  // fits beside the vertical bar
    view->attach();
    ASSERT_FALSE(view->hasHorizontalBar());
    EXPECT_TRUE(near->isAttached());
    EXPECT_FALSE(far->isAttached());
    EXPECT_EQ(near->box.top, 30);

    view->setScrollRanges(0.0, 100.0);
    EXPECT_FALSE(near->isAttached());
    EXPECT_TRUE(far->isAttached());
    // The largest offset is 600 - 200 = 400, so far moves from 500 in the content to 30 + 100 =
    // 130 in the window.
    EXPECT_EQ(far->box.top, 30 + 500 - (600 - 200));
    view->scrollBy(0, -1000);
    EXPECT_TRUE(near->isAttached());
    EXPECT_FALSE(far->isAttached());

    // Content that fits does not scroll.
    view->setContentSize(100, 100);
    view->scrollBy(0, 50);
    EXPECT_EQ(view->visible.top, 0);
    view->detach();
    EXPECT_FALSE(near->isAttached());
    // Detached, they are no window's: ours to delete.
    delete view;
    delete near;
    delete far;
}

TEST_F(ScrollViews, PaintChildrenShowsOnlyTheirVisibleParts)
{
    SCROLL_VIEW view(nullptr, 0, 0, 100, 100);
    BITMAP_CONTROL child(nullptr, 0, 0, 40, 40);
    child.setColors(201, 201);
    const Gr_box content{80, 80, 119, 119};  // partly outside
    view.addChild(&child, &content);
    view.setContentSize(100, 100);
    // The view is not attached, so the test places the children itself before drawing.
    view.placeChildren();
    GRAY_IMAGE picture(100, 100);
    IMAGE_CANVAS canvas(&picture);
    // The fill of 7 marks what draw leaves untouched; reading 184 at 50, 50 shows that the view
    // painted its background.
    canvas.fill(7);
    view.draw(&canvas);
    auto at = [&](int x, int y) { return picture.pixels()[y * 100 + x]; };
    EXPECT_EQ(at(50, 50), 184);
    EXPECT_EQ(at(90, 90), 201);
    EXPECT_EQ(at(79, 90), 184);
    // The child is declared after the view and is destroyed first, so the view must let go of it
    // here.
    view.removeChild(&child);
}

struct DropLog {
    // What the first callback returns: 0 passes the drop on to the other callback, and 2 stops it
    // there.
    int answer = 0;
    int first = 0;
    int other = 0;
    int menus = 0;
};

TEST_F(ScrollViews, DropsGoToTheFirstCallbackAndElseToTheOther)
{
    SCROLL_VIEW view(nullptr, 0, 0, 100, 100);
    DropLog log;
    view.setDropCallback(
        [](void* l, WINDOW_MOUSE_EVENT*) {
            auto* d = static_cast<DropLog*>(l);
            ++d->first;
            return d->answer;
        },
        &log);
    view.setOtherDropCallback([](void* l, WINDOW_MOUSE_EVENT*) { ++static_cast<DropLog*>(l)->other; }, &log);
    WINDOW_MOUSE_EVENT e = Mouse(5, 5, 0);
    EXPECT_EQ(view.onDrop(&e), 1);
    EXPECT_EQ(log.first, 1);
    EXPECT_EQ(log.other, 1);
    log.answer = 2;
    // The 2 comes back as 1: onDrop reports that the drop was taken, not the callback's own
    // answer.
    EXPECT_EQ(view.onDrop(&e), 1);
    EXPECT_EQ(log.other, 1);
    view.flags |= SCROLL_VIEW_REFUSES_DROPS;
    EXPECT_EQ(view.onDrop(&e), 0);
}

TEST_F(ScrollViews, ARightReleaseAloneOpensTheMenuOfTheCallback)
{
    SCROLL_VIEW view(nullptr, 0, 0, 100, 100);
    DropLog log;
    view.setMenuCallback(
        [](MENU* menu, void* l) {
            ++static_cast<DropLog*>(l)->menus;
            menu->addItem(nullptr, nullptr, "item", 0);
        },
        &log);
    WINDOW_MOUSE_EVENT press = Mouse(5, 5, kLeftPress);
    EXPECT_EQ(view.onMouse(&press), 0);
    // With the left button still down the right release is left alone, so the menu callback is not
    // run.
    WINDOW_MOUSE_EVENT withLeft = Mouse(5, 5, kRightRelease | kLeftHeld);
    EXPECT_EQ(view.onMouse(&withLeft), 0);
    EXPECT_EQ(log.menus, 0);
    WINDOW_MOUSE_EVENT release = Mouse(5, 5, kRightRelease);
    EXPECT_EQ(view.onMouse(&release), 1);
    EXPECT_EQ(log.menus, 1);
    EXPECT_EQ(GetPopupMenuCount(), 1);
    CloseAllPopupMenus();
}

TEST(LevelBar, StandsOnAFixedBaseAndItsTopIsDraggedWithinTheTrack)
{
    LEVEL_BAR bar(nullptr, 0, 0, 30, 110);
    // The base is at 88 and the level rises from it: half of the 80 free pixels is 40, so the top
    // is at 48. A full level stops at 79 pixels, at row 9, and a fraction below 0 gives an empty
    // one.
    bar.placeThumb(0.2, 0.5);  // 20 pixels of thumb, 80 free
    EXPECT_EQ(bar.thumbEnd, 88);
    EXPECT_EQ(bar.thumbStart, 48);
    bar.placeThumb(0.2, 1.0);
    EXPECT_EQ(bar.thumbStart, 88 - 79);
    bar.placeThumb(0.2, -1.0);
    EXPECT_EQ(bar.thumbStart, bar.thumbEnd);  // empty
    EXPECT_EQ(bar.dragBy(0, -100), 1);
    EXPECT_EQ(bar.thumbStart, 9);
    // Unlike a scroll bar with a full thumb, the level bar returns 0 when the drag can move
    // nothing.
    EXPECT_EQ(bar.dragBy(0, -1), 0);
    EXPECT_EQ(bar.dragBy(0, 500), 1);
    // A drag leaves one pixel of level, 88 - 87, where placeThumb can empty it.
    EXPECT_EQ(bar.thumbStart, 87);
    const double value = bar.getValue();
    bar.dragBy(0, -20);
    // The drag moves the top of the level; the value that getValue returns stays as it was.
    EXPECT_EQ(bar.getValue(), value);

    GRAY_IMAGE picture(30, 110);
    IMAGE_CANVAS canvas(&picture);
    bar.placeThumb(0.2, 0.5);
    bar.draw(&canvas);
    auto at = [&](int x, int y) { return picture.pixels()[y * 30 + x]; };
    EXPECT_EQ(at(0, 50), 176);
    EXPECT_EQ(at(15, 60), 184);  // the level
    EXPECT_EQ(at(15, 100), 182);  // below the base
}

TEST_F(ScrollViews, AFramedViewLiesInsideAFrameOfOneRing)
{
    DesktopWindow* w = make(100, 100, 499, 499, "w");
    auto* view = new FRAMED_SCROLL_VIEW(w, 10, 30, 200, 150);
    // The frame takes the box asked for, 10 to 209, and the view lies 2 pixels in from its left,
    // top and right, so the width is 200 - 4 = 196.
    EXPECT_EQ(view->box.left, 12);
    EXPECT_EQ(view->box.top, 32);
    EXPECT_EQ(view->width(), 196);
    EXPECT_EQ(view->frame()->rings, 1);
    EXPECT_EQ(view->frame()->box.right, 209);
    delete view;
}

}  // namespace scroll_view_test
