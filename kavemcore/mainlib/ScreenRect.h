#pragma once
// Screen rectangles of the engine desktop, kept in circular doubly linked
// lists reached through a head pointer: the free area of the desktop, each
// window's visible part and temporary lists.
//
// Making a rectangle puts it at the head of its list (first in forward
// order, after the former last one), so a list walked forwards from its
// head gives the newest rectangle first. Destroying one unlinks it and
// moves the head on when it was the head.

#include "KavemApi.h"
#include "mainlib/Desktop.h"

class IMAGE_CANVAS;

class KAVEM_API ScreenRect : public Gr_box {
public:
    // Inclusive screen box; list may be null (a rectangle of no list).
    ScreenRect(ScreenRect** list, int left, int top, int right, int bottom);
    ScreenRect(const ScreenRect&) = delete;
    ScreenRect& operator=(const ScreenRect&) = delete;
    virtual ~ScreenRect();

    // A rectangle of this one's class in another list.
    virtual ScreenRect* make(ScreenRect** list, int left, int top, int right, int bottom) const;

    // Fills the rectangle on the screen with a palette index.
    void fill(int colour) const;
    // Copies the part of source whose top-left corner is (sourceX, sourceY)
    // into the rectangle on the screen, cut to the source: what lies outside
    // it is left as it was.
    void copyFrom(const IMAGE_CANVAS& source, int sourceX, int sourceY) const;

    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool meets(const Gr_box& box) const;

    ScreenRect* previous;
    ScreenRect* next;
    ScreenRect** head;  // the list's head pointer; null outside a list
};

// Deletes the head until the list is empty.
KAVEM_API void DeleteScreenRects(ScreenRect** list);
// The rectangles of a list in forward order from the head; how many.
KAVEM_API int CountScreenRects(ScreenRect* const* list);

// For each rectangle of list that meets box: its intersection goes to
// inside (when given) and the parts outside box to outside (when given), in
// this order: the band above (full width), the part left of the
// intersection, the part right of it, the band below (full width). A
// rectangle that misses box goes whole to outside. The pieces are plain
// ScreenRects; inside and outside are other lists than list.
KAVEM_API void SplitRectangles(ScreenRect* const* list, const Gr_box& box, ScreenRect** inside, ScreenRect** outside);
// The same for one box; the pieces are plain ScreenRects.
KAVEM_API void SplitRectangle(const Gr_box& rect, const Gr_box& box, ScreenRect** inside, ScreenRect** outside);
// As SplitRectangles, the pieces made by each source rectangle's own class.
KAVEM_API void SplitRectanglesAsSource(ScreenRect* const* list, const Gr_box& box, ScreenRect** inside,
                                       ScreenRect** outside);

// Inclusive boxes: whether they share a pixel, the shared part.
KAVEM_API bool BoxesMeet(const Gr_box& a, const Gr_box& b);
KAVEM_API Gr_box BoxIntersection(const Gr_box& a, const Gr_box& b);
// Whether inner lies wholly in outer.
KAVEM_API bool BoxInside(const Gr_box& inner, const Gr_box& outer);
