#include "mainlib/MouseEvents.h"

#include "mainlib/GrayImage.h"

MouseEvent* MouseEvent::clone() const
{
    return new MouseEvent(*this);
}

int PostMouseEvent(int first, int x, int y, int buttons)
{
    MouseEvent event(first, x, y, buttons);
    MOUSE_SOURCE* handler = GetMouseHandler();
    return handler ? handler->handle(&event) : 0;
}

void FillImageRect(IMAGE_CANVAS* canvas, int left, int top, int right, int bottom, int value)
{
    IMAGE_CANVAS area(*canvas, left, top, right, bottom);
    area.fill(value);
}
