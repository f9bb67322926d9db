/*
 * Connects object drags to the desktop's mouse input and windows. InstallDragCapture registers the
 * hooks: one puts a mouse filter and a cursor in place for the time of a drag, the others deliver
 * a drag to the control under the pointer and count selected list entries. ControlAtScreenPoint
 * does the hit test for deliveries, including those made by OfferDrop. A separate filter swallows
 * mouse input until no button is down.
 */
#include "ui/toolkit/DragMouse.h"

#include "mainlib/BusyCursor.h"
#include "Photo/DragAction.h"
#include "Photo/ObjectDrag.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/MouseInput.h"
#include "mainlib/ScreenOutput.h"

namespace {

MOUSE_FILTER* gDragFilter = nullptr;
MOUSE_FILTER* gSwallow = nullptr;
// The cursor shown when the drag began, put back when it ends.
const MOUSE_CURSOR* gCursorBeforeDrag = nullptr;

int DeliverDragToDesktop(DRAG_EVENT* event, int* onWindow)
{
    DesktopWindow* window = nullptr;
    // The window is reported even when no control is hit, so the caller can tell an empty spot on
    // a window from the bare desktop.
    Control* control = ControlAtScreenPoint(event->x, event->y, &window);
    *onWindow = window ? 1 : 0;
    if (!control)
        return 0;
    // The shift to window coordinates is made on a copy; the caller's event keeps its screen
    // point.
    DRAG_EVENT e(*event);
    e.x -= window->left;
    e.y -= window->top;
    return control->onDrop(&e);
}

int SelectedDragCount(OBJECT* object)
{
    // -1 means not a list, while 0 means a list with nothing selected.
    if (object->getType() != LIST_MODEL_TYPE)
        return -1;
    auto* model = dynamic_cast<LIST_MODEL*>(object);
    if (!model)
        return -1;
    int n = 0;
    for (LIST_NODE* node = model->firstSelected(); node; node = model->nextSelected(node))
        ++n;
    return n;
}

const DRAG_DESKTOP kDragMouseDesktop{&DeliverDragToDesktop, &SelectedDragCount};

void DragCapture(int start)
{
    if (start) {
        if (!gDragFilter && GetDesktopMouseChain())
            gDragFilter = new MOUSE_FILTER(&DragInputHook, GetDesktopMouseChain());
        // Saved before the drag action cursor replaces it.
        gCursorBeforeDrag = GetMouseCursor();
        if (IsDragAction(GetDraggedObject()))
            SetMouseCursor(GetDragActionCursor());
        return;
    }
    MOUSE_FILTER* filter = gDragFilter;
    // The global is cleared before the delete, so it does not point to a filter being destroyed.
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
        MOUSE_FILTER* filter = gSwallow;
        gSwallow = nullptr;
        delete filter;
    }
    // The event that ends the swallowing returns 1 as well, like those before it.
    return 1;
}

}  // namespace

const MOUSE_CURSOR* GetDragActionCursor()
{
    return GetCursorShape(CURSOR_SHAPE_DRAG_ACTION);
}

const MOUSE_CURSOR* GetDropCursor(int several)
{
    return GetCursorShape(several ? CURSOR_SHAPE_SEVERAL_OBJECTS : CURSOR_SHAPE_ONE_OBJECT);
}

void InstallDragCapture()
{
    SetDragCaptureHook(&DragCapture);
    SetDragDesktopHooks(&kDragMouseDesktop);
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
    if (out)
        *out = w;
    Control* first = w ? w->getFirstControl() : nullptr;
    if (!first)
        return nullptr;
    // The search runs backwards, so where controls overlap the later one wins: a ring of A, B, C
    // is tested as C, B, A. It ends after the first control or at a missing link.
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
    DRAG_EVENT e(*event, GetDraggedObject());
    int onWindow = 0;
    return DeliverDragToDesktop(&e, &onWindow);
}

void SwallowMouseUntilRelease()
{
    // A second call while the filter is active keeps the existing one.
    if (!gSwallow && GetDesktopMouseChain())
        gSwallow = new MOUSE_FILTER(&SwallowFilter, GetDesktopMouseChain());
}

bool IsSwallowingMouse()
{
    return gSwallow != nullptr;
}
