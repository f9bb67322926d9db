#include "ui/toolkit/MouseInput.h"

#include "Device/ClockCheck.h"
#include "mainlib/CellPool.h"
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
#include <new>

namespace {

// Ticks per unit of the timer display.
constexpr double kTicksPerUnit = 26.666666666666668;
// Around the pointer, what a move changes on the screen.
constexpr int kCursorSize = 32;

// The engine's queue; guarded by sysdeck's cursor-queue lock.
MOUSE_EVENT_NODE* gQueue = nullptr;
std::atomic<int> gQueued{0};

std::atomic<int> gTicks{MOUSE_TICKS_AT_START};
std::atomic<int> gLastUnit{0};
std::atomic<int> gLastDispatched{0};  // tick counter + 1 after the last pump
bool gPumpRunning = false;  // main thread

// The last raw event; under the screen-output lock.
struct RawMouseEvent {
    int x, y, wheel, buttons;
};
RawMouseEvent gLastRaw{0, 0, 0, 0};

CELL_POOL& MouseEventPool()
{
    static CELL_POOL* pool = new CELL_POOL(sizeof(MOUSE_EVENT_NODE), 1000, 1, true);
    return *pool;
}

// Unlinks a node of the engine's queue and gives its block back. Under
// the cursor-queue lock.
void DropQueued(MOUSE_EVENT_NODE* node)
{
    node->unlink();
    node->~MOUSE_EVENT_NODE();
    FreeMouseEvent(node);
}

// A full queue drops its oldest move: an event followed by one with the
// same buttons, whose motion that one takes over (as the pump would join
// them). With only button changes queued the oldest goes. Under the
// cursor-queue lock.
void MakeRoom()
{
    if (!gQueue)
        return;
    for (MOUSE_EVENT_NODE* node = gQueue; node->next != gQueue; node = node->next) {
        WINDOW_MOUSE_EVENT& later = node->next->event;
        if (node->event.buttons != later.buttons)
            continue;
        later.dx += node->event.dx;
        later.dy += node->event.dy;
        later.wheel += node->event.wheel;
        DropQueued(node);
        return;
    }
    DropQueued(gQueue);
}

bool QueueEmpty()
{
    CCursorQLock queue;
    queue.Lock();
    return gQueue == nullptr;
}

}  // namespace

// ---- The queue -------------------------------------------------------------------------

MOUSE_EVENT_NODE::MOUSE_EVENT_NODE(MOUSE_EVENT_NODE** queue, int x, int y, int buttons, int tick, int dx, int dy,
                                   int wheel, int keyFlags)
    : queue(queue), next(this), previous(this)
{
    event.x = x;
    event.y = y;
    event.buttons = buttons;
    event.time = tick;
    event.dx = dx;
    event.dy = dy;
    event.wheel = wheel;
    event.keyFlags = keyFlags;
    if (MOUSE_EVENT_NODE* head = *queue) {
        previous = head->previous;
        next = head;
        head->previous->next = this;
        head->previous = this;
    } else {
        *queue = this;
    }
}

void MOUSE_EVENT_NODE::unlink()
{
    if (next == this) {
        *queue = nullptr;
    } else {
        if (*queue == this)
            *queue = next;
        previous->next = next;
        next->previous = previous;
    }
    next = previous = this;
}

void InitMouseEventPool()
{
    MouseEventPool();
}

void* AllocMouseEvent()
{
    gQueued.fetch_add(1);
    return MouseEventPool().allocate();
}

void FreeMouseEvent(void* block)
{
    if (!block)
        return;
    gQueued.fetch_sub(1);
    MouseEventPool().free(block);
}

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
    const int keyFlags = getkeyflags();
    CCursorQLock queue;
    queue.Lock();
    if (gQueued.load() >= static_cast<int>(MAX_MOUSE_QUEUE))
        MakeRoom();
    new (AllocMouseEvent())
        MOUSE_EVENT_NODE(&gQueue, x, y, raw->buttons, gTicks.load(), raw->x - oldX, raw->y - oldY, raw->first, keyFlags);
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
    InitMouseEventPool();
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
            if (!gQueue)
                break;
            event = gQueue->event;
            DropQueued(gQueue);
            while (gQueue && gQueue->event.buttons == event.buttons) {
                const WINDOW_MOUSE_EVENT& later = gQueue->event;
                event.x = later.x;
                event.y = later.y;
                event.time = later.time;
                event.dx += later.dx;
                event.dy += later.dy;
                event.wheel += later.wheel;
                DropQueued(gQueue);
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
    return gQueued.load();
}

int GetMouseTicks()
{
    return gTicks.load();
}
