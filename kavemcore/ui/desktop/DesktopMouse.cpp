// The desktop's mouse: the handler at the root of the desktop's mouse
// chain, the move and resize trackers it captures the mouse for, the
// routing of events into a window's items and controls, and the slides.

#include "mainlib/Desktop.h"
#include "glue_vc/HookTable.h"

#include "mainlib/BusyCursor.h"
#include "mainlib/GrayImage.h"
#include "mainlib/DesktopInternal.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/ScreenRect.h"
#include "ui/toolkit/ControlTips.h"
#include "ui/toolkit/MouseInput.h"
#include "mainlib/ScreenOutput.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

// The resize cursors (resources): hot spot x and y (32 bits each, little
// endian), then the OR plane and the XOR plane of 32 x 32 bytes.
extern const unsigned char ResizeCursorHorizontal[];
extern const std::size_t ResizeCursorHorizontal_size;
extern const unsigned char ResizeCursorVertical[];
extern const std::size_t ResizeCursorVertical_size;
extern const unsigned char ResizeCursorDiagonal[];
extern const std::size_t ResizeCursorDiagonal_size;

namespace {

// Mouse buttons of the buttons word.
constexpr int kDesktopMouseRightDown = 0x1;
constexpr int kLeftDown = 0x4;
constexpr int kDesktopMouseAnyDown = kDesktopMouseRightDown | kLeftDown;
constexpr int kRightChanged = 0x100;
constexpr int kDesktopMouseLeftChanged = 0x400;

// Not owned. A hit in DesktopMouseDispatch sets it, and ForgetMouseWindow clears it before the
// pointer can go stale.
DesktopWindow* gWindowUnderMouse = nullptr;
// Not owned: the control that last got CONTROL_MOUSE_ENTER. A control that goes away must pass
// through ForgetMouseControl, or the next leave event would be fired on a dead object.
Control* gControlUnderMouse = nullptr;
int gMouseX = 0;
int gMouseY = 0;
int gEventLayer = 0;
int gAutoHide = 0;

// The window being moved: its bounds at the press and the press offset
// inside it.
struct MoveState {
    // Null means that no move is running; a tracker that finds it null only gives the capture
    // back.
    DesktopWindow* window = nullptr;
    Gr_box bounds{0, 0, 0, 0};
    int offsetX = 0;
    int offsetY = 0;
};
MoveState gMove;

// The window being resized: its bounds at the press, the last point and
// the grabbed edges.
struct ResizeState {
    DesktopWindow* window = nullptr;
    Gr_box bounds{0, 0, 0, 0};
    int lastX = 0;
    int lastY = 0;
    int edges = 0;
};
ResizeState gResize;

// The capture of a move or resize: the newest filter of the desktop chain.
MOUSE_FILTER* gCapture = nullptr;
// The desktop's own filter, made once.
MOUSE_FILTER* gDesktopFilter = nullptr;

// A resize cursor is shown.
bool gResizeCursorShown = false;

// Opens the desktop menu.
void (*gDesktopMenu)() = nullptr;

// Both numbers are put together byte by byte, so the result does not depend on the host's byte
// order: 0F 00 00 00 reads as 15. Data shorter than the hot spot and the planes leaves the cursor
// zeroed.
MOUSE_CURSOR ReadCursor(const unsigned char* bytes, std::size_t size)
{
    MOUSE_CURSOR c{};
    if (size < 8 + sizeof c.planes)
        return c;  // shows nothing
    auto i32 = [](const unsigned char* p) {
        return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                    static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
    };
    c.hotX = i32(bytes);
    c.hotY = i32(bytes + 4);
    std::memcpy(c.planes, bytes + 8, sizeof c.planes);
    return c;
}

// Compares addresses, not pictures. This works because GetResizeCursor hands out the same static
// objects each time, and three questions are enough because opposite edges share a cursor.
bool IsResizeCursor(const MOUSE_CURSOR* cursor)
{
    return cursor && (cursor == GetResizeCursor(EDGE_LEFT) || cursor == GetResizeCursor(EDGE_TOP) ||
                      cursor == GetResizeCursor(EDGE_LEFT | EDGE_TOP));
}

void ShowResizeCursor(int edges)
{
    SetMouseCursor(GetResizeCursor(edges));
    gResizeCursorShown = true;
}

// The busy counts choose the cursor; a resize cursor they leave is taken
// off first.
void RestoreNormalCursor()
{
    // The resize cursor is removed first because RefreshBusyCursor may leave the present cursor in
    // place.
    if (IsResizeCursor(GetMouseCursor()))
        SetMouseCursor(nullptr);
    RefreshBusyCursor();
    gResizeCursorShown = false;
}

// The global is cleared before the delete, so a repeated call finds null and deletes nothing.
void ReleaseCapture()
{
    MOUSE_FILTER* capture = gCapture;
    gCapture = nullptr;
    delete capture;
}

// The drag image hangs on the window, so it must be released while the window still exists.
// Calling this with no move running does nothing.
void EndMove()
{
    if (DesktopWindow* w = gMove.window) {
        ReleaseDragImage(w->dragImage);
        w->dragImage = nullptr;
    }
    gMove.window = nullptr;
}

// Runs for the events of a captured move. If ForgetMouseWindow ended the move in the meantime, the
// next event lands here with no window and only drops the capture.
int MoveTracker(INPUT_EVENT* event, void*)
{
    auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
    DesktopWindow* w = gMove.window;
    if (!w) {
        ReleaseCapture();
        return 1;
    }
    // The step is measured from where the window stands now, not from the last event, so errors do
    // not add up. Pressed at x 130 on a window with left 100, the offset is 30; a pointer at 142
    // gives 142 - 100 - 30 = 12. The 64-bit sum cannot overflow.
    const int64_t dx = static_cast<int64_t>(e->x) - w->left - gMove.offsetX;
    const int64_t dy = static_cast<int64_t>(e->y) - w->top - gMove.offsetY;
    if (dx != 0 || dy != 0) {
        if (w->dragImage) {
            const IMAGE_CANVAS picture(w->dragImage->image);
            MoveWindowStep(w, static_cast<int>(dx), static_cast<int>(dy), &picture);
        } else {
            MoveWindowStep(w, static_cast<int>(dx), static_cast<int>(dy), nullptr);
        }
    }
    // Tested after the step, so the position carried by the release event still counts. The move
    // goes on while either button is down.
    if (!(e->buttons & kDesktopMouseAnyDown)) {
        EndMove();
        ReleaseCapture();
    }
    return 1;
}

// Same pattern as MoveTracker, but the window has to draw itself anew at each size, so no stored
// picture is used.
int ResizeTracker(INPUT_EVENT* event, void*)
{
    auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
    DesktopWindow* w = gResize.window;
    if (!w) {
        ReleaseCapture();
        return 1;
    }
    // An event at an unchanged point, such as a pure button change, causes no repaint.
    if (e->x != gResize.lastX || e->y != gResize.lastY) {
        gResize.lastX = e->x;
        gResize.lastY = e->y;
        // The visible pieces are copied before resizeTo changes them; afterwards the part of them
        // outside the new bounds is what the window uncovered and the background must fill. The
        // copy is deleted even when resizeTo refuses.
        ScreenRect* before = nullptr;
        w->copyVisibleRects(&before);
        if (w->resizeTo(e->x, e->y, gResize.edges)) {
            RepaintDesktop();
            w->redraw();
            ScreenRect* uncovered = nullptr;
            SplitRectangles(&before, w->bounds(), nullptr, &uncovered);
            PaintDesktopBackground(&uncovered);
            DeleteScreenRects(&uncovered);
        }
        DeleteScreenRects(&before);
    }
    if (!(e->buttons & kDesktopMouseAnyDown)) {
        gResize.window = nullptr;
        ReleaseCapture();
    }
    return 1;
}

// Callers check that neither a move nor a resize is running, since there is one gCapture for both.
// Without a mouse chain nothing is started and the state stays untouched.
void StartResize(DesktopWindow* w, int edges, int x, int y)
{
    MOUSE_SOURCE* chain = GetDesktopMouseChain();
    if (!chain)
        return;
    gResize.window = w;
    gResize.bounds = w->bounds();
    gResize.lastX = x;
    gResize.lastY = y;
    gResize.edges = edges;
    gCapture = new MOUSE_FILTER(&ResizeTracker, chain);
}

void StartMove(DesktopWindow* w, int x, int y)
{
    MOUSE_SOURCE* chain = GetDesktopMouseChain();
    if (!chain)
        return;
    gMove.window = w;
    gMove.bounds = w->bounds();
    // Where the window was gripped, in its own coordinates; MoveTracker keeps this point under the
    // pointer.
    gMove.offsetX = x - w->left;
    gMove.offsetY = y - w->top;
    gCapture = new MOUSE_FILTER(&MoveTracker, chain);
    // An image left from earlier is released before its pointer is overwritten. The new one is
    // drawn once, and each step of the drag copies from it instead of calling the window's drawing
    // code.
    ReleaseDragImage(w->dragImage);
    w->dragImage = MakeDragImage(w->width, w->height);
    if (w->dragImage && w->dragImage->image->data) {
        IMAGE_CANVAS canvas(w->dragImage->image);
        DrawWholeWindow(w, &canvas);
    }
}

// The steps of the window's mouse handling: item events, then control
// events; Stop when a control's handler table went away meanwhile.
enum class Delivery { Passed, Answered, Stopped };

// The events of one control under the point, then its own handling.
Delivery DeliverToControl(Control* c, WINDOW_MOUSE_EVENT* e, int* answer)
{
    // The control's handlers write the answer into this int; it stays 0 when none of them does.
    int pressed = 0;
    if (!c->fire(CONTROL_ASK_PRESSED, &pressed))
        return Delivery::Stopped;
    if (pressed) {
        // A release is "changed" without "down": 0x400 is a left release, while 0x404 is a press
        // and 0x4 a button merely held.
        const bool leftUp = (e->buttons & (kLeftDown | kDesktopMouseLeftChanged)) == kDesktopMouseLeftChanged;
        const bool rightUp = (e->buttons & (kDesktopMouseRightDown | kRightChanged)) == kRightChanged;
        if (leftUp && !c->fire(CONTROL_LEFT_RELEASE, e))
            return Delivery::Stopped;
        if (rightUp && !c->fire(CONTROL_RIGHT_RELEASE, e))
            return Delivery::Stopped;
        // Releasing both buttons in one event still gives a single click. The result is asked only
        // after the click handlers have run, and a nonzero one ends the delivery before
        // handleMouse.
        if (leftUp || rightUp) {
            if (!c->fire(CONTROL_CLICK, e))
                return Delivery::Stopped;
            int result = 0;
            if (!c->fire(CONTROL_ASK_RESULT, &result))
                return Delivery::Stopped;
            if (result) {
                *answer = result;
                return Delivery::Answered;
            }
        }
    } else {
        // The new control hears of the entry before the old one hears of the leave, and the leave
        // event carries the new control as its argument. A pressed control never gets here, so
        // enter and leave wait until it is no longer pressed.
        if (c != gControlUnderMouse) {
            Control* previous = gControlUnderMouse;
            if (!c->fire(CONTROL_MOUSE_ENTER, e))
                return Delivery::Stopped;
            // A handler may have destroyed the previous one: it then forgot
            // itself.
            if (previous && previous == gControlUnderMouse)
                previous->fire(CONTROL_MOUSE_LEAVE, c);
            gControlUnderMouse = c;
            // The event is relative to the window, while the tip code is given desktop
            // coordinates: x 15 in a window with left 200 is passed on as 215.
            const DesktopWindow* in = c->getWindow();
            NoteControlUnderMouse(c, e->x + (in ? in->left : 0), e->y + (in ? in->top : 0));
        }
        if (!c->fire(CONTROL_MOUSE_OVER, e))
            return Delivery::Stopped;
    }
    // The control's own handling comes last, after its handlers had their turn; 0 lets the
    // controls beneath it see the event.
    if (const int r = c->handleMouse(e)) {
        *answer = r;
        return Delivery::Answered;
    }
    return Delivery::Passed;
}

// A divisor of 0 or less becomes 1, which makes the slide a single step over the whole distance.
int SafeDivisor(int divisor)
{
    return divisor < 1 ? 1 : divisor;
}

}  // namespace

// ---- The window's mouse ----------------------------------------------------------------------------

int DesktopWindow::deliverMouse(WINDOW_MOUSE_EVENT* event)
{
    if (!contains(event->x, event->y))
        return 1;
    // The copy is shifted to window coordinates, so the caller's event keeps its desktop
    // coordinates.
    WINDOW_MOUSE_EVENT e(*event);
    e.x -= left;
    e.y -= top;

    if (DesktopItem* first = firstItem) {
        DesktopItem* item = first;
        do {
            // The successor is read before the item runs, because the item's handler may unlink it
            // from the ring.
            DesktopItem* following = item->next;
            const Gr_box& b = item->box;
            // Both edges belong to the box: left 10 and right 19 cover ten columns.
            if (e.x >= b.left && e.x <= b.right && e.y >= b.top && e.y <= b.bottom)
                if (const int r = item->mouseEvent(&e))
                    return r;
            item = following;
        } while (item && item != first);
    }

    bool hit = false;
    if (Control* first = firstControl) {
        // Controls are tried from the last to the first, the reverse of the items. Several
        // overlapping controls may see one event, until one answers or its handler table is gone.
        Control* c = first->previous;  // the last of the ring
        for (;;) {
            // Neighbour and end test are taken before delivery, since a handler may change the
            // ring.
            Control* before = c->previous;
            const bool wasFirst = c == first;
            if (c->isAttached() && c->hits(e.x, e.y)) {
                hit = true;
                int answer = 0;
                switch (DeliverToControl(c, &e, &answer)) {
                case Delivery::Stopped:
                    return 1;
                case Delivery::Answered:
                    return answer;
                case Delivery::Passed:
                    break;
                }
            }
            if (wasFirst || !before)
                break;
            c = before;
        }
    }
    // No control lies under the point, so the last one is told. The global is cleared first, so
    // that handlers run by the leave event already find no control there.
    if (!hit && gControlUnderMouse) {
        Control* gone = gControlUnderMouse;
        gControlUnderMouse = nullptr;
        NoteControlUnderMouse(nullptr, 0, 0);
        gone->fire(CONTROL_MOUSE_LEAVE, nullptr);
    }

    const int b = e.buttons;
    // Either button newly pressed (0x101 right, 0x404 left) raises the window, unless it is in
    // front already. This is reached only when no item or control answered the event.
    if ((b & 0x101) == 0x101 || (b & 0x404) == 0x404) {
        if (GetFrontWindow(layer) != this)
            bringToFront();
    } else if ((b & 0x505) == 0 && layer == 0) {
        // Plain movement over a window of layer 0 brings it back if it hangs over the screen edge,
        // which is also how a window slid away by SlideOffScreen returns.
        SlideOnScreen(this, 10);
    }
    return 1;
}

// ---- The desktop's handler -----------------------------------------------------------------------------

int DesktopMouseDispatch(INPUT_EVENT* event, void*)
{
    auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
    // A press ends the tip of the control under the pointer.
    if (e->buttons & (kRightChanged | kDesktopMouseLeftChanged))
        HideControlTip();
    const int x = e->x;
    const int y = e->y;
    // Layer 0 is searched before layer 1, each from its front window round the ring, and the first
    // living window that contains the point takes the event.
    for (int layer = 0; layer < 2; ++layer) {
        DesktopWindow* head = GetFrontWindow(layer);
        if (!head)
            continue;
        DesktopWindow* w = head;
        do {
            // Read ahead, because the slide below may run code that alters the ring.
            DesktopWindow* following = w->nextInLayer();
            if (w->isAlive() && w->contains(x, y)) {
                gWindowUnderMouse = w;
                gMouseX = x;
                gMouseY = y;
                int edges = 0;
                // The resize edges are tested before the drag area, so where both overlap a press
                // resizes.
                if (w->resizeHit(&edges, x - w->left, y - w->top)) {
                    if (e->buttons & kDesktopMouseAnyDown) {
                        if (!gMove.window && !gResize.window)
                            StartResize(w, edges, x, y);
                        return 1;
                    }
                    // With no button down the event still goes on to the window; only the cursor
                    // changes.
                    ShowResizeCursor(edges);
                } else if (gResizeCursorShown) {
                    RestoreNormalCursor();
                }
                // The window gets the event unless a button is down in its drag area; there the
                // event belongs to the move and the items and controls do not see it.
                if (!(e->buttons & kDesktopMouseAnyDown) || !w->inDragArea(x - w->left, y - w->top)) {
                    gEventLayer = layer;
                    return w->mouseEvent(e);
                }
                if (!gMove.window && !gResize.window)
                    StartMove(w, x, y);
                return 1;
            }
            if (layer == 0 && gAutoHide && w->isAlive() && (w->style & WINDOW_STYLE_AUTO_HIDE))
                SlideOffScreen(w, 10);
            w = following;
        } while (w && w != head);
    }
    RestoreNormalCursor();
    // The pointer is on the plain desktop: the control it left is told.
    if (Control* gone = gControlUnderMouse) {
        gControlUnderMouse = nullptr;
        NoteControlUnderMouse(nullptr, 0, 0);
        gone->fire(CONTROL_MOUSE_LEAVE, nullptr);
    }
    // The mask also covers the left button, so the menu opens only for a right press alone: 0x101
    // passes, 0x105 with the left button held does not.
    if ((e->buttons & 0x505) == (kDesktopMouseRightDown | kRightChanged) && gDesktopMenu)
        gDesktopMenu();
    return 1;
}

// The chain is asked for after InstallMouseHandling has run. Trackers are added to the same chain
// later, which puts them ahead of this filter.
void InstallDesktopMouseHandler()
{
    if (gDesktopFilter)
        return;
    InstallMouseHandling();
    gDesktopFilter = new MOUSE_FILTER(&DesktopMouseDispatch, GetDesktopMouseChain());
}

void SetDesktopMenuHandler(void (*open)())
{
    gDesktopMenu = open;
}

// The lambda reads the pointer when it is called, so a handler set after start-up is seen.
const HookEntry kHookDesktopMenuHandler("DesktopMenuHandler", [] { return gDesktopMenu != nullptr; });

DesktopWindow* GetWindowUnderMouse()
{
    return gWindowUnderMouse;
}

Control* GetControlUnderMouse()
{
    return gControlUnderMouse;
}

// At most one of the two is set, because the dispatcher starts neither while the other runs. Null
// means nothing is being dragged.
DesktopWindow* GetDraggedWindow()
{
    return gMove.window ? gMove.window : gResize.window;
}

void SetDesktopAutoHide(int on)
{
    gAutoHide = on;
}

int GetDesktopAutoHide()
{
    return gAutoHide;
}

// The cursors are read on the first call and then kept, so callers may hold and compare the
// pointers. One diagonal serves all four corners: left with top and right with top give the same
// cursor. No edge gives null.
const MOUSE_CURSOR* GetResizeCursor(int edges)
{
    static const MOUSE_CURSOR horizontal = ReadCursor(ResizeCursorHorizontal, ResizeCursorHorizontal_size);
    static const MOUSE_CURSOR vertical = ReadCursor(ResizeCursorVertical, ResizeCursorVertical_size);
    static const MOUSE_CURSOR diagonal = ReadCursor(ResizeCursorDiagonal, ResizeCursorDiagonal_size);
    const bool across = (edges & (EDGE_LEFT | EDGE_RIGHT)) != 0;
    const bool upDown = (edges & (EDGE_TOP | EDGE_BOTTOM)) != 0;
    if (across && upDown)
        return &diagonal;
    if (across)
        return &horizontal;
    if (upDown)
        return &vertical;
    return nullptr;
}

// ---- Moves and slides -------------------------------------------------------------------------------------

void MoveWindowStep(DesktopWindow* w, int dx, int dy, const IMAGE_CANVAS* picture)
{
    ScreenRect* before = nullptr;
    w->copyVisibleRects(&before);
    w->moveBy(dx, dy);
    // The step paints all that the move changes.
    const unsigned long damage = DesktopDamageCount();
    RepaintDesktop();
    // A picture of another size, say after the window was resized, is not used; the window then
    // redraws itself.
    if (picture && picture->width == w->width && picture->height == w->height) {
        DesktopLock hold;
        if (ScreenRect* first = w->visible) {
            const ScreenRect* r = first;
            do {
                // The offset turns desktop into picture coordinates: with the window at left 100,
                // a piece starting at 140 is copied from column 40.
                r->copyFrom(*picture, r->left - w->left, r->top - w->top);
                r = r->next;
            } while (r != first);
        }
    } else {
        w->redraw();
    }
    ScreenRect* uncovered = nullptr;
    SplitRectangles(&before, w->bounds(), nullptr, &uncovered);
    PaintDesktopBackground(&uncovered);
    DeleteScreenRects(&uncovered);
    DeleteScreenRects(&before);
    DropDesktopDamageFrom(damage);
}

void MoveWindowBy(DesktopWindow* w, int dx, int dy)
{
    if (!w)
        return;
    // Without memory for the picture the move still happens, by a redraw of the window.
    GRAY_IMAGE image(w->width, w->height);
    if (!image.data) {
        MoveWindowStep(w, dx, dy, nullptr);
        return;
    }
    IMAGE_CANVAS picture(&image);
    DrawWholeWindow(w, &picture);
    MoveWindowStep(w, dx, dy, &picture);
}

// Each axis advances by its own step until its rest is used up: dx 25, dy -5 with steps of 10
// gives (10, -5), (10, 0), (5, 0). The window is drawn once and all steps reuse that picture.
void SlideWindow(DesktopWindow* w, int dx, int dy, int stepX, int stepY)
{
    if (!w || (dx == 0 && dy == 0))
        return;
    GRAY_IMAGE image(w->width, w->height);
    std::optional<IMAGE_CANVAS> canvas;
    if (image.data) {
        canvas.emplace(&image);
        DrawWholeWindow(w, &*canvas);
    }
    const IMAGE_CANVAS* picture = canvas ? &*canvas : nullptr;
    // A step of 0 would never arrive.
    const int64_t sx = std::max<int64_t>(std::llabs(stepX), 1);
    const int64_t sy = std::max<int64_t>(std::llabs(stepY), 1);
    int64_t leftX = dx;
    int64_t leftY = dy;
    while (leftX != 0 || leftY != 0) {
        // The minimum cuts the last step to the rest, so the window lands exactly on the target;
        // an axis with no rest moves by 0.
        const int64_t mx = leftX > 0 ? std::min(leftX, sx) : -std::min(-leftX, sx);
        const int64_t my = leftY > 0 ? std::min(leftY, sy) : -std::min(-leftY, sy);
        MoveWindowStep(w, static_cast<int>(mx), static_cast<int>(my), picture);
        leftX -= mx;
        leftY -= my;
    }
}

// On a screen from 0 to 799, a window from 750 to 849 overshoots by 50 and gets dx -50; one from
// -30 to 69 gets +30. With divisor 10 the first moves in ten steps of 5.
void SlideOnScreen(DesktopWindow* w, int divisor)
{
    if (!w)
        return;
    const Gr_box s = GetScreenBox();
    // One axis: the overshoot past the far edge, or the move back over the
    // near edge, or the smaller of the two; towards the near side when
    // the far edge is passed.
    auto axis = [](int64_t low, int64_t high, int64_t screenLow, int64_t screenHigh) -> int64_t {
        const int64_t over = high > screenHigh ? high - screenHigh : 0;
        int64_t distance = over;
        if (low < screenLow)
            distance = over > 0 ? std::min(over, screenLow - low) : screenLow - low;
        return over > 0 ? -distance : distance;
    };
    const int64_t dx = axis(w->left, w->right, s.left, s.right);
    const int64_t dy = axis(w->top, w->bottom, s.top, s.bottom);
    if (dx == 0 && dy == 0)
        return;
    // The longer axis sets the step for both, so the shorter one arrives earlier.
    const int64_t step = std::max<int64_t>(std::max(std::llabs(dx), std::llabs(dy)) / SafeDivisor(divisor), 1);
    SlideWindow(w, static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(step), static_cast<int>(step));
}

// Leaves by the nearest edge. On a screen 0 to 799 by 0 to 599, a window with left 700, right 780,
// top 100 and bottom 300 has 99 to go right, 780 left, 499 down and 300 up, so it moves right by
// 99 in steps of 9.
void SlideOffScreen(DesktopWindow* w, int divisor)
{
    if (!w)
        return;
    const Gr_box s = GetScreenBox();
    // The distance ends with the window's edge on the screen's border line, not beyond it. A later
    // call then measures 0 and returns, so repeated calls do not push it further.
    const int64_t toRight = int64_t{s.right} - w->left;
    const int64_t toLeft = int64_t{w->right} - s.left;
    const int64_t toBottom = int64_t{s.bottom} - w->top;
    const int64_t toTop = int64_t{w->bottom} - s.top;
    const int64_t across = std::min(toRight, toLeft);
    const int64_t upDown = std::min(toBottom, toTop);
    if (across <= 0 || upDown <= 0)
        return;
    const int64_t distance = std::min(across, upDown);
    const int step = static_cast<int>(std::max<int64_t>(distance / SafeDivisor(divisor), 1));
    if (across <= upDown)
        SlideWindow(w, static_cast<int>(toRight <= toLeft ? across : -across), 0, step, step);
    else
        SlideWindow(w, 0, static_cast<int>(toBottom <= toTop ? upDown : -upDown), step, step);
}

// ---- What windows and controls leave behind ------------------------------------------------------------

static void ForgetMouseWindow(DesktopWindow* window)
{
    if (gWindowUnderMouse == window)
        gWindowUnderMouse = nullptr;
    if (gMove.window == window)
        EndMove();
    if (gResize.window == window)
        gResize.window = nullptr;
}

static void ForgetMouseControl(Control* control)
{
    if (gControlUnderMouse == control) {
        gControlUnderMouse = nullptr;
        // The tip belongs to the control that goes away, so it must not stay on screen.
        HideControlTip();
    }
}

// Capture first, so no tracker can run on the state cleared after it. The desktop filter and the
// menu handler stay in place.
static void ResetMouseState()
{
    ReleaseCapture();
    EndMove();
    gResize.window = nullptr;
    gWindowUnderMouse = nullptr;
    gControlUnderMouse = nullptr;
    HideControlTip();
    gAutoHide = 0;
    gResizeCursorShown = false;
}

namespace {

const DesktopMouseHooks kDesktopMouseHooks = {
    [](DesktopWindow* window, WINDOW_MOUSE_EVENT* event) { return window->deliverMouse(event); },
    &ForgetMouseWindow,
    &ForgetMouseControl,
    &ResetMouseState,
};

// Registers the hooks during static initialisation and takes them out at exit, so no call goes
// through the table once this object is destroyed.
struct DesktopMouseInstaller {
    DesktopMouseInstaller() { SetDesktopMouseHooks(&kDesktopMouseHooks); }
    ~DesktopMouseInstaller() { SetDesktopMouseHooks(nullptr); }
} gDesktopMouseInstaller;

}  // namespace
