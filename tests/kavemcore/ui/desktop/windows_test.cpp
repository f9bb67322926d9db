// Painting windows, moving and resizing them with the mouse, the slides,
// and the main loop's repaints, on sysdeck's screen in memory.

#include "DesktopTestSupport.h"

#include "mainlib/BusyCursor.h"
#include "mainlib/ImageMemory.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MouseEvents.h"
#include "mainlib/ScreenLock.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using desktop_test::Boxes;
using desktop_test::DesktopTest;
using desktop_test::kLeftHeld;
using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::kNoButton;
using desktop_test::kRightPress;
using desktop_test::Mouse;
using desktop_test::Sorted;

namespace {

using Windows = DesktopTest;

// ---- Painting ------------------------------------------------------------------------------------------

TEST_F(Windows, AWindowPaintsItsBackgroundAndTwoBorderRings)
{
    // Bounds include both end pixels, so 10..109 by 10..59 is a window 100 wide and 50 high. The
    // numbers below follow from that and from the two rings a new window has.
    DesktopWindow* w = make(10, 10, 109, 59, "w");
    PaintWholeDesktop();
    // Light rings along the top and left, dark along the bottom and right.
    EXPECT_EQ(Pixel(10, 10), 188);
    EXPECT_EQ(Pixel(11, 11), 188);
    EXPECT_EQ(Pixel(107, 10), 188);  // top row to width - 2
    EXPECT_EQ(Pixel(10, 57), 188);   // left column to height - 2
    // The dark lines meet at the bottom right. The light top line ends one pixel before the right
    // column and the dark right line starts one row below the top, so the two far corners keep the
    // background value 184.
    EXPECT_EQ(Pixel(109, 59), 180);
    EXPECT_EQ(Pixel(108, 58), 180);
    EXPECT_EQ(Pixel(11, 59), 180);   // bottom row from width - 1 to 1
    EXPECT_EQ(Pixel(109, 11), 180);  // right column from height - 1 to 1
    EXPECT_EQ(Pixel(109, 10), 184);  // the far corners are no line's
    EXPECT_EQ(Pixel(10, 59), 184);
    // With two rings the background box starts at 10 + 2 = 12 on both axes and ends at 109 - 2 =
    // 107 and 59 - 2 = 57.
    EXPECT_TRUE(BoxIs(Gr_box{12, 12, 107, 57}, 184));
    // The desktop around it.
    EXPECT_TRUE(BoxIs(Gr_box{0, 0, 1023, 9}, 225));
    EXPECT_TRUE(BoxIs(Gr_box{110, 10, 1023, 59}, 225));
    (void)w;
}

// One row of the style table. The window is made at 0,0, so the points are the same whether read
// relative to the window or to the screen.
struct StyleCase {
    int style;
    Gr_box inner;
    std::vector<std::pair<int, int>> background;  // points painted 184
    std::vector<std::pair<int, int>> untouched;   // points left as they were
};

// Deriving from the desktop fixture keeps its set-up and tear-down for each table row; the second
// base supplies GetParam.
class WindowStyles : public Windows, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(WindowStyles, TheStyleChoosesWhereTheBackgroundGoes)
{
    const StyleCase& c = GetParam();
    DesktopWindow* w = make(0, 0, 39, 39, "w");
    w->style = c.style;
    w->inner = c.inner;
    // The window draws into a picture of its own size instead of the screen, so the result does
    // not depend on visible pieces or on other windows.
    GRAY_IMAGE picture(40, 40);
    IMAGE_CANVAS canvas(&picture);
    // 7 is none of the values draw uses here (180, 184, 188), so a point that still holds 7
    // afterwards was not painted.
    canvas.fill(7);
    w->draw(&canvas);
    for (auto [x, y] : c.background)
        EXPECT_EQ(canvas.row(y)[x], 184) << x << "," << y;
    for (auto [x, y] : c.untouched)
        EXPECT_EQ(canvas.row(y)[x], 7) << x << "," << y;
}

// The inner box 10..19 includes both ends, so 9 and 20 are the nearest points outside it. With
// neither fill flag just the inner box is painted; the outside flag turns that round; the full
// fill also covers (15, 15) inside the box. In the border case (3, 3) is the first point within
// three rings.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowStyles,
    ::testing::Values(
        // Filled, no border.
        StyleCase{WINDOW_STYLE_FILL, {10, 10, 19, 19}, {{0, 0}, {39, 39}, {15, 15}}, {}},
        // Only the inner box.
        StyleCase{0, {10, 10, 19, 19}, {{10, 10}, {19, 19}}, {{9, 10}, {20, 19}, {0, 0}}},
        // Only outside the inner box.
        StyleCase{WINDOW_STYLE_FILL_OUTSIDE, {10, 10, 19, 19}, {{9, 10}, {20, 19}, {15, 9}, {15, 20}, {0, 0}},
                  {{10, 10}, {19, 19}}},
        // Outside an inner box that is not in the window: everything.
        StyleCase{WINDOW_STYLE_FILL_OUTSIDE, {100, 100, 120, 120}, {{0, 0}, {39, 39}}, {}},
        // Border of three: the third ring is light at (2, 2).
        StyleCase{3 << WINDOW_STYLE_BORDER_SHIFT, {0, 0, 39, 39}, {{3, 3}}, {}}));

TEST_F(Windows, AThickBorderHasAsManyRings)
{
    DesktopWindow* w = make(0, 0, 39, 39, "w");
    // The ring count is stored as a number in the style bits from the border shift upwards. Plain
    // assignment replaces the default style, so the usual two rings are gone and three take their
    // place.
    w->style = WINDOW_STYLE_FILL | (3 << WINDOW_STYLE_BORDER_SHIFT);
    GRAY_IMAGE picture(40, 40);
    IMAGE_CANVAS canvas(&picture);
    w->draw(&canvas);
    // Ring n lies n - 1 pixels in: the third one passes through (2, 2) at the top left and through
    // 39 - 2 = 37 at the bottom right. One pixel further in, at (3, 3), the background begins.
    EXPECT_EQ(canvas.row(2)[2], 188);
    EXPECT_EQ(canvas.row(37)[37], 180);
    EXPECT_EQ(canvas.row(3)[3], 184);
}

TEST_F(Windows, RedrawShowsOnlyTheVisiblePart)
{
    // The window made second lies in front, so it hides the box 150..249 of this one.
    DesktopWindow* back = make(100, 100, 299, 299, "back");
    make(150, 150, 249, 249, "front");
    // Clearing the screen after both windows exist means that every value other than 0 below was
    // put there by the redraw.
    FillScreen(0);
    back->redraw();
    EXPECT_EQ(Pixel(100, 100), 188);
    EXPECT_EQ(Pixel(120, 200), 184);
    // The front window's box keeps its 0: redraw copies the back window through its visible pieces
    // and does not repaint the windows over it.
    EXPECT_TRUE(BoxIs(Gr_box{150, 150, 249, 249}, 0));
    EXPECT_EQ(Pixel(99, 99), 0);
}

TEST_F(Windows, PaintingARegionTouchesOnlyItsVisiblePartInside)
{
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    FillScreen(0);
    // A region is a list of rectangles reached through a head pointer. The constructor links the
    // new rectangle into the list it is given, so the test needs no pointer to the rectangle
    // itself.
    ScreenRect* list = nullptr;
    new ScreenRect(&list, 0, 0, 150, 150);
    // The region is in screen coordinates. Region 0..150 and window 100..299 share 100..150, so
    // (150, 150) is painted. Column 151 is in the window but not in the region, and column 99 is
    // in the region but not in the window.
    w->paintRegion(&list);
    EXPECT_EQ(Pixel(100, 100), 188);
    EXPECT_EQ(Pixel(150, 150), 184);
    EXPECT_EQ(Pixel(151, 150), 0);
    EXPECT_EQ(Pixel(99, 100), 0);
    // The list belongs to the test, which frees its rectangles once the painting is done.
    DeleteScreenRects(&list);
}

// ---- Items ---------------------------------------------------------------------------------------------

// An item that logs what it is asked; its close may delete its window.
class LoggingItem : public DesktopItem {
public:
    // Several items share one log, so the vector shows the order of calls across items. It is held
    // by pointer and must outlive them.
    LoggingItem(const char* name, std::vector<std::string>* log, int l, int t, int r, int b)
        : DesktopItem(l, t, r, b), name(name), log(log)
    {
    }
    int mouseEvent(WINDOW_MOUSE_EVENT* e) override
    {
        // The position is relative to the window: a mouse at 120,140 over a window at 100,100 is
        // logged as 20,40.
        log->push_back(name + " mouse " + std::to_string(e->x) + "," + std::to_string(e->y));
        return answer;
    }
    void draw(IMAGE_CANVAS* canvas) override
    {
        log->push_back(name + " draw");
        // The item paints with 3, which neither the window nor the desktop uses, so the pixel can
        // be told apart on the screen. The box is relative to the window, as the canvas is.
        FillImageRect(canvas, box.left, box.top, box.right, box.bottom, 3);
    }
    void close() override
    {
        log->push_back(name + " close");
        // This deletes the window in the middle of the walk that is closing the items, which is
        // the situation the close-all test is about. The item itself is not deleted and stays
        // valid after the delete.
        if (closes)
            delete closes;
    }
    std::string name;
    std::vector<std::string>* log;
    // The value mouseEvent returns. A test sets it to another number to see that the same number
    // comes back from Send.
    int answer = 0;
    DesktopWindow* closes = nullptr;
};

TEST_F(Windows, ItemsGetTheMouseFirstAndAreDrawnWithTheWindow)
{
    std::vector<std::string> log;
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    // Relative to the window at 100,100 this box covers 110..149 by 130..169 on the screen, which
    // is why pixel (110, 130) is read below.
    LoggingItem a("a", &log, 10, 30, 49, 69);
    LoggingItem outside("outside", &log, 150, 150, 250, 250);  // not wholly in the window
    w->addItem(&a);
    w->addItem(&outside);
    EXPECT_EQ(w->getFirstItem(), &a);
    PaintWholeDesktop();
    // The second item reaches to 250 in a window whose last column and row are 199. It is accepted
    // into the list, but its draw is not called.
    EXPECT_EQ(log, (std::vector<std::string>{"a draw"}));
    EXPECT_EQ(Pixel(110, 130), 3);
    log.clear();
    a.answer = 4;
    // The point lies in the first item, whose non-zero answer becomes the result of the whole
    // event.
    EXPECT_EQ(Send(Mouse(120, 140, kNoButton)), 4);
    EXPECT_EQ(log, (std::vector<std::string>{"a mouse 20,40"}));
    // Removing an item clears its window pointer, so it no longer refers to a window that may go
    // before it does.
    w->removeItem(&outside);
    EXPECT_EQ(outside.window, nullptr);
}

TEST_F(Windows, ClosingAllWindowsClosesEveryItemEvenWhenACloseDeletesAWindow)
{
    std::vector<std::string> log;
    DesktopWindow* first = make(0, 0, 199, 199, "first");
    auto* second = new DesktopWindow(300, 0, 499, 199, "second");
    // The log expected below shows that the items of this layer-0 window are closed before those
    // of the first window, so the deletion happens while there is still a window left to visit.
    second->setLayer(0);
    // These two are made with new, apart from their window: the window's deletion lets them go
    // without deleting them, and the test does that itself.
    auto* a = new LoggingItem("a", &log, 0, 0, 9, 9);
    auto* b = new LoggingItem("b", &log, 0, 0, 9, 9);
    LoggingItem c("c", &log, 0, 0, 9, 9);
    second->addItem(a);
    second->addItem(b);
    first->addItem(&c);
    a->closes = second;  // its window, and with it b's, goes at the first close
    CloseAllDesktopWindows();
    // The second item logs no close, since it left the list along with its window before its turn
    // came. The first window's item is still reached, so the walk must not hold on to a window or
    // item that a close has removed.
    EXPECT_EQ(log, (std::vector<std::string>{"a close", "c close"}));
    // The deleted window let its items go.
    EXPECT_EQ(a->window, nullptr);
    delete a;
    delete b;
    // Closing an item does not take it out of its window; this one is still linked.
    EXPECT_EQ(first->getFirstItem(), &c);
}

// ---- The main loop ------------------------------------------------------------------------------------

TEST_F(Windows, ARedrawRequestRepaintsTheWholeDesktop)
{
    make(10, 10, 109, 59, "w");
    // With the screen set to 0, window and desktop values can only come from a repaint made after
    // this point.
    FillScreen(0);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // One message is waiting and one is handled. The pixels are read after a single pass of the
    // main loop that follows.
    ASSERT_EQ(PumpWindowMessages(0), 1);
    host_.runOnce();
    EXPECT_EQ(Pixel(10, 10), 188);
    EXPECT_EQ(Pixel(50, 30), 184);
    EXPECT_EQ(Pixel(0, 0), 225);
    // The last pixel of the 1024 by 768 screen, so the repaint reached the far corner as well as
    // the first pixel.
    EXPECT_EQ(Pixel(1023, 767), 225);
}

TEST_F(Windows, AChangedSurfaceRebuildsTheRegionsBeforeTheRepaint)
{
    DesktopWindow* w = make(10, 10, 109, 59, "w");
    // Bounds changed behind the desktop's back: only a rebuild knows.
    w->setBounds(500, 500, 599, 549);
    FillScreen(0);
    // Giving up the lock and resetting its state makes the next LockScreen treat the surface as a
    // changed one: it returns 0 and sets the event. After the loop has dealt with that, the same
    // call returns 1 again.
    UnlockScreen();
    ResetScreenLockForTest();
    ASSERT_EQ(LockScreen(), 0);
    ASSERT_EQ(SURFACE_CHANGED_EVENT.GetState(), 1);
    // The posted call names no routine, so what appears on the screen comes from the loop's
    // handling of the changed surface.
    PostCallEx(nullptr, nullptr, nullptr, 0);
    RunUntilIdle();
    ASSERT_EQ(LockScreen(), 1);
    // The pieces now match the bounds set by hand. Had the repaint come before the rebuild, the
    // window would have been drawn through its old pieces at 10,10.
    EXPECT_EQ(Sorted(w->visibleRects()), (Boxes{{500, 500, 599, 549}}));
    EXPECT_EQ(Pixel(500, 500), 188);
    EXPECT_EQ(Pixel(10, 10), 225);
}

// ---- Moving ------------------------------------------------------------------------------------------

struct DragCase {
    // Also used as the name of the test, so it has to be unique in the table and made of letters,
    // digits and underscores.
    const char* what;
    int x, y;  // relative to the window
    bool wholeTitle;
    bool moves;
};

class DragAreas : public Windows, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragAreas, APressInTheDragAreaMovesTheWindow)
{
    const DragCase& c = GetParam();
    DesktopWindow* w = make(100, 100, 299, 199, "w");  // 200 wide, 100 high
    if (c.wholeTitle)
        w->state |= WINDOW_TITLE_MOVES;
    // inDragArea takes a point relative to the window, while the events below need screen
    // positions, so 100 is added to both coordinates there.
    EXPECT_EQ(w->inDragArea(c.x, c.y) != 0, c.moves);
    Send(Mouse(100 + c.x, 100 + c.y, kLeftPress));
    // The mouse goes 30 right and 20 down from the press. A window that moves goes by the same
    // amount, 100 + 30 and 100 + 20, and keeps its size of 200 by 100.
    Send(Mouse(130 + c.x, 120 + c.y, kLeftHeld));
    Send(Mouse(130 + c.x, 120 + c.y, kLeftRelease));
    if (c.moves)
        EXPECT_EQ(w->bounds(), (Gr_box{130, 120, 329, 219}));
    else
        EXPECT_EQ(w->bounds(), (Gr_box{100, 100, 299, 199}));
    // This holds in every row: a release ends a move that began, and a press outside the drag area
    // must not have begun one.
    EXPECT_EQ(GetDraggedWindow(), nullptr);
}

// The points bracket the area from both sides: column 178 moves and 179 does not, row 21 moves and
// 22 does not, and row 1 is still too high. The whole-title state adds the end at column 10 but
// takes away the bottom row, so the two settings need separate rows here.
INSTANTIATE_TEST_SUITE_P(Cases, DragAreas,
                         ::testing::Values(DragCase{"title", 25, 10, false, true},
                                           DragCase{"title_end", 10, 10, false, false},
                                           DragCase{"title_end_whole_title", 10, 10, true, true},
                                           DragCase{"last_title_column", 178, 21, false, true},
                                           DragCase{"past_the_title_end", 179, 10, false, false},
                                           DragCase{"top_row", 50, 1, false, false},
                                           DragCase{"below_the_title", 50, 22, false, false},
                                           DragCase{"bottom_row", 50, 99, false, true},
                                           DragCase{"bottom_row_whole_title", 50, 99, true, false}),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.what); });

TEST_F(Windows, AMoveRepaintsWhatItUncoversAndEndsOnTheRelease)
{
    // The window made next covers the corner 100..249 by 100..149 of this one, so moving it away
    // has something to uncover.
    DesktopWindow* back = make(100, 100, 399, 399, "back");
    DesktopWindow* w = make(50, 50, 249, 149, "w");
    PaintWholeDesktop();
    // Taken after the full paint, so that the difference measured later is the picture made for
    // the move and nothing else.
    const int64_t memory = GetImageMemory();
    Send(Mouse(75, 60, kLeftPress));
    ASSERT_EQ(GetDraggedWindow(), w);
    ASSERT_NE(w->dragImage, nullptr);
    // The move keeps a picture of the window at one byte a pixel: 200 * 100 = 20000 bytes more
    // than before.
    EXPECT_EQ(GetImageMemory(), memory + 200 * 100);
    // While the button is held every event goes to the move.
    EXPECT_EQ(GetDesktopMouseChain()->head()->next()->next(), nullptr);
    // The mouse has gone 600 right and 400 down since the press, so the window's corner goes from
    // 50,50 to 650,450.
    Send(Mouse(675, 460, kLeftHeld));
    EXPECT_EQ(w->bounds(), (Gr_box{650, 450, 849, 549}));
    // Nothing covers the back window any more, and its pieces are again one whole box.
    EXPECT_EQ(Sorted(back->visibleRects()), (Boxes{{100, 100, 399, 399}}));
    // The window at its new place, the back window and the desktop where
    // it was.
    EXPECT_EQ(Pixel(650, 450), 188);
    EXPECT_EQ(Pixel(700, 500), 184);
    EXPECT_EQ(Pixel(100, 100), 188);
    EXPECT_EQ(Pixel(120, 120), 184);
    EXPECT_EQ(Pixel(50, 50), 225);
    // This point was under the moved window but lies above the back window's top row 100, so the
    // desktop has to show here.
    EXPECT_EQ(Pixel(249, 99), 225);
    Send(Mouse(675, 460, kLeftRelease));
    EXPECT_EQ(GetDraggedWindow(), nullptr);
    EXPECT_EQ(w->dragImage, nullptr);
    // The release must free the picture as well as forget it, or each move would leave 20000 bytes
    // behind.
    EXPECT_EQ(GetImageMemory(), memory);
    // The capture is gone: the desktop's handler is first again.
    Send(Mouse(5, 5, kNoButton));
    EXPECT_EQ(GetWindowUnderMouse(), w);  // the last window the mouse was over
    Send(Mouse(700, 500, kNoButton));
    EXPECT_EQ(GetWindowUnderMouse(), w);
}

TEST_F(Windows, AWindowDestroyedWhileMovedEndsTheMove)
{
    DesktopWindow* w = make(50, 50, 249, 149, "w");
    const int64_t memory = GetImageMemory();
    Send(Mouse(75, 60, kLeftPress));
    ASSERT_EQ(GetDraggedWindow(), w);
    // The window goes while the button is still held. The move must drop its pointer to the window
    // and free the picture, as no release will come to do it.
    remove(w);
    EXPECT_EQ(GetDraggedWindow(), nullptr);
    EXPECT_EQ(GetImageMemory(), memory);
    Send(Mouse(300, 300, kLeftHeld));  // the capture lets go
    DesktopWindow* other = make(290, 290, 400, 400, "other");
    Send(Mouse(300, 300, kNoButton));
    // The new window is found under the mouse only if the desktop's own handler gets events again.
    EXPECT_EQ(GetWindowUnderMouse(), other);
}

TEST_F(Windows, MoveWindowByMovesAndRepaints)
{
    DesktopWindow* w = make(50, 50, 249, 149, "w");
    PaintWholeDesktop();
    MoveWindowBy(w, 10, -20);
    // Both edges shift alike: 50 + 10 and 249 + 10 across, 50 - 20 and 149 - 20 down.
    EXPECT_EQ(w->bounds(), (Gr_box{60, 30, 259, 129}));
    EXPECT_EQ(Pixel(60, 30), 188);
    // Inside the old place but left of the new left edge 60 and below the new bottom 129, so it
    // must have been repainted as desktop.
    EXPECT_EQ(Pixel(55, 140), 225);
}

TEST_F(Windows, APressBringsABackWindowToTheFront)
{
    DesktopWindow* back = make(100, 100, 299, 299, "back");
    DesktopWindow* front = make(150, 150, 349, 349, "front");
    Send(Mouse(120, 120, kNoButton));
    // Passing over a window without a button does not raise it; the press that follows does, and
    // the right button is enough.
    EXPECT_EQ(GetFrontWindow(1), front);
    EXPECT_EQ(Send(Mouse(120, 120, kRightPress)), 1);
    EXPECT_EQ(GetFrontWindow(1), back);
    EXPECT_EQ(Sorted(back->visibleRects()), (Boxes{{100, 100, 299, 299}}));
    EXPECT_EQ(Pixel(299, 299), 180);  // its corner, drawn over the other
}

// ---- Resizing -------------------------------------------------------------------------------------------

TEST_F(Windows, ResizingTheRightEdgeMovesAnchoredControlsAndStopsAtTheMinimumWidth)
{
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    // Added to the default style, so the borders stay. Without this flag the right edge is not one
    // that can be dragged.
    w->style |= WINDOW_STYLE_RESIZE_RIGHT;
    // The arguments are position and size: 150 and 20 wide give columns 150..169.
    Control button(w, 150, 50, 20, 20);
    button.setAnchor(ANCHOR_LEFT | ANCHOR_RIGHT);
    button.attach();
    Control fixed(w, 10, 50, 20, 20);
    fixed.attach();

    Send(Mouse(299, 200, kLeftPress));
    ASSERT_EQ(GetDraggedWindow(), w);
    Send(Mouse(319, 200, kLeftHeld));
    EXPECT_EQ(w->bounds(), (Gr_box{100, 100, 319, 299}));
    EXPECT_EQ(w->width, 220);
    // The button is shifted, not stretched. It stays 30 pixels from the right edge: 199 - 169
    // before and 219 - 189 now.
    EXPECT_EQ(button.box, (Gr_box{170, 50, 189, 69}));
    EXPECT_EQ(fixed.box, (Gr_box{10, 50, 29, 69}));
    // Following the mouse would put the right edge at 120 and make the window 21 wide. It stops at
    // a width of 100 instead, and the button is at 50..69, still 30 from the edge at 99.
    Send(Mouse(120, 200, kLeftHeld));
    EXPECT_EQ(w->right, 199);  // left + 99
    EXPECT_EQ(w->width, 100);
    EXPECT_EQ(button.box, (Gr_box{50, 50, 69, 69}));
    Send(Mouse(120, 200, kLeftRelease));
    EXPECT_EQ(GetDraggedWindow(), nullptr);
    EXPECT_EQ(Sorted(w->visibleRects()), (Boxes{{100, 100, 199, 299}}));
    EXPECT_EQ(Pixel(250, 200), 225);
    // The controls are locals and the window outlives them, so they are taken off it before they
    // go out of scope.
    button.detach();
    fixed.detach();
}

struct LimitCase {
    int edges;
    // Where the mouse is, in screen coordinates. The coordinate of an edge that is not being
    // dragged has no effect, so the table puts 0 there.
    int x, y;
    Gr_box expected;
    // What resizeTo returns: 1 when the bounds became different, 0 when they stayed the same.
    int changed;
};

class ResizeLimits : public Windows, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ResizeLimits, EdgesStayWithinTheSizeLimits)
{
    const LimitCase& c = GetParam();
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    // Set on the window itself; together with the minimum width of 100 they bound the edges on
    // both sides.
    w->maxWidth = 300;
    w->maxHeight = 250;
    EXPECT_EQ(w->resizeTo(c.x, c.y, c.edges), c.changed);
    EXPECT_EQ(w->bounds(), c.expected);
    EXPECT_EQ(w->width, c.expected.right - c.expected.left + 1);
    EXPECT_EQ(w->height, c.expected.bottom - c.expected.top + 1);
}

// The edge opposite the dragged one stays put and the limit is counted from it. Left to 250 stops
// at 299 - 99 = 200, left to -500 at 299 - 299 = 0, top to 10 at 299 - 249 = 50, bottom to 900 at
// 100 + 249 = 349. In the corner case the right edge is free to reach 350 while the bottom stops
// at 349.
INSTANTIATE_TEST_SUITE_P(Cases, ResizeLimits,
                         ::testing::Values(LimitCase{EDGE_LEFT, 250, 0, {200, 100, 299, 299}, 1},
                                           LimitCase{EDGE_LEFT, -500, 0, {0, 100, 299, 299}, 1},
                                           LimitCase{EDGE_TOP, 0, 10, {100, 50, 299, 299}, 1},
                                           LimitCase{EDGE_BOTTOM, 0, 900, {100, 100, 299, 349}, 1},
                                           LimitCase{EDGE_RIGHT | EDGE_BOTTOM, 350, 350, {100, 100, 350, 349}, 1},
                                           LimitCase{EDGE_RIGHT, 299, 0, {100, 100, 299, 299}, 0},
                                           LimitCase{0, 0, 0, {100, 100, 299, 299}, 0}));

TEST_F(Windows, TheCursorShowsTheEdgeUnderTheMouse)
{
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    w->style |= WINDOW_STYLE_RESIZE_LEFT | WINDOW_STYLE_RESIZE_RIGHT | WINDOW_STYLE_RESIZE_BOTTOM;
    ASSERT_NE(GetResizeCursor(EDGE_LEFT), nullptr);
    EXPECT_EQ(GetResizeCursor(EDGE_RIGHT), GetResizeCursor(EDGE_LEFT));
    EXPECT_EQ(GetResizeCursor(EDGE_TOP), GetResizeCursor(EDGE_BOTTOM));
    EXPECT_NE(GetResizeCursor(EDGE_TOP), GetResizeCursor(EDGE_LEFT));
    EXPECT_EQ(GetResizeCursor(0), nullptr);
    int edges = 0;
    // The point 2,2 is near both the left and the top edge, so this shows that the hit is filtered
    // by the style flags and not by distance alone.
    EXPECT_EQ(w->resizeHit(&edges, 2, 2), 1);
    EXPECT_EQ(edges, EDGE_LEFT);  // the top edge is not resizable

    Send(Mouse(102, 200, kNoButton));
    EXPECT_EQ(GetMouseCursor(), GetResizeCursor(EDGE_LEFT));
    Send(Mouse(200, 297, kNoButton));
    EXPECT_EQ(GetMouseCursor(), GetResizeCursor(EDGE_BOTTOM));
    // One pixel inside the corner both edges are hit, and the cursor is the one for the two flags
    // together.
    Send(Mouse(298, 298, kNoButton));
    EXPECT_EQ(GetMouseCursor(), GetResizeCursor(EDGE_RIGHT | EDGE_BOTTOM));
    Send(Mouse(200, 200, kNoButton));
    EXPECT_EQ(GetMouseCursor(), GetCursorShape(GetBusyCursor()));  // the busy counts' choice
    Send(Mouse(102, 200, kNoButton));
    // The mouse leaves straight from an edge to the bare desktop. The resize cursor must go here
    // too, although no window gets the event.
    Send(Mouse(600, 600, kNoButton));  // the bare desktop
    EXPECT_EQ(GetMouseCursor(), GetCursorShape(GetBusyCursor()));
}

// ---- Slides -------------------------------------------------------------------------------------------

// Records the steps of its moves.
class RecordingWindow : public DesktopWindow {
public:
    RecordingWindow(int l, int t, int r, int b) : DesktopWindow(l, t, r, b, "slides") {}
    // The slides make each step through this virtual call. The base call is needed after the
    // recording, or the window would stay where it is and the slide would not get nearer its goal.
    void moveBy(int dx, int dy) override
    {
        steps.emplace_back(dx, dy);
        DesktopWindow::moveBy(dx, dy);
    }
    std::vector<std::pair<int, int>> steps;
};

using Steps = std::vector<std::pair<int, int>>;

Steps Repeat(int n, int dx, int dy)
{
    // The count is turned into an unsigned size, so it must not be negative.
    return Steps(static_cast<size_t>(n), std::make_pair(dx, dy));
}

// The first list is taken by value and extended, so the caller's own list is unchanged.
Steps Join(Steps a, const Steps& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Windows, SlidingOnScreenMovesBackTheOvershootInTenthSteps)
{
    auto* left = make<RecordingWindow>(-50, 100, 149, 299);
    SlideOnScreen(left, 10);
    // 50 pixels are missing on the left and 50 / 10 = 5 is the step, so ten steps bring the window
    // exactly to column 0.
    EXPECT_EQ(left->steps, Repeat(10, 5, 0));
    EXPECT_EQ(left->bounds(), (Gr_box{0, 100, 199, 299}));

    // Past the right and the bottom: the larger distance makes the step.
    auto* corner = make<RecordingWindow>(900, 700, 1099, 899);
    SlideOnScreen(corner, 10);
    // The window is 1099 - 1023 = 76 too far right and 899 - 767 = 132 too far down. The step is
    // 132 / 10 = 13 for both axes. Across, five steps make 65 and the sixth takes the last 11;
    // down, ten steps make 130 and one more takes the last 2.
    EXPECT_EQ(corner->steps, Join(Join(Repeat(5, -13, -13), {{-11, -13}}), Join(Repeat(4, 0, -13), {{0, -2}})));
    EXPECT_EQ(corner->bounds(), (Gr_box{824, 568, 1023, 767}));

    // On screen already: nothing.
    corner->steps.clear();
    SlideOnScreen(corner, 10);
    EXPECT_TRUE(corner->steps.empty());
    // A small overshoot still moves in steps of one at least.
    auto* edge = make<RecordingWindow>(500, -3, 699, 96);
    SlideOnScreen(edge, 10);
    // 3 / 10 is 0 in whole numbers, and a step of 0 would never arrive; with a step of 1 it takes
    // three.
    EXPECT_EQ(edge->steps, Repeat(3, 0, 1));
}

TEST_F(Windows, SlidingOffScreenGoesAlongTheShorterWayToTheNearerEdge)
{
    auto* w = make<RecordingWindow>(100, 100, 299, 199);
    SlideOffScreen(w, 10);
    // Up by 199 (bottom to the screen's top row) in steps of 19.
    EXPECT_EQ(w->steps, Join(Repeat(10, 0, -19), {{0, -9}}));
    // The window's bottom row stays at row 0, so a hidden window still has one row that the mouse
    // can reach.
    EXPECT_EQ(w->bounds(), (Gr_box{100, -99, 299, 0}));
    w->steps.clear();
    SlideOffScreen(w, 10);  // hidden already
    EXPECT_TRUE(w->steps.empty());

    auto* right = make<RecordingWindow>(900, 300, 999, 599);
    SlideOffScreen(right, 4);
    // 123 to the right edge against 467 to the bottom: right in steps of 30.
    EXPECT_EQ(right->steps, Join(Repeat(4, 30, 0), {{3, 0}}));
    EXPECT_EQ(right->left, 1023);
}

TEST_F(Windows, AutoHideSlidesLayerZeroWindowsAwayFromTheMouse)
{
    auto* bar = make<RecordingWindow>(0, 0, 299, 39);
    bar->setLayer(0);
    // Hiding needs this flag on the window as well as the desktop's switch, which is turned on
    // further down.
    bar->style |= WINDOW_STYLE_AUTO_HIDE;
    Send(Mouse(500, 500, kNoButton));
    EXPECT_TRUE(bar->steps.empty());  // the switch is off
    SetDesktopAutoHide(1);
    Send(Mouse(500, 500, kNoButton));
    // Up by 39, which leaves the bar's last row at the top of the screen.
    EXPECT_EQ(bar->bounds(), (Gr_box{0, -39, 299, 0}));
    // Back over it: a layer-0 window under a mouse without buttons slides on.
    Send(Mouse(10, 0, kNoButton));
    // Row 0 is the one row still showing, and a mouse on it is enough to bring the bar back to its
    // full place.
    EXPECT_EQ(bar->bounds(), (Gr_box{0, 0, 299, 39}));
}

}  // namespace
