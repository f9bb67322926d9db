/*
 * Finds how far a contour reaches along one pixel row or column, selecting points by their integer
 * coordinate and measuring with the refined one.
 */
#include "ui/contours/ContourRange.h"

namespace {

// Extremes of the refined coordinate (x when onRow, else y) of the points
// whose other integer coordinate equals line.
bool LineRange(double& low, double& high, const PIXEL_CONTOUR* contour, int line, bool onRow)
{
    if (!contour || !contour->points)
        return false;
    bool found = false;
    double lo = 0, hi = 0;
    // The first match sets both ends, so the starting zeros do not count. Refined x values 3.2,
    // 7.9 and 5.0 on a row give 3.2 to 7.9. A point without a refined position is skipped.
    for (int i = 0; i < contour->count; ++i) {
        const PIXEL_POINT& p = contour->points[i];
        double x, y;
        if ((onRow ? p.y : p.x) != line || !PIXEL_CONTOUR::point(contour, i, x, y))
            continue;
        const double c = onRow ? x : y;
        if (!found || c < lo)
            lo = c;
        if (!found || c > hi)
            hi = c;
        found = true;
    }
    if (found) {
        low = lo;
        high = hi;
    }
    return found;
}

}  // namespace

bool ContourRowRange(double& low, double& high, const PIXEL_CONTOUR* contour, int row)
{
    return LineRange(low, high, contour, row, true);
}

bool ContourColumnRange(double& low, double& high, const PIXEL_CONTOUR* contour, int column)
{
    return LineRange(low, high, contour, column, false);
}
