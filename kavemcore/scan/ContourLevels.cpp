/*
 * Turns level fractions into rows of the series' first contour, then collects the contours with a
 * point near one of those rows, working out the full row list before either output is touched.
 */
#include "scan/ContourLevels.h"

#include "document/Contour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

bool ContourLevelRow(const CONTOUR& contour, double f, int* row)
{
    if (contour.points.empty())
        return false;
    int low = contour.points.front().y, high = low;
    for (const PIXEL_POINT& p : contour.points) {
        low = std::min<int>(low, p.y);
        high = std::max<int>(high, p.y);
    }
    // Fraction 0 is the highest row and 1 the lowest: rows 20 to 100 with f = 0.25 give 75 + 5 =
    // 80. The negated test also sends a NaN to low.
    const double r = std::trunc(high * (1 - f) + low * f);
    *row = !(r > low) ? low : r > high ? high : static_cast<int>(r);
    return true;
}

void SelectContoursByLevels(const std::vector<OBJECT*>& series, double eps, int, int n, const double* levels,
                            std::vector<OBJECT*>& selected, std::vector<int>* rows)
{
    const CONTOUR* first = nullptr;
    for (OBJECT* o : series)
        if (IsContour(o)) {
            first = static_cast<const CONTOUR*>(o);
            break;
        }
    if (!first || n <= 0 || !levels)
        return;
    std::vector<int> levelRows;
    for (int i = 0; i < n; ++i) {
        int row = 0;
        if (!ContourLevelRow(*first, levels[i], &row))
            return;
        levelRows.push_back(row);
    }
    if (rows)
        *rows = levelRows;
    // A negative or NaN eps means the exact row.
    const double reach = eps > 0 ? eps : 0;
    for (OBJECT* o : series) {
        // Looking in selected also skips contours the caller had put there before.
        if (!IsContour(o) || std::find(selected.begin(), selected.end(), o) != selected.end())
            continue;
        const auto* contour = static_cast<const CONTOUR*>(o);
        const bool reaches = std::any_of(contour->points.begin(), contour->points.end(), [&](const PIXEL_POINT& p) {
            return std::any_of(levelRows.begin(), levelRows.end(),
                               [&](int r) { return std::fabs(static_cast<double>(p.y) - r) <= reach; });
        });
        if (reaches)
            selected.push_back(o);
    }
}
