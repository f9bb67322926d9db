#include "scan/defects/DefectAnalyser.h"

#include "scan/defects/DustMarker.h"

#include <cmath>

void DEFECT_ANALYSER::markDust(const DEVORU2* points, double* values, int count, GROWABLE_ARRAY<MARKED_RANGE>& ranges,
                               bool openContour)
{
    ranges.setCount(0);
    if (DUST_MARKER(ANALYSIS_DUST_HEIGHT, ANALYSIS_DUST_PASSES).mark(points, values, count, true, openContour))
        markRanges(nullptr, values, count, 0, ranges);
}

void DEFECT_ANALYSER::markRanges(const DEVORU2* lowZonePoints, double* values, int count, int contour,
                                 GROWABLE_ARRAY<MARKED_RANGE>& ranges) const
{
    if (!values || count <= 0)
        return;
    const uint32_t n0 = ranges.count;
    int open = -1;
    for (int i = 0; i < count; ++i) {
        const double tolerance = lowZonePoints && lowZonePoints[i].y < lowZoneHeight ? 0.004 : 0.002;
        if (!(std::fabs(values[i]) <= tolerance)) {
            values[i] = 0.0;
            if (open < 0)
                open = i;
            continue;
        }
        values[i] = 1.0;
        if (open >= 0)
            *ranges.addNew() = MARKED_RANGE{contour, open, i - 1};
        open = -1;
    }
    if (open >= 0)
        *ranges.addNew() = MARKED_RANGE{contour, open, count - 1};
    for (uint32_t k = n0 + 1; k < ranges.count; ++k) {
        const MARKED_RANGE& p = ranges.data[k - 1];
        MARKED_RANGE& r = ranges.data[k];
        const int gap = r.first - p.last;
        if (gap < (p.last - p.first) / 2 || gap < (r.last - r.first) / 2) {
            for (int i = p.last; i <= r.first; ++i)
                values[i] = 0.0;
            r.first = p.first;
        }
    }
}
