#pragma once
// A mouse drag session: a capture at the head of the desktop's mouse chain
// that sums the mouse movement while a button is held and ends itself
// when the buttons are released. At most one runs at a time.
//
// Main thread only.

#include "KavemApi.h"

class INPUT_EVENT;
class MOUSE_FILTER;

// 1 when a session runs already; otherwise starts one and answers 2. The
// event is not read. Without the desktop's mouse chain no session starts
// and the answer is 0.
KAVEM_API int StartMouseDragSession(INPUT_EVENT* event);

class KAVEM_API MOUSE_DRAG_SESSION {
public:
    MOUSE_DRAG_SESSION(const MOUSE_DRAG_SESSION&) = delete;
    MOUSE_DRAG_SESSION& operator=(const MOUSE_DRAG_SESSION&) = delete;

    // The movement summed so far.
    int dx() const { return dx_; }
    int dy() const { return dy_; }

private:
    friend int StartMouseDragSession(INPUT_EVENT* event);
    MOUSE_DRAG_SESSION();
    ~MOUSE_DRAG_SESSION();
    static int handle(INPUT_EVENT* event, void* data);

    MOUSE_FILTER* filter_;
    int dx_ = 0;
    int dy_ = 0;
};

// The running session; null when none runs.
KAVEM_API const MOUSE_DRAG_SESSION* GetMouseDragSession();
