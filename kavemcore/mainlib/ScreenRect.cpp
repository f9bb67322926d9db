#include "mainlib/ScreenRect.h"

#include "mainlib/ScreenOutput.h"

#include <algorithm>

ScreenRect::ScreenRect(ScreenRect** list, int l, int t, int r, int b)
    : Gr_box{l, t, r, b}, previous(this), next(this), head(list)
{
    if (!list)
        return;
    if (ScreenRect* first = *list) {
        next = first;
        previous = first->previous;
        previous->next = this;
        first->previous = this;
    }
    *list = this;
}

ScreenRect::~ScreenRect()
{
    if (!head)
        return;
    if (next == this) {
        *head = nullptr;
        return;
    }
    previous->next = next;
    next->previous = previous;
    if (*head == this)
        *head = next;
}

ScreenRect* ScreenRect::make(ScreenRect** list, int l, int t, int r, int b) const
{
    return new ScreenRect(list, l, t, r, b);
}

bool ScreenRect::meets(const Gr_box& box) const
{
    return BoxesMeet(*this, box);
}

void ScreenRect::fill(int colour) const
{
    SCREEN_CANVAS canvas(left, top, right, bottom);
    if (!canvas.begin())
        return;
    canvas.fill(colour);
    canvas.end(left, top, right, bottom);
}

void ScreenRect::copyFrom(const IMAGE_CANVAS& source, int sourceX, int sourceY) const
{
    SCREEN_CANVAS canvas(left, top, right, bottom);
    if (!canvas.begin())
        return;
    canvas.copyRect(0, 0, source, sourceX, sourceY, width(), height());
    canvas.end(left, top, right, bottom);
}

void DeleteScreenRects(ScreenRect** list)
{
    while (*list)
        delete *list;
}

int CountScreenRects(ScreenRect* const* list)
{
    ScreenRect* first = *list;
    if (!first)
        return 0;
    int count = 0;
    const ScreenRect* r = first;
    do {
        ++count;
        r = r->next;
    } while (r != first);
    return count;
}

bool BoxesMeet(const Gr_box& a, const Gr_box& b)
{
    return std::max(a.left, b.left) <= std::min(a.right, b.right) &&
           std::max(a.top, b.top) <= std::min(a.bottom, b.bottom);
}

Gr_box BoxIntersection(const Gr_box& a, const Gr_box& b)
{
    return Gr_box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
}

bool BoxInside(const Gr_box& inner, const Gr_box& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

namespace {

// The pieces of one rectangle; made plain, or by source's class.
void SplitOne(const Gr_box& r, const ScreenRect* source, const Gr_box& box, ScreenRect** inside, ScreenRect** outside)
{
    auto piece = [source](ScreenRect** to, int l, int t, int rt, int b) {
        if (source)
            source->make(to, l, t, rt, b);
        else
            new ScreenRect(to, l, t, rt, b);
    };
    if (!BoxesMeet(r, box)) {
        if (outside)
            piece(outside, r.left, r.top, r.right, r.bottom);
        return;
    }
    const Gr_box i = BoxIntersection(r, box);
    if (inside)
        piece(inside, i.left, i.top, i.right, i.bottom);
    if (!outside)
        return;
    if (i.top > r.top)
        piece(outside, r.left, r.top, r.right, i.top - 1);
    if (i.left > r.left)
        piece(outside, r.left, i.top, i.left - 1, i.bottom);
    if (i.right < r.right)
        piece(outside, i.right + 1, i.top, r.right, i.bottom);
    if (i.bottom < r.bottom)
        piece(outside, r.left, i.bottom + 1, r.right, r.bottom);
}

void Split(ScreenRect* const* list, const Gr_box& box, ScreenRect** inside, ScreenRect** outside, bool ownClass)
{
    ScreenRect* first = *list;
    if (!first)
        return;
    const ScreenRect* r = first;
    do {
        SplitOne(*r, ownClass ? r : nullptr, box, inside, outside);
        r = r->next;
    } while (r != first);
}

}  // namespace

void SplitRectangle(const Gr_box& rect, const Gr_box& box, ScreenRect** inside, ScreenRect** outside)
{
    SplitOne(rect, nullptr, box, inside, outside);
}

void SplitRectangles(ScreenRect* const* list, const Gr_box& box, ScreenRect** inside, ScreenRect** outside)
{
    Split(list, box, inside, outside, false);
}

void SplitRectanglesAsSource(ScreenRect* const* list, const Gr_box& box, ScreenRect** inside, ScreenRect** outside)
{
    Split(list, box, inside, outside, true);
}
