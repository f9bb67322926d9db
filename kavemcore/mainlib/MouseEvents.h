#pragma once
// What sysdeck's mouse callback becomes inside the engine, and the
// rectangle fill of a canvas.

#include "KavemApi.h"
#include "mainlib/MouseChain.h"

class IMAGE_CANVAS;

// One call of sysdeck's mouse callback: the first value (0 from sysdeck;
// the raw source reads it as the wheel), x, y and the buttons word (bit 0
// right down, bit 2 left down, 0x100 right changed, 0x400 left changed).
class KAVEM_API MouseEvent : public INPUT_EVENT {
public:
    MouseEvent(int first, int x, int y, int buttons) : first(first), x(x), y(y), buttons(buttons) {}
    MouseEvent* clone() const override;

    int first;
    int x;
    int y;
    int buttons;
};

// Hands the event to the screen output's mouse handler (InstallMouseHandling)
// and answers what it answers; 0 when there is none. Runs on sysdeck's
// window thread: the handler queues what it keeps for the main thread.
KAVEM_API int PostMouseEvent(int first, int x, int y, int buttons);

// Fills the inclusive rectangle (left, top)-(right, bottom) of the canvas
// with value.
KAVEM_API void FillImageRect(IMAGE_CANVAS* canvas, int left, int top, int right, int bottom, int value);
