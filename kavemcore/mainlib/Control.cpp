// Controls of desktop windows: the ring, boxes and anchors, drawing into
// the window's picture and onto the screen, and the event handler table.

#include "mainlib/Desktop.h"

#include "mainlib/GrayImage.h"
#include "mainlib/DesktopInternal.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/ScreenRect.h"
#include "mainlib/MouseChain.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

struct HandlerRecord {
    int event;
    CONTROL_EVENT_HANDLER handler;
    void* data;
    void* extra;
    CONTROL_HANDLER_RELEASE release;
};

// Set on the stack by each delivery; the table clears every guard of the
// deliveries under way (nested ones included) when it goes.
struct FiringGuard {
    bool alive;
    FiringGuard* outer;
};

constexpr int kAltHeld = 0x30;
// How far inside an edge the pointer still grabs that edge.
constexpr int kEdgeGrab = 2;

Gr_box Shifted(const Gr_box& b, int dx, int dy)
{
    return Gr_box{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
}

}  // namespace

// The handlers in the order they were added, every event's in one list:
// a control has a few, and the first ones live in the table itself.
struct CONTROL_EVENT_TABLE {
    static constexpr std::size_t kInline = 4;
    HandlerRecord first[kInline];
    std::vector<HandlerRecord> more;
    std::size_t count = 0;
    FiringGuard* guard = nullptr;

    const HandlerRecord& at(std::size_t i) const { return i < kInline ? first[i] : more[i - kInline]; }
    void add(const HandlerRecord& record)
    {
        if (count < kInline)
            first[count] = record;
        else
            more.push_back(record);
        ++count;
    }
};

// ---- The control ----------------------------------------------------------------------------------------

Control::Control(DesktopWindow* owner, int x, int y, int w, int h)
    : box{x, y, x + w - 1, y + h - 1},
      previous(nullptr),
      next(nullptr),
      window(owner),
      anchor(0),
      clip(nullptr),
      events(nullptr)
{
}

Control::~Control()
{
    ForgetDesktopControl(this);
    Control::detach();
    delete clip;
    clip = nullptr;
    destroyEventTable();
}

int Control::onMouse(WINDOW_MOUSE_EVENT*)
{
    return 0;
}

int Control::onDrop(WINDOW_MOUSE_EVENT*)
{
    return 0;
}

void Control::draw(IMAGE_CANVAS*) {}

int Control::showContextMenu(void*)
{
    return 0;
}

void Control::attach()
{
    if (next || !window)
        return;
    Control* first = window->firstControl;
    if (!first) {
        previous = this;
        next = this;
        window->firstControl = this;
        return;
    }
    // Before the first control: at the end of the ring.
    next = first;
    previous = first->previous;
    previous->next = this;
    first->previous = this;
}

void Control::detach()
{
    if (!next)
        return;
    if (next == this) {
        if (window)
            window->firstControl = nullptr;
    } else {
        previous->next = next;
        next->previous = previous;
        if (window && window->firstControl == this)
            window->firstControl = next;
    }
    next = nullptr;
    previous = nullptr;
}

void Control::setBounds(int x, int y, int w, int h)
{
    box = Gr_box{x, y, x + w - 1, y + h - 1};
}

void Control::setAnchor(int flags)
{
    anchor = flags ? (flags | ANCHOR_ON) : 0;
}

void Control::setClipBox(int on, int l, int t, int r, int b)
{
    if (!on) {
        delete clip;
        clip = nullptr;
        return;
    }
    if (!clip)
        clip = new Gr_box;
    *clip = Gr_box{l, t, r, b};
}

int Control::getBox(int* l, int* t, int* r, int* b) const
{
    const Gr_box& shown = clip ? *clip : box;
    *l = shown.left;
    *t = shown.top;
    *r = shown.right;
    *b = shown.bottom;
    return isAttached() ? 1 : 0;
}

bool Control::hits(int x, int y) const
{
    const Gr_box& b = clip ? *clip : box;
    return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
}

// ---- Drawing -------------------------------------------------------------------------------------------

void Control::paintInto(IMAGE_CANVAS* canvas)
{
    if (width() <= 0 || height() <= 0)
        return;
    const Gr_box area{0, 0, canvas->width - 1, canvas->height - 1};
    if (!clip && BoxInside(box, area)) {
        IMAGE_CANVAS part(*canvas, box.left, box.top, box.right, box.bottom);
        draw(&part);
        return;
    }
    // Drawn whole off the screen over what the canvas holds there; the part
    // that shows is copied.
    Gr_box shown = clip ? *clip : box;
    if (!BoxesMeet(shown, box))
        return;
    shown = BoxIntersection(shown, box);
    if (!BoxesMeet(shown, area))
        return;
    shown = BoxIntersection(shown, area);
    GRAY_IMAGE picture(width(), height());
    if (!picture.data)
        return;
    IMAGE_CANVAS own(&picture);
    own.fill(DESKTOP_WINDOW_COLOUR);
    if (BoxesMeet(box, area)) {
        const Gr_box under = BoxIntersection(box, area);
        own.copyRect(under.left - box.left, under.top - box.top, *canvas, under.left, under.top,
                     under.right - under.left + 1, under.bottom - under.top + 1);
    }
    draw(&own);
    canvas->copyRect(shown.left, shown.top, own, shown.left - box.left, shown.top - box.top,
                     shown.right - shown.left + 1, shown.bottom - shown.top + 1);
}

void Control::redrawOnScreen(ScreenRect* const* list)
{
    if (!window || !list || width() <= 0 || height() <= 0)
        return;
    Gr_box shown = clip ? *clip : box;
    if (!BoxesMeet(shown, box))
        return;
    shown = Shifted(BoxIntersection(shown, box), window->left, window->top);
    ScreenRect* pieces = nullptr;
    SplitRectangles(list, shown, &pieces, nullptr);
    // The window paints the pieces: its background and every control there
    // lie under and over this one as in the whole window.
    if (pieces)
        window->paintRegion(&pieces);
    DeleteScreenRects(&pieces);
}

void Control::redraw()
{
    if (!isAttached() || !window)
        return;
    if (DRAG_IMAGE* drag = window->dragImage) {
        if (drag->image && drag->image->data) {
            IMAGE_CANVAS canvas(drag->image);
            paintInto(&canvas);
        }
        return;
    }
    // Before the screen is up windows draw nothing: nor does the control.
    if (GetScreenWidth() <= 0 || GetScreenHeight() <= 0)
        return;
    DesktopLock hold;
    redrawOnScreen(window->visibleRects());
}

void Control::updatePart(const IMAGE_CANVAS& picture, int x1, int y1, int x2, int y2, ScreenRect* const* list)
{
    if (!window)
        return;
    // The part lies in the control and in the picture.
    const Gr_box own{0, 0, std::min(width(), picture.width) - 1, std::min(height(), picture.height) - 1};
    const Gr_box asked{x1, y1, x2, y2};
    if (!BoxesMeet(asked, own))
        return;
    const Gr_box part = BoxIntersection(asked, own);
    if (DRAG_IMAGE* drag = window->dragImage) {
        if (!drag->image || !drag->image->data)
            return;
        IMAGE_CANVAS canvas(drag->image);
        const Gr_box area{0, 0, canvas.width - 1, canvas.height - 1};
        const Gr_box target = Shifted(part, box.left, box.top);
        if (!BoxesMeet(target, area))
            return;
        const Gr_box t = BoxIntersection(target, area);
        canvas.copyRect(t.left, t.top, picture, t.left - box.left, t.top - box.top, t.right - t.left + 1,
                        t.bottom - t.top + 1);
        return;
    }
    const int x0 = window->left + box.left;
    const int y0 = window->top + box.top;
    DesktopLock hold;
    ScreenRect* pieces = nullptr;
    SplitRectangles(list ? list : window->visibleRects(), Shifted(part, x0, y0), &pieces, nullptr);
    if (ScreenRect* first = pieces) {
        const ScreenRect* r = first;
        do {
            r->copyFrom(picture, r->left - x0, r->top - y0);
            r = r->next;
        } while (r != first);
    }
    DeleteScreenRects(&pieces);
}

// ---- The mouse ------------------------------------------------------------------------------------------

int Control::handleMouse(WINDOW_MOUSE_EVENT* event)
{
    if (!window || (event->keyFlags & kAltHeld) != kAltHeld)
        return onMouse(event);
    // Edited in place: to the end of the ring, drawn last.
    detach();
    attach();
    const Gr_box old = box;
    const int x = event->x;
    const int y = event->y;
    const bool onLeft = x - box.left <= kEdgeGrab;
    const bool onRight = box.right - x <= kEdgeGrab;
    const bool onTop = y - box.top <= kEdgeGrab;
    const bool onBottom = box.bottom - y <= kEdgeGrab;
    Gr_box moved = box;
    if (!onLeft && !onRight && !onTop && !onBottom) {
        moved = Shifted(box, event->dx, event->dy);
    } else {
        if (onLeft)
            moved.left += event->dx;
        else if (onRight)
            moved.right += event->dx;
        if (onTop)
            moved.top += event->dy;
        else if (onBottom)
            moved.bottom += event->dy;
    }
    if (event->dx != 0 || event->dy != 0) {
        setBox(moved);
        const Gr_box now = box;
        ScreenRect* area = nullptr;
        new ScreenRect(&area, window->left + std::min(old.left, now.left), window->top + std::min(old.top, now.top),
                       window->left + std::max(old.right, now.right), window->top + std::max(old.bottom, now.bottom));
        window->paintRegion(&area);
        DeleteScreenRects(&area);
    }
    return 1;
}

// ---- Events -------------------------------------------------------------------------------------------

void Control::addEventHandler(int event, CONTROL_EVENT_HANDLER handler, void* data, void* extra,
                              CONTROL_HANDLER_RELEASE release)
{
    if (!events)
        events = new CONTROL_EVENT_TABLE;
    events->add(HandlerRecord{event, handler, data, extra, release});
}

int Control::fire(int event, void* parameter)
{
    CONTROL_EVENT_TABLE* table = events;
    if (!table)
        return 1;
    // Handlers added meanwhile wait for the next delivery.
    const std::size_t count = table->count;
    FiringGuard guard{true, table->guard};
    table->guard = &guard;
    for (std::size_t i = 0; i < count; ++i) {
        const HandlerRecord h = table->at(i);
        if (h.event != event)
            continue;
        if (h.handler)
            h.handler(event, parameter, h.data, h.extra);
        if (!guard.alive)
            return 0;  // the table, maybe the control, is gone
    }
    table->guard = guard.outer;
    return 1;
}

int Control::forEachHandler(int event, CONTROL_HANDLER_VISITOR visitor, void* user)
{
    CONTROL_EVENT_TABLE* table = events;
    if (!table)
        return 0;
    const std::size_t count = table->count;
    if (!visitor) {
        int handlers = 0;
        for (std::size_t i = 0; i < count; ++i)
            handlers += table->at(i).event == event ? 1 : 0;
        return handlers;
    }
    FiringGuard guard{true, table->guard};
    table->guard = &guard;
    int visited = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const HandlerRecord h = table->at(i);
        if (h.event != event)
            continue;
        ++visited;
        const int stop = visitor(h.handler, event, h.data, h.extra, user);
        if (!guard.alive)
            return visited;
        if (stop)
            break;
    }
    table->guard = guard.outer;
    return visited;
}

void Control::destroyEventTable()
{
    CONTROL_EVENT_TABLE* table = events;
    if (!table)
        return;
    events = nullptr;
    for (FiringGuard* g = table->guard; g; g = g->outer)
        g->alive = false;
    for (std::size_t i = 0; i < table->count; ++i)
        if (const HandlerRecord& h = table->at(i); h.release)
            h.release(h.extra);
    delete table;
}

int CallControlHandler(CONTROL_EVENT_HANDLER handler, int event, void* data, void* extra, void* user)
{
    return handler ? handler(event, user, data, extra) : 0;
}

void DeleteWindowControls(DesktopWindow* window)
{
    if (!window)
        return;
    while (Control* c = window->firstControl) {
        c->detach();
        delete c;
    }
}
