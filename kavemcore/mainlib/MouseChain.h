#pragma once
// The engine's input events and the mouse sources that hand them on.
//
// A mouse source is a chain of filters, newest first; a source is a filter
// too, so sources nest. The source asks its filters in that order: an
// answer of 0 passes the event on to the next (older) filter, any other
// answer ends the walk and is the source's answer.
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

class MOUSE_SOURCE;

// Answers 0 to pass the event on. In the desktop's chain 2 dispatches the
// event again from the chain's head, 3 again unless a newer event waits.
typedef int (*MOUSE_FILTER_ROUTINE)(INPUT_EVENT* event, void* data);

// A node of a source: it places itself first in its source; deleting it
// unlinks it. While a filter lives at the head of the desktop's chain it
// receives every mouse event (a capture). The children of a source form a
// ring, newest first.
class KAVEM_API MOUSE_FILTER {
public:
    // A filter that calls routine (event, data); a null source leaves it
    // alone.
    MOUSE_FILTER(MOUSE_FILTER_ROUTINE routine, MOUSE_SOURCE* source, void* data = nullptr);
    MOUSE_FILTER(const MOUSE_FILTER&) = delete;
    MOUSE_FILTER& operator=(const MOUSE_FILTER&) = delete;
    virtual ~MOUSE_FILTER();

    // Non-zero: the event was taken. Here the routine's answer (0 without
    // one).
    virtual int handle(INPUT_EVENT* event);
    int call(INPUT_EVENT* event) { return handle(event); }
    // The next older filter of the source, null for the oldest or outside
    // a source.
    MOUSE_FILTER* next() const;
    MOUSE_SOURCE* source() const { return source_; }

protected:
    // A node without a routine, attached to source when it is not null.
    explicit MOUSE_FILTER(MOUSE_SOURCE* source);

private:
    friend class MOUSE_SOURCE;
    MOUSE_FILTER_ROUTINE routine_ = nullptr;
    void* data_ = nullptr;
    MOUSE_SOURCE* source_ = nullptr;
    MOUSE_FILTER* previous_ = this;
    MOUSE_FILTER* next_ = this;
};

// A group of filters, itself a filter of its parent source (null for a
// root). Its filters belong to their makers; a source never deletes them:
// deleting a source leaves its filters alone in no source.
class KAVEM_API MOUSE_SOURCE : public MOUSE_FILTER {
public:
    explicit MOUSE_SOURCE(MOUSE_SOURCE* parent = nullptr);
    ~MOUSE_SOURCE() override;

    // Asks the filters, newest first; the first answer that is not 0, or 0.
    // A filter may delete itself or others while it runs: those gone are
    // not asked, those added are asked from the next event on.
    int handle(INPUT_EVENT* event) override;
    // Puts the filter first (leaving its old source first).
    void attach(MOUSE_FILTER* filter);
    // Unlinks a filter of this source; others are ignored.
    void detach(MOUSE_FILTER* filter);
    MOUSE_FILTER* head() const { return first_; }

private:
    friend class MOUSE_FILTER;
    // A walk of handle in progress: the filter to ask next (null: none)
    // and the last one to ask. detach keeps both valid.
    struct Walk {
        MOUSE_FILTER* next;
        MOUSE_FILTER* last;
        Walk* outer;
    };
    MOUSE_FILTER* first_ = nullptr;
    Walk* walks_ = nullptr;
};

// The raw source: the mouse handler PostMouseEvent hands events to; null
// before InstallMouseHandling.
KAVEM_API MOUSE_SOURCE* GetMouseHandler();
// The desktop's mouse chain; null before InstallMouseHandling.
KAVEM_API MOUSE_SOURCE* GetDesktopMouseChain();
// Made once by the desktop's mouse handling; they live as long as the
// process.
KAVEM_API void SetMouseSources(MOUSE_SOURCE* raw, MOUSE_SOURCE* desktop);
