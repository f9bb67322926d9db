/*
 * Cuts a 2D point sequence into straight runs and gives them back as index ranges or as a corner
 * polyline. setPoints selects the working points, segment grows and merges runs over them and
 * stores a fitted line for each, and ranges and corners only read that result. Segment ends are
 * working indices, so segment has to run again after each setPoints; kept_ leads from them back to
 * the caller's indices.
 */
#include "scan/defects/PolylineAnalyser.h"

#include "scan/ReconSets.h"

#include <algorithm>
#include <cmath>

// points_ and kept_ grow in step, so both are indexed alike. The segments are dropped because
// their ends refer to the former points. A null points array leaves everything empty.
void POLYLINE_ANALYSER::setPoints(const DEVORU2* points, const double* values, int n)
{
    points_.clear();
    kept_.clear();
    segments_.clear();
    for (int i = 0; points && i < n; ++i)
        if (!values || std::fabs(values[i] - 1.0) < 1e-4) {
            points_.push_back(points[i]);
            kept_.push_back(i);
        }
}

// The principal-axis line of points from .. to, the normal (a, b) unit.
bool POLYLINE_ANALYSER::fitLine(int from, int to, SEGMENT& s) const
{
    const int n = to - from + 1;
    // On either failure, a single point or points that all coincide, s is left untouched.
    if (n < 2)
        return false;
    double mx = 0, my = 0;
    for (int i = from; i <= to; ++i)
        mx += points_[i].x, my += points_[i].y;
    mx /= n, my /= n;
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = from; i <= to; ++i) {
        const double dx = points_[i].x - mx, dy = points_[i].y - my;
        sxx += dx * dx, sxy += dx * dy, syy += dy * dy;
    }
    if (sxx + syy <= 0)
        return false;
    // Direction of the largest spread; the normal is across it.
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
    // For (0,0), (1,1), (2,2) the sums are sxx = syy = sxy = 2, so the angle is atan2(4, 0) / 2 =
    // 45 degrees and the normal (-0.707, 0.707) with offset 0.
    s.normal = DEVORU2(-std::sin(angle), std::cos(angle));
    s.offset = -(s.normal.x * mx + s.normal.y * my);
    return true;
}

void POLYLINE_ANALYSER::segment(double tolerance)
{
    segments_.clear();
    const int n = static_cast<int>(points_.size());
    if (n < 2)
        return;
    auto fits = [&](int from, int to, SEGMENT& s) {
        if (!fitLine(from, to, s))
            return to - from < 2;  // coincident points stay one run
        for (int i = from; i <= to; ++i) {
            const double r = s.normal.x * points_[i].x + s.normal.y * points_[i].y + s.offset;
            // The tolerance is a squared distance: 0.01 lets a point lie up to 0.1 off the line.
            if (r * r > tolerance)
                return false;
        }
        return true;
    };
    std::vector<int> ends;
    for (int d = 0; d < n - 1;) {
        int b = d + 1;
        SEGMENT s{};
        while (b + 1 < n && fits(d, b + 1, s))
            ++b;
        ends.push_back(b);
        // The next run starts on this run's last point. Since b is at least d + 1, each pass
        // advances and the last end is n - 1.
        d = b;
    }
    // Runs of fewer than 3 points of their own go to the next run.
    std::vector<int> kept;
    int first = 0;
    for (size_t k = 0; k < ends.size(); ++k) {
        // Skipping without moving first hands these points to the next run. Ends 3, 5, 9 give own
        // counts 4, 2 and then 6 for points 4..9, so 3 and 9 are kept. With ends 3, 5 the short
        // run is the last one, and the kept end 3 becomes 5.
        if (ends[k] - first + 1 < 3 && k + 1 < ends.size())
            continue;
        if (ends[k] - first + 1 < 3 && !kept.empty())
            kept.back() = ends[k];
        else
            kept.push_back(ends[k]);
        first = kept.back() + 1;
    }
    int start = 0;
    for (int end : kept) {
        // If the fit fails, the zero normal stays; corners then gets a cross product of 0 and
        // falls back to the shared point.
        SEGMENT s{end, DEVORU2(0, 0), 0};
        fitLine(std::max(start - 1, 0), end, s);
        segments_.push_back(s);
        start = end + 1;
    }
}

// Points that setPoints left out can lie inside a stretch, as only its two ends are mapped back.
void POLYLINE_ANALYSER::ranges(GROWABLE_ARRAY<POINT_STRETCH>& out) const
{
    out.setCount(0);
    int first = 0;
    for (const SEGMENT& s : segments_) {
        *out.addNew() = POINT_STRETCH{kept_[first], kept_[s.end]};
        first = s.end + 1;
    }
}

void POLYLINE_ANALYSER::corners(std::vector<DEVORU2>& out, double junction) const
{
    out.clear();
    if (points_.size() < 2 || segments_.empty()) {
        out = points_;
        return;
    }
    out.push_back(points_.front());
    int start = 0;
    for (size_t k = 0; k + 1 < segments_.size(); ++k) {
        const SEGMENT& p = segments_[k];
        const SEGMENT& q = segments_[k + 1];
        const DEVORU2 shared = points_[p.end];
        // Both normals have unit length, so this is the sine of the angle between the lines. Near
        // zero the crossing runs far away on the slightest change of either line, hence the
        // junction limit before the division.
        const double cross = p.normal.x * q.normal.y - p.normal.y * q.normal.x;
        DEVORU2 corner = shared;
        if (std::fabs(cross) >= junction) {
            const DEVORU2 x((p.normal.y * q.offset - q.normal.y * p.offset) / cross,
                            (q.normal.x * p.offset - p.normal.x * q.offset) / cross);
            // Each length is the chord between a segment's boundary points, not the path along its
            // points.
            const double lp = (points_[p.end] - points_[start]).abs();
            const double lq = (points_[q.end] - points_[p.end]).abs();
            if ((x - shared).abs() <= std::min(lp, lq))
                corner = x;
        }
        out.push_back(corner);
        start = p.end;
    }
    out.push_back(points_.back());
}
