#include "ui/toolkit/HotArea.h"

#include "mainlib/GrayImage.h"
#include "mainlib/ScreenRect.h"
#include "ui/toolkit/DragMouse.h"
#include "ui/toolkit/MouseInput.h"

#include <algorithm>

namespace {

// The click being tracked: the area, the press time and the box, on the
// screen, that the release and the second press must hit.
struct HotAreaClickState {
    CLICK_AREA* area = nullptr;
    int pressTime = 0;
    Gr_box accept{0, 0, -1, -1};
    MOUSE_FILTER* hook = nullptr;
};
HotAreaClickState gHotAreaClick;

bool Accepts(const WINDOW_MOUSE_EVENT* e)
{
    return e->x >= gHotAreaClick.accept.left && e->x <= gHotAreaClick.accept.right && e->y >= gHotAreaClick.accept.top &&
           e->y <= gHotAreaClick.accept.bottom;
}

void DropHook()
{
    MOUSE_FILTER* hook = gHotAreaClick.hook;
    gHotAreaClick.hook = nullptr;
    delete hook;
}

void EndClick()
{
    CLICK_AREA* area = gHotAreaClick.area;
    gHotAreaClick.area = nullptr;
    if (area) {
        area->state &= ~CLICK_AREA_PRESSED;
        area->redraw();
    }
}

int SecondPressHook(INPUT_EVENT* event, void*)
{
    auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
    const bool inTime = e->time - gHotAreaClick.pressTime < CLICK_AREA_DOUBLE_TICKS;
    const bool inside = Accepts(e);
    if (!(e->buttons & MOUSE_ANY_DOWN) && inTime && inside)
        return 1;
    DropHook();
    SwallowMouseUntilRelease();
    CLICK_AREA* area = gHotAreaClick.area;
    const CLICK_AREA_CALLBACK callback = area ? area->doubleClickCallback : nullptr;
    void* const user = area ? area->user : nullptr;
    EndClick();
    if (inTime && inside && callback)
        callback(user);
    return 1;
}

int ReleaseHook(INPUT_EVENT* event, void*)
{
    auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
    if (!(e->buttons & (MOUSE_RIGHT_CHANGED | MOUSE_LEFT_CHANGED)))
        return 1;
    DropHook();
    CLICK_AREA* area = gHotAreaClick.area;
    if (area && area->clickCallback && Accepts(e)) {
        const CLICK_AREA_CALLBACK callback = area->clickCallback;
        void* const user = area->user;
        EndClick();
        callback(user);
        return 1;
    }
    if (Accepts(e) && e->time - gHotAreaClick.pressTime < CLICK_AREA_DOUBLE_TICKS)
        gHotAreaClick.hook = new MOUSE_FILTER(&SecondPressHook, GetDesktopMouseChain());
    else
        EndClick();
    return 1;
}

}  // namespace

HOT_AREA::HOT_AREA(DesktopWindow* owner, int l, int t, int r, int b) : DesktopItem(l, t, r, b)
{
    if (owner)
        owner->addItem(this);
}

HOT_AREA::~HOT_AREA()
{
    if (window)
        window->removeItem(this);
}

void HOT_AREA::draw(IMAGE_CANVAS* canvas)
{
    if (!canvas || box.right < box.left || box.bottom < box.top)
        return;
    IMAGE_CANVAS own(*canvas, box.left, box.top, box.right, box.bottom);
    drawArea(&own);
}

void HOT_AREA::drawArea(IMAGE_CANVAS*) {}

void HOT_AREA::redraw()
{
    if (!window || window->dragImage || !window->isOnDesktop())
        return;
    DesktopLock hold;
    ScreenRect* const* visible = window->visibleRects();
    if (!visible || !*visible)
        return;
    const Gr_box onScreen{window->left + box.left, window->top + box.top, window->left + box.right,
                          window->top + box.bottom};
    ScreenRect* pieces = nullptr;
    SplitRectangles(visible, onScreen, &pieces, nullptr);
    if (pieces)
        window->paintRegion(&pieces);
    DeleteScreenRects(&pieces);
}

CLICK_AREA::CLICK_AREA(DesktopWindow* owner, const uint8_t* frames, int x, int y, int w, int h,
                       CLICK_AREA_CALLBACK onPress, CLICK_AREA_CALLBACK onDoubleClick, void* data)
    : HOT_AREA(owner, x, y, x + w - 1, y + h - 1),
      picture(frames),
      pressCallback(onPress),
      doubleClickCallback(onDoubleClick),
      state(0),
      user(data)
{
}

CLICK_AREA::~CLICK_AREA()
{
    if (gHotAreaClick.area == this) {
        gHotAreaClick.area = nullptr;
        DropHook();
    }
}

int CLICK_AREA::mouseEvent(WINDOW_MOUSE_EVENT* e)
{
    if (state == CLICK_AREA_PRESSED || !(e->buttons & MOUSE_ANY_DOWN) || !GetDesktopMouseChain())
        return 1;
    // A click still tracked on another area ends first.
    if (gHotAreaClick.area && gHotAreaClick.area != this) {
        DropHook();
        EndClick();
    }
    state |= CLICK_AREA_PRESSED;
    redraw();
    // The event's point is relative to the window; the box is kept on the
    // screen.
    const int ox = window ? window->left : 0;
    const int oy = window ? window->top : 0;
    gHotAreaClick.accept = Gr_box{std::max(box.left, e->x - CLICK_AREA_SLACK) + ox,
                           std::max(box.top, e->y - CLICK_AREA_SLACK) + oy,
                           std::min(e->x + CLICK_AREA_SLACK, box.right) + ox,
                           std::min(e->y + CLICK_AREA_SLACK, box.bottom) + oy};
    gHotAreaClick.area = this;
    gHotAreaClick.pressTime = e->time;
    DropHook();
    gHotAreaClick.hook = new MOUSE_FILTER(&ReleaseHook, GetDesktopMouseChain());
    if (pressCallback)
        pressCallback(user);
    return 1;
}

void CLICK_AREA::drawArea(IMAGE_CANVAS* canvas)
{
    if (!picture)
        return;
    const int w = box.right - box.left + 1;
    const int h = box.bottom - box.top + 1;
    const uint8_t* frame = picture + static_cast<size_t>(state) * static_cast<size_t>(w) * static_cast<size_t>(h);
    canvas->putBlock(0, 0, frame, w, h);
}

TEXT_AREA::TEXT_AREA(DesktopWindow* owner, int l, int t, int r, int b, const char* shown, const FontMetrics* f,
                     int colour, int back)
    : HOT_AREA(owner, l, t, r, b),
      font(f),
      textColour(static_cast<uint8_t>(colour)),
      background(static_cast<uint8_t>(back)),
      text(shown)
{
}

int TEXT_AREA::mouseEvent(WINDOW_MOUSE_EVENT*)
{
    return 0;
}

void TEXT_AREA::drawArea(IMAGE_CANVAS* canvas)
{
    canvas->setColor(background, CANVAS_SET);
    canvas->fillRect(0, 0, canvas->width - 1, canvas->height - 1);
    if (text && font)
        canvas->text(2, 0, text, font, textColour);
}

CLICK_AREA* GetTrackedClickArea()
{
    return gHotAreaClick.area;
}
