#pragma once
// The road of a mouse event: sysdeck's window thread hands each mouse call
// to the raw mouse source, whose filters move the pointer and queue the
// event; the main loop pumps the queue into the desktop's mouse chain on
// the engine main thread.
//
// A mouse source is a chain of filters, newest first. The source asks its
// filters in that order: an answer of 0 passes the event on to the next
// (older) filter, any other answer ends the walk and is the source's answer.

#include "KavemApi.h"

#include <cstddef>

// The base of the engine's input events.
class KAVEM_API INPUT_EVENT {
public:
    INPUT_EVENT() = default;
    INPUT_EVENT(const INPUT_EVENT&) = default;
    INPUT_EVENT& operator=(const INPUT_EVENT&) = default;
    virtual ~INPUT_EVENT();
    // A heap copy.
    virtual INPUT_EVENT* clone() const = 0;
};

// Bits of a mouse event's buttons word.
enum : int {
    MOUSE_RIGHT_DOWN = 0x1,
    MOUSE_LEFT_DOWN = 0x4,
    MOUSE_ANY_DOWN = 0x5,
    MOUSE_RIGHT_CHANGED = 0x100,
    MOUSE_LEFT_CHANGED = 0x400,
    MOUSE_ANY_BUTTON = 0x505,  // held or changed
};

// A mouse event as the desktop receives it.
class KAVEM_API WINDOW_MOUSE_EVENT : public INPUT_EVENT {
public:
    WINDOW_MOUSE_EVENT* clone() const override;

    int x = 0;
    int y = 0;
    int buttons = 0;  // bit 0 right down, bit 2 left down, 0x100 right changed, 0x400 left changed
    int time = 0;     // the tick counter when it was queued
    int dx = 0;       // movement of the raw position since the event before
    int dy = 0;
    int wheel = 0;
    int keyFlags = 0;  // sysdeck's getkeyflags when it was queued
};

class MOUSE_FILTER;

// A chain head. Its filters belong to their makers; a source never deletes
// them.
class KAVEM_API MOUSE_SOURCE {
public:
    MOUSE_SOURCE() = default;
    MOUSE_SOURCE(const MOUSE_SOURCE&) = delete;
    MOUSE_SOURCE& operator=(const MOUSE_SOURCE&) = delete;
    // Unlinks the filters still linked.
    ~MOUSE_SOURCE();

    // Asks the filters, newest first; the first answer that is not 0, or 0.
    int handle(INPUT_EVENT* event);
    MOUSE_FILTER* head() const { return head_; }

private:
    friend class MOUSE_FILTER;
    MOUSE_FILTER* head_ = nullptr;
};

// Answers 0 to pass the event on. In the desktop's chain 2 dispatches the
// event again from the chain's head, 3 again unless a newer event waits.
typedef int (*MOUSE_FILTER_ROUTINE)(INPUT_EVENT* event, void* data);

// A filter places itself first in its source; deleting it unlinks it. While
// a filter lives at the head of the desktop's chain it receives every mouse
// event (a capture).
class KAVEM_API MOUSE_FILTER {
public:
    MOUSE_FILTER(MOUSE_FILTER_ROUTINE routine, MOUSE_SOURCE* source, void* data = nullptr);
    MOUSE_FILTER(const MOUSE_FILTER&) = delete;
    MOUSE_FILTER& operator=(const MOUSE_FILTER&) = delete;
    virtual ~MOUSE_FILTER();

    int call(INPUT_EVENT* event) { return routine_(event, data_); }
    // The next older filter of the source.
    MOUSE_FILTER* next() const { return next_; }

private:
    friend class MOUSE_SOURCE;
    MOUSE_FILTER_ROUTINE routine_;
    MOUSE_SOURCE* source_;
    void* data_;
    MOUSE_FILTER* next_;
};

// Engine start: the raw mouse source with its two filters (MovePointer,
// then CountMouseTicks, which so sees each event first) and the desktop's
// chain head. A second call does nothing.
KAVEM_API void InstallMouseHandling();
// The raw source: the mouse handler PostMouseEvent hands events to; null
// before InstallMouseHandling.
KAVEM_API MOUSE_SOURCE* GetMouseHandler();
// The desktop's mouse chain; null before InstallMouseHandling.
KAVEM_API MOUSE_SOURCE* GetDesktopMouseChain();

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

// Events waiting in the queue.
KAVEM_API int GetMouseQueueLength();
// The most events the queue holds; a full queue drops its oldest move.
constexpr size_t MAX_MOUSE_QUEUE = 1024;
// The tick counter: one per raw event.
KAVEM_API int GetMouseTicks();
