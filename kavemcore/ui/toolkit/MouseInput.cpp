#include "ui/toolkit/MouseInput.h"

#include "Device/ClockCheck.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MouseEvents.h"
#include "mainlib/ScreenLock.h"
#include "sysdeck/Input.h"
#include "sysdeck/Sync.h"
#include "ui/toolkit/DragMouse.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/TimerPanels.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace {

// Ticks per unit of the timer display.
constexpr double kTicksPerUnit = 26.666666666666668;
// Around the pointer, what a move changes on the screen.
constexpr int kCursorSize = 32;

struct QueuedMouseEvent {
    int x, y, buttons, time, dx, dy, wheel, keyFlags;
};

// Guarded by sysdeck's cursor-queue lock.
std::deque<QueuedMouseEvent> gQueue;

std::atomic<int> gTicks{0};
std::atomic<int> gLastUnit{0};
std::atomic<int> gLastDispatched{0};  // tick counter + 1 after the last pump
bool gPumpRunning = false;  // main thread

// The last raw event; under the screen-output lock.
struct RawMouseEvent {
    int x, y, wheel, buttons;
};
RawMouseEvent gLastRaw{0, 0, 0, 0};


// A full queue drops its oldest move: an event followed by one with the
// same buttons, whose motion that one takes over (as the pump would join
// them). With only button changes queued the oldest goes. Under the
// cursor-queue lock.
void MakeRoom()
{
    for (size_t i = 0; i + 1 < gQueue.size(); ++i) {
        QueuedMouseEvent& next = gQueue[i + 1];
        if (gQueue[i].buttons != next.buttons)
            continue;
        next.dx += gQueue[i].dx;
        next.dy += gQueue[i].dy;
        next.wheel += gQueue[i].wheel;
        gQueue.erase(gQueue.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
    gQueue.pop_front();
}

bool QueueEmpty()
{
    CCursorQLock queue;
    queue.Lock();
    return gQueue.empty();
}

}  // namespace

namespace {

// The main loop pumps the queue every turn.
struct MousePumpInstaller {
    MousePumpInstaller() { SetMousePump(&PumpMouseEvents, &ResetMousePumpFlag); }
} gMousePumpInstaller;

}  // namespace

// ---- The raw source ------------------------------------------------------------------

int MovePointer(INPUT_EVENT* event, void*)
{
    const auto* raw = static_cast<const MouseEvent*>(event);
    int oldX, oldY;
    {
        CScreenOutputLock screen;
        screen.Lock();
        const bool locked = LockScreen() != 0;
        ClockCheck();
        gLastRaw = RawMouseEvent{raw->x, raw->y, raw->first, raw->buttons};
        GetMousePosition(&oldX, &oldY);
        if (raw->x != oldX || raw->y != oldY)
            MovePointerTo(raw->x, raw->y, locked);
        if (locked) {
            int newX, newY;
            GetMousePosition(&newX, &newY);
            UnlockScreen(std::min(oldX, newX) - kCursorSize, std::min(oldY, newY) - kCursorSize,
                         std::max(oldX, newX) + 2 * kCursorSize, std::max(oldY, newY) + 2 * kCursorSize);
        }
    }
    int x, y;
    GetMousePosition(&x, &y);
    const QueuedMouseEvent queued{x, y, raw->buttons, gTicks.load(), raw->x - oldX, raw->y - oldY, raw->first,
                                  getkeyflags()};
    CCursorQLock queue;
    queue.Lock();
    if (gQueue.size() >= MAX_MOUSE_QUEUE)
        MakeRoom();
    gQueue.push_back(queued);
    return 1;
}

void RepeatMouseEvent()
{
    gTicks.fetch_add(1);
    if (GetMouseQueueLength() >= 10)
        return;
    RawMouseEvent last;
    {
        CScreenOutputLock screen;
        screen.Lock();
        last = gLastRaw;
    }
    MouseEvent replay(0, last.x, last.y, last.buttons & 0xFF);
    MovePointer(&replay, nullptr);
}

namespace {

void TellTimerPanels(void* second)
{
    UpdateTimerPanels(static_cast<int>(reinterpret_cast<intptr_t>(second)));
}

}  // namespace

int CountMouseTicks(INPUT_EVENT*, void*)
{
    const int tick = gTicks.fetch_add(1) + 1;
    const int unit = static_cast<int>((tick + 1) / kTicksPerUnit);
    // The TIMER panels hear of a new whole second, on the main thread.
    if (gLastUnit.exchange(unit) != unit) {
        if (IsMainThread())
            UpdateTimerPanels(unit);
        else
            PostCallEx(&TellTimerPanels, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(unit)), 0);
    }
    return 0;
}

void MouseGoto(int x, int y)
{
    SetMousePosition(x, y);
}

void InstallMouseHandling()
{
    if (GetMouseHandler())
        return;
    auto* raw = new MOUSE_SOURCE;
    new MOUSE_FILTER(&MovePointer, raw);
    new MOUSE_FILTER(&CountMouseTicks, raw);
    SetMouseSources(raw, new MOUSE_SOURCE);
    InstallDragCapture();
}

// ---- The pump ------------------------------------------------------------------------

void PumpMouseEvents()
{
    if (gPumpRunning)
        return;
    gPumpRunning = true;
    for (;;) {
        WINDOW_MOUSE_EVENT event;
        {
            CCursorQLock queue;
            queue.Lock();
            if (gQueue.empty())
                break;
            const QueuedMouseEvent& first = gQueue.front();
            event.x = first.x;
            event.y = first.y;
            event.buttons = first.buttons;
            event.time = first.time;
            event.dx = first.dx;
            event.dy = first.dy;
            event.wheel = first.wheel;
            event.keyFlags = first.keyFlags;
            gQueue.pop_front();
            while (!gQueue.empty() && gQueue.front().buttons == event.buttons) {
                const QueuedMouseEvent& later = gQueue.front();
                event.x = later.x;
                event.y = later.y;
                event.time = later.time;
                event.dx += later.dx;
                event.dy += later.dy;
                event.wheel += later.wheel;
                gQueue.pop_front();
            }
        }
        MOUSE_SOURCE* desktop = GetDesktopMouseChain();
        if (!desktop)
            continue;
        int answer;
        do {
            answer = desktop->handle(&event);
        } while (answer == 2 || (answer == 3 && QueueEmpty()));
    }
    gLastDispatched.store(gTicks.load() + 1);
    gPumpRunning = false;
}

void ResetMousePumpFlag()
{
    gPumpRunning = false;
}

int GetMouseQueueLength()
{
    CCursorQLock queue;
    queue.Lock();
    return static_cast<int>(gQueue.size());
}

int GetMouseTicks()
{
    return gTicks.load();
}
