/*
 * Runs the mouse side of dragging. The capture hook puts a filter on the desktop mouse chain that
 * offers each event to the control under the pointer and finishes the drag once no button is down.
 * A second, independent filter swallows events until the buttons are released. The drag cursors
 * are drawn in code, once, on first use.
 */
#include "ui/DragMouse.h"

#include "mainlib/BusyCursor.h"
#include "Photo/DragAction.h"
#include "Photo/ObjectDrag.h"
#include "mainlib/Desktop.h"
#include "ui/MouseInput.h"
#include "mainlib/ScreenOutput.h"

namespace {

MOUSE_FILTER* gDragFilter = nullptr;
MOUSE_FILTER* gSwallow = nullptr;
// The cursor shown when the drag began, put back when it ends.
const MOUSE_CURSOR* gCursorBeforeDrag = nullptr;

int DragFilter(INPUT_EVENT* event, void*)
{
    auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
    // The drop is offered before the drag is finished, so the control gets the releasing event
    // while the drag still exists.
    OfferDrop(e);
    if (!(e->buttons & MOUSE_ANY_DOWN))
        FinishDrag();
    return 1;
}

void DragCapture(int start)
{
    // A repeated start keeps the filter already in place but records the cursor anew.
    if (start) {
        if (!gDragFilter && GetDesktopMouseChain())
            gDragFilter = new MOUSE_FILTER(&DragFilter, GetDesktopMouseChain());
        gCursorBeforeDrag = GetMouseCursor();
        if (IsDragAction(GetDraggedObject()))
            SetMouseCursor(GetDragActionCursor());
        return;
    }
    MOUSE_FILTER* filter = gDragFilter;
    gDragFilter = nullptr;
    delete filter;
    const MOUSE_CURSOR* before = gCursorBeforeDrag;
    gCursorBeforeDrag = nullptr;
    SetMouseCursor(before);
    RefreshBusyCursor();
}

int SwallowFilter(INPUT_EVENT* event, void*)
{
    if (!(static_cast<WINDOW_MOUSE_EVENT*>(event)->buttons & MOUSE_ANY_DOWN)) {
        // The global is cleared before the delete, so IsSwallowingMouse already answers false
        // while the filter goes.
        MOUSE_FILTER* filter = gSwallow;
        gSwallow = nullptr;
        delete filter;
    }
    return 1;
}

// An arrow from the hot spot (0, 0) and boxes below right of it.
MOUSE_CURSOR MakeDropCursor(int boxes)
{
    // The mask fills the first 32 * 32 bytes and the image the next, one byte a pixel; pixels not
    // drawn stay 0 in both.
    MOUSE_CURSOR c{};
    unsigned char* mask = c.planes;
    unsigned char* image = c.planes + 32 * 32;
    auto put = [&](int x, int y, bool white) {
        mask[y * 32 + x] = 0xFF;
        image[y * 32 + x] = white ? 0xFF : 0x00;
    };
    // Row 4 reaches x = 3, white at 0 and 3 and black between; row 11 is white from 0 to 6.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x <= y / 2 + 1 && x < 8; ++x)
            put(x, y, x == 0 || x == y / 2 + 1 || y == 11);
    // The second box starts at (11, 13) and its black inside covers part of the first.
    for (int b = 0; b < boxes; ++b) {
        const int x0 = 8 + 3 * b;
        const int y0 = 10 + 3 * b;
        for (int y = y0; y < y0 + 8; ++y)
            for (int x = x0; x < x0 + 10; ++x)
                put(x, y, y == y0 || y == y0 + 7 || x == x0 || x == x0 + 9);
    }
    return c;
}

// The arrow with a plus sign below right of it.
MOUSE_CURSOR MakeDragActionCursor()
{
    MOUSE_CURSOR c = MakeDropCursor(0);
    unsigned char* mask = c.planes;
    unsigned char* image = c.planes + 32 * 32;
    for (int y = 10; y < 21; ++y)
        for (int x = 8; x < 19; ++x) {
            const bool bar = (y >= 14 && y <= 16) || (x >= 12 && x <= 14);
            if (!bar)
                continue;
            mask[y * 32 + x] = 0xFF;
            const bool inner = y == 15 || x == 13;
            image[y * 32 + x] = inner ? 0xFF : 0x00;
        }
    return c;
}
}  // namespace

const MOUSE_CURSOR* GetDragActionCursor()
{
    static const MOUSE_CURSOR cursor = MakeDragActionCursor();
    return &cursor;
}

const MOUSE_CURSOR* GetDropCursor(int several)
{
    static const MOUSE_CURSOR one = MakeDropCursor(1);
    static const MOUSE_CURSOR two = MakeDropCursor(2);
    return several ? &two : &one;
}

void InstallDragCapture()
{
    SetDragCaptureHook(&DragCapture);
}

Control* ControlAtScreenPoint(int x, int y, DesktopWindow** out)
{
    struct Point {
        int x, y;
    } point{x, y};
    DesktopWindow* w = FindDesktopWindow(
        [](DesktopWindow* window, void* data) {
            const auto* p = static_cast<const Point*>(data);
            return window->isAlive() && window->contains(p->x, p->y);
        },
        &point);
    // Written even when no control is hit; null means that no window lies there.
    if (out)
        *out = w;
    Control* first = w ? w->getFirstControl() : nullptr;
    if (!first)
        return nullptr;
    // Walking back from the last control lets the later one win where two overlap.
    Control* c = first->previous;  // the last of the ring
    for (;;) {
        if (c->isAttached() && c->hits(x - w->left, y - w->top))
            return c;
        if (c == first || !c->previous)
            return nullptr;
        c = c->previous;
    }
}

int OfferDrop(const WINDOW_MOUSE_EVENT* event)
{
    DesktopWindow* window = nullptr;
    Control* control = ControlAtScreenPoint(event->x, event->y, &window);
    if (!control)
        return 0;
    // The control gets a copy in window coordinates; the caller's event keeps its screen
    // coordinates.
    WINDOW_MOUSE_EVENT e(*event);
    e.x -= window->left;
    e.y -= window->top;
    return control->onDrop(&e);
}

void SwallowMouseUntilRelease()
{
    if (!gSwallow && GetDesktopMouseChain())
        gSwallow = new MOUSE_FILTER(&SwallowFilter, GetDesktopMouseChain());
}

bool IsSwallowingMouse()
{
    return gSwallow != nullptr;
}
