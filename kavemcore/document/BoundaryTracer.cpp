/*
 * Copies the wanted rectangle of a grey image into a grid, thresholds and labels it, then walks
 * the edge of the kept cells and returns it as a point list. The walk goes row by row up the right
 * side, column by column across the top and row by row down the left. The sides run in that order
 * because each starts from the last point the one before it stored. Where two neighbouring edge
 * cells do not touch, the gap is filled through kept cells, and small loops are cut out at the
 * end.
 */
#include "document/BoundaryTracer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

// The map and the image are held by reference and pointer, so both must outlive the tracer.
BOUNDARY_TRACER::BOUNDARY_TRACER(const COLOR_GRADIENT_MAP& map, const uint8_t* image, int width, int x0, int y0,
                                 int x1, int y1)
    : map_(map), image_(image), width_(width), x0_(x0), y0_(y0), x1_(x1), y1_(y1)
{
}

bool BOUNDARY_TRACER::push(int x, int y)
{
    // A full list ends the trace as a failure. CONTOUR::write stores the point count in 16 bits,
    // which this limit fits.
    if (points.size() >= POINT_LIMIT)
        return false;
    points.push_back(PIXEL_POINT{static_cast<int16_t>(x), static_cast<int16_t>(y)});
    px_ = x;
    py_ = y;
    return true;
}

bool BOUNDARY_TRACER::nearest(int line, int from, int toward, bool alongColumn, int& found) const
{
    const int low = alongColumn ? y0_ : x0_, high = alongColumn ? y1_ : x1_;
    // Of two cells equally near, the one on the target's side.
    const int s = toward < from ? -1 : 1;
    // The search widens until both directions have left the region, so from itself may lie outside
    // it. With from 10 and toward 14 the order is 10, 11, 9, 12, 8.
    for (int d = 0; from - d >= low || from + d <= high; ++d)
        for (int p : {from + s * d, from - s * d})
            if (p >= low && p <= high && (alongColumn ? kept(line, p) : kept(p, line))) {
                found = p;
                return true;
            }
    return false;
}

bool BOUNDARY_TRACER::fill(int x, int y, int depth)
{
    // The gap filler calls itself for gaps met on the way, and this bounds that nesting.
    if (depth >= DEPTH_LIMIT)
        return false;
    // Each step moves one cell along the longer axis; a region's perimeter
    // bounds an honest walk.
    for (int steps = 0; std::max(std::abs(x - px_), std::abs(y - py_)) > 1; ++steps) {
        // The bracket is the region's width plus height. Going beyond four times that sum means
        // the walk is circling without getting near its target.
        if (steps > 4 * (x1_ - x0_ + y1_ - y0_ + 2))
            return false;
        const int dx = x - px_, dy = y - py_;
        int cx, cy;
        if (std::abs(dx) >= std::abs(dy)) {
            cx = px_ + (dx > 0 ? 1 : -1);
            // Integer division gives a sideways step only on an exact diagonal: dx 4, dy 3 aims
            // straight on, dx 3, dy -3 aims one row up.
            const int expected = py_ + dy / std::abs(dx);
            if (!nearest(cx, expected, y, true, cy))
                return false;
        } else {
            cy = py_ + (dy > 0 ? 1 : -1);
            const int expected = px_ + dx / std::abs(dy);
            if (!nearest(cy, expected, x, false, cx))
                return false;
        }
        // The nearest kept cell may lie several cells off in the next column or row. That jump is
        // filled first, so the stored points stay connected.
        if (std::max(std::abs(cx - px_), std::abs(cy - py_)) > 1 && !fill(cx, cy, depth + 1))
            return false;
        if (!push(cx, cy))
            return false;
    }
    return true;
}

bool BOUNDARY_TRACER::reach(int x, int y)
{
    if (std::max(std::abs(x - px_), std::abs(y - py_)) > 1 && !fill(x, y, 0))
        return false;
    return push(x, y);
}

bool BOUNDARY_TRACER::firstKept(int line, bool row, int start, int step, int& at) const
{
    const int low = row ? x0_ : y0_, high = row ? x1_ : y1_;
    for (int p = start; p >= low && p <= high; p += step)
        if (row ? kept(p, line) : kept(line, p)) {
            at = p;
            return true;
        }
    return false;
}

bool BOUNDARY_TRACER::walk(int first, int last, int step, bool rows, int start, int direction)
{
    // The comparison follows the sign of step, so one loop serves both directions, and a range
    // that is already empty succeeds at once.
    for (int line = first; step > 0 ? line <= last : line >= last; line += step) {
        int at;
        if (!firstKept(line, rows, start, direction, at))
            return true;
        if (!(rows ? reach(at, line) : reach(line, at)))
            return false;
    }
    return true;
}

bool BOUNDARY_TRACER::rightSide()
{
    // This tests the raw image byte at the corner, not the thresholded map.
    if (image_[static_cast<size_t>(y1_) * width_ + x1_] < BRIGHT_ANCHOR)
        return false;
    int x;
    if (!firstKept(y1_, true, x1_, -1, x) || !push(x, y1_))
        return false;
    return walk(y1_ - 1, y0_, -1, true, x1_, -1);
}

// Starts one column left of where the right side ended and looks down each column from the top
// row.
bool BOUNDARY_TRACER::topSide() { return walk(px_ - 1, x0_, -1, false, y0_, 1); }

bool BOUNDARY_TRACER::leftSide() { return walk(py_ + 1, y1_, 1, true, x0_, 1); }

bool BOUNDARY_TRACER::trace()
{
    points.clear();
    // A failed side stops the later ones, and the points gathered so far stay in the list.
    return rightSide() && topSide() && leftSide();
}

void BOUNDARY_TRACER::removeLoops()
{
    std::vector<PIXEL_POINT> kept;
    kept.reserve(points.size());
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        kept.push_back(points[i]);
        for (size_t j = i + 1; j < n && j <= i + LOOP_WINDOW; ++j)
            if (points[j].x == points[i].x && points[j].y == points[i].y) {
                // Resuming after the repeat drops it together with the points between: A B C A D
                // becomes A D.
                i = j;
                break;
            }
    }
    points.swap(kept);
}

TRACE_RESULT TraceImageRegion(const uint8_t* image, int width, int height, int x0, int mr, int y0, int mb,
                              int threshold)
{
    TRACE_RESULT result;
    result.threshold = threshold;
    if (!image || width <= 0 || height <= 0 || x0 < 0 || y0 < 0 || mr < 0 || mb < 0 || x0 >= width - mr ||
        y0 >= height - mb)
        return result;
    result.valid = true;
    const int x1 = width - mr - 1, y1 = height - mb - 1;

    // Cells outside the margins stay 0.
    std::vector<int32_t> grid(static_cast<size_t>(width) * height, 0);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            grid[static_cast<size_t>(y) * width + x] = image[static_cast<size_t>(y) * width + x];
    // Raise the threshold in steps of 5 while more than 65534 pixels reach
    // it; one past 255 counts nothing, so this ends.
    std::array<long, 256> histogram{};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            ++histogram[image[static_cast<size_t>(y) * width + x]];
    auto reaching = [&](int t) {
        long n = 0;
        // Clamping at 0 keeps the index valid for negative thresholds.
        for (int v = std::max(t, 0); v <= 255; ++v)
            n += histogram[static_cast<size_t>(v)];
        return n;
    };
    // Jumps close to zero without stepping through every multiple of 5, and ends where the steps
    // would have passed: -13 becomes -3, then 2.
    if (result.threshold < 0 && reaching(0) > 65534)
        result.threshold -= 5 * (result.threshold / 5);  // every t <= 0 counts alike
    while (reaching(result.threshold) > 65534)
        result.threshold += 5;

    COLOR_GRADIENT_MAP map(grid.data(), width, height, x0, y0, x1, y1, result.threshold);
    // Past the label table nothing is traced: the outline stays open.
    if (!map.label())
        return result;
    BOUNDARY_TRACER tracer(map, image, width, x0, y0, x1, y1);
    // Loops are removed from an open outline too, and its points are still returned.
    result.closed = tracer.trace() ? 1 : 0;
    tracer.removeLoops();
    result.points.swap(tracer.points);
    return result;
}
