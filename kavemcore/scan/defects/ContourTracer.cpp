#include "scan/defects/ContourTracer.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct ContourTracerPoint {
    int x;
    int y;
};

// Wide coordinates, so that a step past a rectangle at the int limits
// cannot overflow.
bool ContourTracerInside(const CONTOUR_TRACE& t, int64_t x, int64_t y)
{
    return x >= t.xmin && x <= t.xmax && y >= t.ymin && y <= t.ymax &&
           t.inside(static_cast<int>(x), static_cast<int>(y), t.data) != 0;
}

// The border pixel at index i (0 <= i < perimeter) in the walking order.
ContourTracerPoint ContourTracerBorder(const CONTOUR_TRACE& t, int64_t i)
{
    const int64_t dx = static_cast<int64_t>(t.xmax) - t.xmin, dy = static_cast<int64_t>(t.ymax) - t.ymin;
    if (i <= dx)
        return {static_cast<int>(t.xmax - i), t.ymax};
    i -= dx;
    if (i <= dy)
        return {t.xmin, static_cast<int>(t.ymax - i)};
    i -= dy;
    if (i <= dx)
        return {static_cast<int>(t.xmin + i), t.ymin};
    i -= dx;
    return {t.xmax, static_cast<int>(t.ymin + i)};
}

}  // namespace

int FindContourStart(const CONTOUR_TRACE& t, int* x, int* y, int* outsideX, int* outsideY)
{
    if (!t.inside || t.xmin > t.xmax || t.ymin > t.ymax)
        return 0;
    const int64_t perimeter = 2 * ((static_cast<int64_t>(t.ymax) - t.ymin) + (static_cast<int64_t>(t.xmax) - t.xmin));
    if (perimeter <= 0)
        return 0;  // a single pixel has no outside neighbour in the rectangle
    int64_t outside = -1;
    for (int64_t i = 0; i < perimeter && outside < 0; ++i) {
        const ContourTracerPoint p = ContourTracerBorder(t, i);
        if (!t.inside(p.x, p.y, t.data))
            outside = i;
    }
    if (outside < 0)
        return 0;
    ContourTracerPoint before = ContourTracerBorder(t, outside);
    for (int64_t s = 1; s <= perimeter; ++s) {
        const ContourTracerPoint p = ContourTracerBorder(t, (outside + s) % perimeter);
        if (t.inside(p.x, p.y, t.data)) {
            *x = p.x;
            *y = p.y;
            *outsideX = before.x;
            *outsideY = before.y;
            return 1;
        }
        before = p;
    }
    return 0;
}

int TraceContour(CONTOUR_TRACE t)
{
    if (!t.inside || !t.edge)
        return 0;
    int cx = 0, cy = 0, ox = 0, oy = 0;
    if (t.start) {
        if (!t.start(&cx, &cy, &ox, &oy, t.data) || !ContourTracerInside(t, cx, cy))
            return 0;
    } else if (!FindContourStart(t, &cx, &cy, &ox, &oy)) {
        return 0;
    }
    // The outside direction, a unit step along x or y.
    const int64_t ddx = static_cast<int64_t>(ox) - cx, ddy = static_cast<int64_t>(oy) - cy;
    if (std::llabs(ddx) + std::llabs(ddy) != 1)
        return 0;
    int dx = static_cast<int>(ddx), dy = static_cast<int>(ddy);
    const int sx = cx, sy = cy, sdx = dx, sdy = dy;
    t.edge(cx, cy, cx + dx, cy + dy, t.data);
    // Each (pixel, direction) pair is met once on a contour; a predicate
    // that changes its answers cannot make the walk endless.
    const int64_t limit = 4 * (static_cast<int64_t>(t.xmax) - t.xmin + 1) * (static_cast<int64_t>(t.ymax) - t.ymin + 1);
    for (int64_t n = 0; n < limit; ++n) {
        const int rx = -dy, ry = dx;
        if (ContourTracerInside(t, static_cast<int64_t>(cx) + dx + rx, static_cast<int64_t>(cy) + dy + ry)) {
            cx += dx + rx;
            cy += dy + ry;
            dx = -rx;
            dy = -ry;
        } else if (ContourTracerInside(t, static_cast<int64_t>(cx) + rx, static_cast<int64_t>(cy) + ry)) {
            cx += rx;
            cy += ry;
        } else {
            dx = rx;
            dy = ry;
        }
        t.edge(cx, cy, cx + dx, cy + dy, t.data);
        if (cx == sx && cy == sy && dx == sdx && dy == sdy)
            return 1;
    }
    return 0;
}
