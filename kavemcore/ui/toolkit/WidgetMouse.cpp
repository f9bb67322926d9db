// The mouse protocol of the widgets: press, capture, click on release.

#include "report/Sounds.h"
#include "ui/toolkit/Buttons.h"
#include "glue_vc/Clock.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MouseInput.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/Task.h"
#include "ui/toolkit/Widgets.h"

#include <cstdint>

namespace {

constexpr int kRightDown = 0x1;
constexpr int kLeftChanged = 0x400;
constexpr int kAnyDown = 0x5;  // right or left
constexpr int kButtonPressed = 268;
constexpr int kButtonReleased = 271;

// The one press of the whole GUI (main thread only).
struct ClickState {
    WIDGET* pressed = nullptr;
    MOUSE_FILTER* filter = nullptr;
    Gr_box capture{0, 0, -1, -1};
    WIDGET* lastClicked = nullptr;
    double deadline = 0;  // seconds, the end of the double-click interval
    double pressTime = 0;
    int buttonCode = 0;
    // The held auto-repeat button's timed call, its counter and the time
    // of its next repeat; the generation tells the call's end apart from a
    // later call's.
    TIMED_CALL* repeatTask = nullptr;
    uintptr_t repeatGeneration = 0;
    int repeatCounter = 0;
    double nextRepeat = 0;
    // The dragged button's last screen position.
    int dragX = 0;
    int dragY = 0;
};
ClickState gClick;

double Seconds()
{
    return GetMicroseconds() * 1e-6;
}

bool Inside(const Gr_box& b, int x, int y)
{
    return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
}

Gr_box CaptureBox(const WIDGET* w)
{
    if (w->flags & WIDGET_RELEASE_ANYWHERE)
        return GetScreenBox();
    int left, top, right, bottom;
    w->getBox(&left, &top, &right, &bottom);
    const int x = w->window ? w->window->left : 0;
    const int y = w->window ? w->window->top : 0;
    return Gr_box{x + left, y + top, x + right, y + bottom};
}

void RepeatTick(void*)
{
    RepeatMouseEvent();
}

void RepeatEnded(void* generation)
{
    if (reinterpret_cast<uintptr_t>(generation) == gClick.repeatGeneration)
        gClick.repeatTask = nullptr;
}

void CancelRepeat()
{
    TIMED_CALL* task = gClick.repeatTask;
    gClick.repeatTask = nullptr;
    ++gClick.repeatGeneration;
    CancelTimedCall(task);
}

// The pause after a repeat: 0.5 s after the first, none after later ones.
double RepeatDelay(int counter)
{
    return counter == 0 ? 0.5 : 0.0;
}

// Forgets the press; its filter goes (it may be the one running).
void EndPress()
{
    MOUSE_FILTER* filter = gClick.filter;
    gClick.filter = nullptr;
    gClick.pressed = nullptr;
    delete filter;
}

// The widget becomes the pressed one, the routine sees every mouse event.
void StartPress(WIDGET* w, MOUSE_FILTER_ROUTINE routine)
{
    gClick.capture = CaptureBox(w);
    if (gClick.pressed && gClick.pressed != w)
        gClick.pressed->redraw();
    EndPress();
    gClick.pressed = w;
    if (MOUSE_SOURCE* chain = GetDesktopMouseChain())
        gClick.filter = new MOUSE_FILTER(routine, chain);
}

int WidgetClickFilter(INPUT_EVENT* event, void*)
{
    auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
    WIDGET* w = gClick.pressed;
    const bool inside = Inside(gClick.capture, e->x, e->y);
    if (w && inside && (e->buttons & kAnyDown))
        return 1;
    EndPress();
    if (!w)
        return 1;
    if (!inside) {
        w->redraw();  // its own state again; the press is over
        return 1;
    }
    const double now = Seconds();
    if (w == gClick.lastClicked && !(w->flags & WIDGET_NO_DOUBLE_CLICK) && now <= gClick.deadline) {
        w->redraw();
        w->fire(CONTROL_DOUBLE_CLICK, e);
        return 1;
    }
    gClick.lastClicked = w;
    gClick.deadline = now + WIDGET_CLICK_INTERVAL;
    w->click();
    return 1;
}

int ButtonClickFilter(INPUT_EVENT* event, void*)
{
    auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
    WIDGET* w = gClick.pressed;
    const bool inTime = Seconds() - gClick.pressTime <= WIDGET_CLICK_INTERVAL;
    const bool inside = Inside(gClick.capture, e->x, e->y) && inTime;
    if (w && inside && (gClick.buttonCode != kButtonPressed || (e->buttons & kAnyDown)))
        return 1;
    EndPress();
    if (!w)
        return 1;
    if (!inside) {
        w->redraw();
        return 1;
    }
    gClick.buttonCode = kButtonReleased;
    // click releases the button, which redraws it.
    w->click();
    return 1;
}

int RepeatButtonFilter(INPUT_EVENT* event, void*)
{
    auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
    auto* b = static_cast<IMAGE_BUTTON*>(gClick.pressed);
    if (b && Inside(gClick.capture, e->x, e->y) && (e->buttons & kAnyDown)) {
        const double now = Seconds();
        if (now >= gClick.nextRepeat) {
            gClick.nextRepeat = now + RepeatDelay(gClick.repeatCounter);
            ++gClick.repeatCounter;
            b->repeat();
        }
        return 1;
    }
    CancelRepeat();
    EndPress();
    if (b)
        b->click();
    return 1;
}

int DragButtonFilter(INPUT_EVENT* event, void*)
{
    auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
    auto* b = static_cast<DRAG_BUTTON*>(gClick.pressed);
    if (b && (e->buttons & kAnyDown)) {
        if (e->x == gClick.dragX && e->y == gClick.dragY)
            return 1;
        const int dx = e->x - gClick.dragX, dy = e->y - gClick.dragY;
        gClick.dragX = e->x;
        gClick.dragY = e->y;
        b->drag(dx, dy);
        return 3;
    }
    EndPress();
    if (b)
        b->click();
    return 1;
}

// The window's point of an event in screen coordinates.
void ScreenPoint(const WIDGET* w, const WINDOW_MOUSE_EVENT* e, int* x, int* y)
{
    *x = e->x + (w->window ? w->window->left : 0);
    *y = e->y + (w->window ? w->window->top : 0);
}

// Whether a press starts on a button: a button is down, no context menu
// was shown, and the button is enabled (a disabled one clicks its sound).
bool TakesButtonPress(WIDGET* w, const WINDOW_MOUSE_EVENT* event)
{
    if (!(event->buttons & kAnyDown) || ((event->buttons & kRightDown) && w->showContextMenu(w->argument)))
        return false;
    if (!w->isEnabled()) {
        PlaySoundSync(BUTTON_SOUND);
        return false;
    }
    return true;
}

// The other state shows once; the state itself stays.
void ShowOtherStateOnce(WIDGET* w)
{
    w->flags ^= WIDGET_PRESSED;
    w->redraw();
    w->flags ^= WIDGET_PRESSED;
}

}  // namespace

int WIDGET::showContextMenu(void*)
{
    if (!contextMenuFill)
        return 0;
    int x = 0, y = 0;
    GetMousePosition(&x, &y);
    ShowPopupMenu(contextMenuFill, argument, x, y);
    return 1;
}

int WIDGET::onMouse(WINDOW_MOUSE_EVENT* event)
{
    if ((event->buttons & kRightDown) && showContextMenu(argument))
        return 1;
    if (!(event->buttons & kAnyDown) || (flags & WIDGET_IGNORE_PRESS))
        return 1;
    if (!isEnabled()) {
        if (event->buttons & kLeftChanged)
            PlaySoundSync(BUTTON_SOUND);
        return 1;
    }
    ShowOtherStateOnce(this);
    StartPress(this, &WidgetClickFilter);
    return 1;
}

int BUTTON::onMouse(WINDOW_MOUSE_EVENT* event)
{
    if (!TakesButtonPress(this, event))
        return 1;
    gClick.pressTime = Seconds();
    press();
    flags ^= WIDGET_PRESSED;
    StartPress(this, &ButtonClickFilter);
    gClick.buttonCode = kButtonPressed;
    if (pressCallback)
        pressCallback(argument);
    return 1;
}

int IMAGE_BUTTON::onMouse(WINDOW_MOUSE_EVENT* event)
{
    if (!TakesButtonPress(this, event))
        return 1;
    ShowOtherStateOnce(this);
    StartPress(this, &RepeatButtonFilter);
    CancelRepeat();
    gClick.repeatTask = ScheduleTimedCall(1, &RepeatTick, &RepeatEnded,
                                          reinterpret_cast<void*>(gClick.repeatGeneration));
    gClick.repeatCounter = (event->buttons & kRightDown) ? 20 : 0;
    gClick.nextRepeat = Seconds();
    pressed();
    return 2;
}

IMAGE_BUTTON::~IMAGE_BUTTON()
{
    if (gClick.pressed == this)
        CancelRepeat();
}

int DRAG_BUTTON::onMouse(WINDOW_MOUSE_EVENT* event)
{
    if (!(event->buttons & kAnyDown) || !isEnabled())
        return 1;
    ShowOtherStateOnce(this);
    pressed();
    ScreenPoint(this, event, &gClick.dragX, &gClick.dragY);
    StartPress(this, &DragButtonFilter);
    return 2;
}

DRAG_BUTTON::~DRAG_BUTTON() = default;

// Called by ~WIDGET.
void ForgetWidgetPress(WIDGET* w)
{
    if (gClick.pressed == w)
        EndPress();
    if (gClick.lastClicked == w)
        gClick.lastClicked = nullptr;
}
