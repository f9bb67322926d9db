#include "Geometry/GridOutline.h"

#include <cstdlib>
#include <vector>

namespace {

struct Cell {
    int x;
    int y;
};

bool FourAdjacent(const Cell& a, const Cell& b)
{
    const int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
    return dx + dy == 1;
}

}  // namespace

bool TraceGridOutline(OUTLINE_SINK* sink, CELL_GRID* grid, long maxSteps)
{
    if (!grid) {
        return false;
    }
    Cell a{}, b{};
    if (!grid->start(a.x, a.y, b.x, b.y) || !FourAdjacent(a, b)) {
        return false;
    }
    // Midpoints in doubled coordinates: A + B.
    const Cell end{a.x + b.x, a.y + b.y};
    std::vector<Cell> path;
    for (long step = 0;; ++step) {
        if (step >= maxSteps) {
            return false;
        }
        // s = B - A turned by (dx, dy) -> (dy, -dx).
        const int rx = b.y - a.y, ry = -(b.x - a.x);
        const Cell c{b.x + rx, b.y + ry};
        const Cell d{a.x + rx, a.y + ry};
        if (grid->filled(c.x, c.y)) {
            a = c;
        } else if (grid->filled(d.x, d.y)) {
            a = d;
            b = c;
        } else {
            b = d;
        }
        const Cell mid{a.x + b.x, a.y + b.y};
        path.push_back(mid);
        if (mid.x == end.x && mid.y == end.y) {
            break;
        }
    }
    if (sink && sink->accepts()) {
        sink->beginOutline();
        sink->beginPoints();
        for (const Cell& p : path) {
            sink->addPoint(p.x / 2.0, p.y / 2.0);
        }
        sink->endPoints();
        sink->endOutline();
    }
    return true;
}
