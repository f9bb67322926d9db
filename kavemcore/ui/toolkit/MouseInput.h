#pragma once
// The road of a mouse event: sysdeck's window thread hands each mouse call
// to the raw mouse source, whose filters move the pointer and queue the
// event; the main loop pumps the queue into the desktop's mouse chain on
// the engine main thread.
//
// The sources and filters: mainlib/MouseChain.h.

#include "KavemApi.h"
#include "mainlib/MouseChain.h"

#include <cstddef>

// Engine start: the raw mouse source with its two filters (MovePointer,
// then CountMouseTicks, which so sees each event first) and the desktop's
// chain head. A second call does nothing.
KAVEM_API void InstallMouseHandling();
// Filters of the raw source; the event is a MouseEvent. MovePointer runs
// the station's clock check, moves the pointer (inside the screen) and the
// cursor and queues the event: answers 1. CountMouseTicks counts the event
// and, when the whole second of the tick counter (80 / 3 ticks a second,
// counted from the tick after) changes, tells the TIMER panels
// (UpdateTimerPanels; from another thread through a deferred call on the
// main loop): answers 0.
KAVEM_API int MovePointer(INPUT_EVENT* event, void* data);
KAVEM_API int CountMouseTicks(INPUT_EVENT* event, void* data);

// The timer routine of the auto-repeat buttons: counts a tick and, while
// fewer than 10 events wait, replays the last raw event through
// MovePointer with wheel 0 and the buttons' changed bits cleared, so a
// button held still keeps producing events.
KAVEM_API void RepeatMouseEvent();

// The console's mousegoto: moves the pointer to (x, y) kept inside the
// screen, the cursor with it; queues no event.
KAVEM_API void MouseGoto(int x, int y);

// Main loop, every turn: hands the queued events to the desktop's chain,
// consecutive events with the same buttons joined into one (position and
// time of the last, movement and wheel summed, key flags of the first).
// Not re-entered: a nested call returns at once.
KAVEM_API void PumpMouseEvents();
// Lets a nested loop pump again.
KAVEM_API void ResetMousePumpFlag();

// Events waiting in the queue: the blocks taken from the event pool and
// not yet given back (read without the lock).
KAVEM_API int GetMouseQueueLength();
// The most events the queue holds; a full queue drops its oldest move.
constexpr size_t MAX_MOUSE_QUEUE = 1024;
// The engine's tick counter, 80 / 3 ticks a second: one per raw event and
// per repeat step, from 1152000 (twelve hours) at start.
KAVEM_API int GetMouseTicks();
constexpr int MOUSE_TICKS_AT_START = 1152000;

// One queued mouse event, in a ring whose head (the oldest, null when
// empty) the queue pointer holds; the head's previous node is the newest.
// The engine's queue is touched only under sysdeck's cursor-queue lock.
class KAVEM_API MOUSE_EVENT_NODE {
public:
    // Fills the event and appends the node as the newest of the queue.
    MOUSE_EVENT_NODE(MOUSE_EVENT_NODE** queue, int x, int y, int buttons, int tick, int dx, int dy, int wheel,
                     int keyFlags);
    MOUSE_EVENT_NODE(const MOUSE_EVENT_NODE&) = delete;
    MOUSE_EVENT_NODE& operator=(const MOUSE_EVENT_NODE&) = delete;

    // Takes the node out of its ring: the queue empties when it was
    // alone, and the head moves on when it was the head.
    void unlink();

    MOUSE_EVENT_NODE** queue;
    MOUSE_EVENT_NODE* next;
    MOUSE_EVENT_NODE* previous;
    WINDOW_MOUSE_EVENT event;
};

// The pool of node blocks, 1000 to a chunk, the first made at once and
// kept; InstallMouseHandling makes it, and the first use does otherwise.
KAVEM_API void InitMouseEventPool();
// A block for one node, counted; the caller holds the cursor-queue lock.
KAVEM_API void* AllocMouseEvent();
// Gives a block back (its node destroyed first), counted; under the lock.
KAVEM_API void FreeMouseEvent(void* block);
