#pragma once
// The engine's input events and the mouse sources that hand them on.
//
// A mouse source is a chain of filters, newest first. The source asks its
// filters in that order: an answer of 0 passes the event on to the next
// (older) filter, any other answer ends the walk and is the source's answer.
// The desktop's mouse handling (ui/toolkit/MouseInput.h) makes the two sources below.

#include "KavemApi.h"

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

// The raw source: the mouse handler PostMouseEvent hands events to; null
// before InstallMouseHandling.
KAVEM_API MOUSE_SOURCE* GetMouseHandler();
// The desktop's mouse chain; null before InstallMouseHandling.
KAVEM_API MOUSE_SOURCE* GetDesktopMouseChain();
// Made once by the desktop's mouse handling; they live as long as the
// process.
KAVEM_API void SetMouseSources(MOUSE_SOURCE* raw, MOUSE_SOURCE* desktop);
