#pragma once
// Walks the outer boundary of a pixel set known only through an inside
// predicate, within a bounding rectangle, and reports every boundary edge:
// an inside pixel and its outside 4-neighbour. Plain function over
// callbacks.

#include "KavemApi.h"

struct CONTOUR_TRACE {
    // Non-zero when pixel (x, y) belongs to the set.
    int (*inside)(int x, int y, void* data);
    // May be null. Non-zero when it delivered a start pixel and an outside
    // 4-neighbour of it.
    int (*start)(int* x, int* y, int* outsideX, int* outsideY, void* data);
    void (*edge)(int x, int y, int outsideX, int outsideY, void* data);
    int xmin;  // the bounding rectangle, inclusive
    int ymax;
    int xmax;
    int ymin;
    void* data;
};

// 1 when a closed contour was walked: the start edge is reported first and
// again last, every other edge once in walking order (pixels touching only
// at a corner are one contour). 0 when no start was found, with nothing
// reported. Without a start callback the start comes from FindContourStart.
KAVEM_API int TraceContour(CONTOUR_TRACE trace);

// Walks the rectangle's border from (xmax, ymax): the row ymax towards
// xmin, the column xmin towards ymin, the row ymin towards xmax, the column
// xmax towards ymax. From the first outside pixel on, the first inside
// pixel met (within one more round) is the start and the pixel before it
// its outside neighbour: 1. 0 when the whole border is inside or no inside
// pixel follows an outside one.
KAVEM_API int FindContourStart(const CONTOUR_TRACE& trace, int* x, int* y, int* outsideX, int* outsideY);
