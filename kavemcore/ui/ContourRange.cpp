/*
 * Scans all points of a contour for one photo row, keeping the smallest and largest refined x.
 */
#include "ui/ContourRange.h"

bool PriceTableRangeX(double& left, double& right, const PIXEL_CONTOUR* contour, int row)
{
    if (!contour || !contour->points)
        return false;
    bool found = false;
    double low = 0, high = 0;
    for (int i = 0; i < contour->count; ++i) {
        double x, y;
        if (contour->points[i].y != row || !PIXEL_CONTOUR::point(contour, i, x, y))
            continue;
        // The first hit sets both bounds, so the starting zeros never count.
        if (!found || x < low)
            low = x;
        if (!found || x > high)
            high = x;
        found = true;
    }
    if (found) {
        left = low;
        right = high;
    }
    return found;
}
