/*
 * Keeps controls in a doubly linked list and attaches or detaches them as moveBy carries them
 * across the edges of the box. An entry's shown flag must match whether its control is attached;
 * add sets it without attaching, so the control has to be attached already.
 */
#include "ui/toolkit/ClipArea.h"

#include "ui/toolkit/Frames.h"

enum { CLIP_AREA_OUTLINE_COLOUR = 178 };

void CLIP_AREA::Entry::show()
{
    if (shown)
        return;
    control->attach();
    shown = 1;
}

void CLIP_AREA::Entry::hide()
{
    if (!shown)
        return;
    control->detach();
    shown = 0;
}

CLIP_AREA::CLIP_AREA(DesktopWindow* win, int x, int y, int width, int height)
    : window(win), box{x, y, x + width - 1, y + height - 1}, first(nullptr), last(nullptr)
{
    // Owned by the window's controls from here on.
    new RECT_FRAME(window, x - 1, y - 1, width + 2, height + 2, CLIP_AREA_OUTLINE_COLOUR);
}

CLIP_AREA::~CLIP_AREA()
{
    while (first) {
        Entry* e = first;
        first = e->next;
        delete e;
    }
    last = nullptr;
}

void CLIP_AREA::add(Control* control)
{
    Entry* e = new Entry{last, nullptr, 1, control};
    if (last)
        last->next = e;
    else
        first = e;
    last = e;
}

CLIP_AREA::Entry* CLIP_AREA::find(Control* control) const
{
    for (Entry* e = first; e; e = e->next)
        if (e->control == control)
            return e;
    return nullptr;
}

int CLIP_AREA::remove(Control* control)
{
    Entry* e = find(control);
    if (!e)
        return 0;
    // Done before unlinking, so that a control leaving the area is attached again.
    e->show();
    (e->previous ? e->previous->next : first) = e->next;
    (e->next ? e->next->previous : last) = e->previous;
    delete e;
    return 1;
}

void CLIP_AREA::moveBy(int dx, int dy, Entry* from)
{
    for (Entry* e = from ? from : first; e; e = e->next) {
        Gr_box& b = e->control->box;
        b.left += dx;
        b.right += dx;
        b.top += dy;
        b.bottom += dy;
        // The edges are inclusive: with a bottom of 59, a row at 50 to 65 is hidden, and after a
        // move by -6 it ends at 59 and is shown.
        if (b.left < box.left || b.top < box.top || b.right > box.right || b.bottom > box.bottom)
            e->hide();
        else
            e->show();
    }
}

void CLIP_AREA::redrawWindow()
{
    window->redraw();
}
