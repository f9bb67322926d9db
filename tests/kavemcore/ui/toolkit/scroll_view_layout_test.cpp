// Scroll bars and the scroll view: thumbs, values, drags, the layout of
// the bars and the placing of children.

#include "mainlib/Desktop.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Recorder {
    int calls = 0;
    std::vector<std::pair<int, int>> moves;
};

// Copies the numbers behind the two pointers at the time of the call, so a later drag that changes
// them leaves the earlier entries alone and a test can compare the whole history of moves.
void Record(void* argument, int* moveX, int* moveY)
{
    auto* r = static_cast<Recorder*>(argument);
    ++r->calls;
    r->moves.emplace_back(*moveX, *moveY);
}

class ScrollTest : public ::testing::Test {
protected:
    ScrollTest() : window_(0, 0, 599, 599, "scroll") {}
    ~ScrollTest() override { DeleteWindowControls(&window_); }

    DesktopWindow window_;
};

// ---- Bars -------------------------------------------------------------------------------------

struct ThumbCase {
    double size;
    double value;  // of the range 0-100
    int start;
    int end;
};

class ScrollBarThumb : public ScrollTest, public ::testing::WithParamInterface<ThumbCase> {};

TEST_P(ScrollBarThumb, FollowsSizeAndValue)
{
    // A track of 100 pixels.
    SCROLL_BAR bar(&window_, 0, 0, 16, 102);
    bar.thumbSize = GetParam().size;
    // thumbSize is a plain field and assigning it places nothing; the setValue that follows lays
    // the thumb out with the new size.
    bar.setValue(GetParam().value);
    EXPECT_EQ(bar.thumbStart, GetParam().start);
    EXPECT_EQ(bar.thumbEnd, GetParam().end);
    EXPECT_GE(bar.thumbEnd - bar.thumbStart, 16);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollBarThumb,
                         ::testing::Values(ThumbCase{0.5, 0, 1, 51},       // the minimum at the top
                                           ThumbCase{0.5, 100, 51, 101},   // the maximum at the bottom
                                           ThumbCase{0.5, 50, 26, 76},
                                           ThumbCase{0.01, 0, 1, 17},      // never below 16 pixels
                                           ThumbCase{0.01, 100, 85, 101},
                                           ThumbCase{0.5, 250, 51, 101},   // values are clamped
                                           ThumbCase{0.5, -3, 1, 51},
                                           ThumbCase{7.0, 40, 1, 101}));   // sizes too

TEST_F(ScrollTest, AFullThumbStaysButADragStillReports)
{
    SCROLL_BAR bar(&window_, 0, 0, 16, 102);
    Recorder r;
    bar.setCallback(&Record, &r);
    EXPECT_EQ(bar.thumbStart, 1);
    EXPECT_EQ(bar.thumbEnd, 101);
    EXPECT_EQ(bar.dragBy(0, 5), 1);
    EXPECT_EQ(bar.thumbStart, 1);
    EXPECT_EQ(r.calls, 1);
    // With no free track the movement reported is zero, but the callback still runs and dragBy
    // still returns 1, so the owner learns of the drag.
    EXPECT_EQ(r.moves[0], std::make_pair(0, 0));
    EXPECT_EQ(bar.dragBy(9, 0), 0);  // a vertical bar ignores sideways drags
    EXPECT_EQ(r.calls, 1);
}

TEST_F(ScrollTest, DragsMoveTheValueAndAccumulateTheThumbMovement)
{
    // A track of 128 pixels, a thumb of 64, range 0-64: one unit a pixel.
    SCROLL_BAR bar(&window_, 0, 0, 16, 130);
    bar.setRange(0, 64);
    bar.thumbSize = 0.5;
    bar.setValue(0);
    Recorder r;
    bar.setCallback(&Record, &r);
    bar.dragBy(0, 10);
    EXPECT_DOUBLE_EQ(bar.getValue(), 10.0);
    EXPECT_EQ(bar.thumbStart, 11);
    bar.dragBy(0, 5);
    EXPECT_DOUBLE_EQ(bar.getValue(), 15.0);
    // The callback gets the movement summed over the drags, not the last step: 10, then 10 + 5 =
    // 15.
    EXPECT_EQ(r.moves, (std::vector<std::pair<int, int>>{{0, 10}, {0, 15}}));
    // A total of 115 is asked for and 64 is there. moveY counts the movement made, so it agrees
    // with the thumb, which ends at 1 + 64 + 64 = 129.
    bar.dragBy(0, 100);  // stops at the end
    EXPECT_DOUBLE_EQ(bar.getValue(), 64.0);
    EXPECT_EQ(bar.moveY, 64);
    EXPECT_EQ(bar.thumbEnd, 129);
}

TEST_F(ScrollTest, AHorizontalBarWorksAlongItsWidth)
{
    HSCROLL_BAR bar(&window_, 0, 0, 102, 16);
    bar.thumbSize = 0.5;
    bar.setValue(100);
    EXPECT_EQ(bar.thumbStart, 51);
    Recorder r;
    bar.setCallback(&Record, &r);
    EXPECT_EQ(bar.dragBy(0, 7), 0);
    EXPECT_EQ(bar.dragBy(-10, 0), 1);
    // The thumb of 50 leaves 50 pixels for a range of 100, so a pixel is 2 units and -10 takes the
    // value from 100 to 80.
    EXPECT_DOUBLE_EQ(bar.getValue(), 80.0);
    EXPECT_EQ(r.moves, (std::vector<std::pair<int, int>>{{-10, 0}}));
}

TEST_F(ScrollTest, RangesAndTheEnabledBit)
{
    SCROLL_BAR bar(&window_, 0, 0, 16, 102);
    // The value is placed relative to the minimum of the range: 10 is the top at 1 and 20 the end
    // at 51, as 0 and 100 are on a bar with the default range.
    bar.setRange(10, 20);
    bar.thumbSize = 0.5;
    bar.setValue(10);
    EXPECT_EQ(bar.thumbStart, 1);
    bar.setValue(20);
    EXPECT_EQ(bar.thumbStart, 51);
    bar.setEnabled(false);
    EXPECT_EQ(bar.flags & SCROLL_BAR_DISABLED, SCROLL_BAR_DISABLED);
    bar.setEnabled(true);
    EXPECT_TRUE(bar.isEnabled());
}

// ---- View ---------------------------------------------------------------------------------------

struct LayoutCase {
    int contentWidth, contentHeight;
    bool horizontal, vertical;
    int viewportWidth, viewportHeight;
};

class ScrollViewLayout : public ScrollTest, public ::testing::WithParamInterface<LayoutCase> {};

// A bar takes 16 pixels from the viewport, so 200 becomes 184. The vertical bar can make the
// horizontal one necessary: content 185 wide fits in 200 but not in the 184 beside the vertical
// bar, so both show and the height drops to 184 as well.
TEST_P(ScrollViewLayout, ShowsBarsOnlyWhereTheContentDoesNotFit)
{
    SCROLL_VIEW view(&window_, 10, 20, 200, 200);
    view.attach();
    view.setContentSize(GetParam().contentWidth, GetParam().contentHeight);
    EXPECT_EQ(view.hasHorizontalBar(), GetParam().horizontal);
    EXPECT_EQ(view.hasVerticalBar(), GetParam().vertical);
    EXPECT_EQ(view.viewportWidth(), GetParam().viewportWidth);
    EXPECT_EQ(view.viewportHeight(), GetParam().viewportHeight);
    EXPECT_EQ(view.horizontalBar->isAttached(), GetParam().horizontal);
    EXPECT_EQ(view.verticalBar->isAttached(), GetParam().vertical);
    // The corner is attached with both bars or not at all; a bar on its own runs the full 200
    // pixels of the view.
    EXPECT_EQ(view.corner->isAttached(), GetParam().horizontal && GetParam().vertical);
    if (GetParam().horizontal) {
        EXPECT_EQ(view.horizontalBar->box.top, 20 + GetParam().viewportHeight);
        EXPECT_EQ(view.horizontalBar->width(), GetParam().viewportWidth);
    }
    if (GetParam().vertical) {
        EXPECT_EQ(view.verticalBar->box.left, 10 + GetParam().viewportWidth);
        EXPECT_EQ(view.verticalBar->height(), GetParam().viewportHeight);
    }
    // Laying out again keeps the result.
    view.layout();
    // A pass that began from the reduced viewport would take the 16 pixels a second time and give
    // 168.
    EXPECT_EQ(view.viewportWidth(), GetParam().viewportWidth);
    EXPECT_EQ(view.viewportHeight(), GetParam().viewportHeight);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollViewLayout,
                         ::testing::Values(LayoutCase{100, 100, false, false, 200, 200},
                                           LayoutCase{200, 200, false, false, 200, 200},
                                           LayoutCase{300, 100, true, false, 200, 184},
                                           LayoutCase{100, 300, false, true, 184, 200},
                                           // one pixel wider than what the vertical bar leaves
                                           LayoutCase{185, 300, true, true, 184, 184},
                                           LayoutCase{184, 300, false, true, 184, 200},
                                           LayoutCase{400, 400, true, true, 184, 184}));

TEST_F(ScrollTest, ScrollingMovesChildrenAndAttachesOnlyVisibleOnes)
{
    // The children outlive the view that places them.
    BITMAP_CONTROL near(&window_, 0, 0, 50, 50);
    BITMAP_CONTROL far(&window_, 0, 0, 50, 50);
    SCROLL_VIEW view(&window_, 10, 20, 200, 200);
    // Child boxes are in content coordinates with inclusive corners. The view adds its own corner
    // and subtracts the scroll offset, so near lands at 10, 20.
    const Gr_box nearBox{0, 0, 49, 49};
    const Gr_box farBox{0, 400, 49, 449};
    view.addChild(&near, &nearBox);
    EXPECT_EQ(view.addChild(&far, &farBox), 2);
    view.attach();
    view.setContentSize(100, 450);
    ASSERT_TRUE(view.hasVerticalBar());
    ASSERT_FALSE(view.hasHorizontalBar());
    EXPECT_TRUE(near.isAttached());
    EXPECT_EQ(near.box.left, 10);
    EXPECT_EQ(near.box.top, 20);
    EXPECT_FALSE(far.isAttached());

    view.setScrollRanges(0, 100);  // to the end: offset 450 - 200 = 250
    // visible is the part of the content on screen, 250 to 449, so far at 400 to 449 just fits and
    // near at 0 to 49 is out.
    EXPECT_EQ(view.visible.top, 250);
    EXPECT_FALSE(near.isAttached());
    EXPECT_TRUE(far.isAttached());
    EXPECT_EQ(far.box.top, 20 + 400 - 250);
    EXPECT_EQ(far.clip, nullptr);  // wholly inside

    view.scrollBy(0, -210);  // 100 / 251 per pixel
    // The value falls to about 16.33, and that share of the largest offset, 250, is 40.8; the
    // offset read is the whole pixel 40.
    EXPECT_EQ(view.visible.top, 40);
    EXPECT_TRUE(near.isAttached());
    ASSERT_NE(near.clip, nullptr);  // partly scrolled off
    EXPECT_EQ(near.clip->top, 20);
    // near now lies at -20 to 29 in the window, so the clip leaves the ten rows from the view's
    // top at 20 down to 29.
    EXPECT_EQ(near.clip->bottom, 29);
    EXPECT_EQ(near.box.top, -20);

    double x = -1;
    double y = -1;
    view.getScrollPositions(&x, &y);
    EXPECT_DOUBLE_EQ(x, 0.0);
    EXPECT_NEAR(y, 100.0 - 210 * 100.0 / 251, 1e-9);

    view.removeChild(&far);
    EXPECT_EQ(view.childCount(), 1);
    view.detach();
    EXPECT_FALSE(near.isAttached());
    EXPECT_FALSE(view.verticalBar->isAttached());
}

TEST_F(ScrollTest, ScrollingContentThatFitsDoesNothing)
{
    BITMAP_CONTROL child(&window_, 0, 0, 50, 50);
    SCROLL_VIEW view(&window_, 0, 0, 200, 200);
    view.addChild(&child, nullptr);
    view.attach();
    view.setContentSize(150, 150);
    view.scrollBy(30, 30);
    EXPECT_EQ(view.visible.left, 0);
    EXPECT_EQ(view.visible.top, 0);
    EXPECT_EQ(child.box.left, 0);
    EXPECT_EQ(child.box.top, 0);
}

TEST_F(ScrollTest, ChildRecordsCanBeMovedAndReplaced)
{
    BITMAP_CONTROL a(&window_, 5, 5, 10, 10);
    BITMAP_CONTROL b(&window_, 80, 80, 10, 10);
    SCROLL_VIEW view(&window_, 0, 0, 100, 100);
    view.addChild(&a, nullptr);
    view.addChild(&b, nullptr);
    // a lies at 5, 5 to 14, 14, inside the rectangle, and moves to 8, 9 to 17, 18; b starts at 80,
    // outside it, and keeps its place.
    view.offsetChildrenInRect(Gr_box{0, 0, 50, 50}, 3, 4);
    Gr_box box{};
    ASSERT_TRUE(view.getChildRect(&a, &box));
    EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}), (std::vector<int>{8, 9, 17, 18}));
    ASSERT_TRUE(view.getChildRect(&b, &box));
    EXPECT_EQ(box.left, 80);
    const Gr_box moved{1, 2, 3, 4};
    view.setChildRect(&b, &moved);
    ASSERT_TRUE(view.getChildRect(&b, &box));
    EXPECT_EQ(box.bottom, 4);
    EXPECT_FALSE(view.getChildRect(nullptr, &box));
}

TEST_F(ScrollTest, SetBoundsGivesBackTheBarsRoom)
{
    SCROLL_VIEW view(&window_, 0, 0, 200, 200);
    view.attach();
    view.setContentSize(100, 300);
    ASSERT_EQ(view.viewportWidth(), 184);
    // The width given is that of the viewport beside the bar. The bar's 16 pixels are added back
    // before the layout takes them off again; otherwise the viewport would shrink from 184 to 168.
    // The bar then begins at 189.
    view.setBounds(5, 6, 184, 200);
    EXPECT_EQ(view.box.left, 5);
    EXPECT_EQ(view.box.top, 6);
    EXPECT_EQ(view.viewportWidth(), 184);
    EXPECT_EQ(view.verticalBar->box.left, 5 + 184);
}

}  // namespace
