#pragma once
// The polyline analyser of a contour's profile: the trusted points (value
// 1.0) cut into straight segments, given as index ranges, as the corner
// polyline of the segment lines, or simplified.

#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

#include <vector>

struct POINT_STRETCH;

class POLYLINE_ANALYSER {
public:
    // n points; with values only those within 1e-4 of 1.0 are kept.
    void setPoints(const DEVORU2* points, const double* values, int n);
    // Straight runs grown while no point lies farther than sqrt(tolerance)
    // from the run's least-squares line; runs of fewer than 3 points join
    // the next (the last joins the one before). Consecutive runs share
    // their boundary point for the fit.
    void segment(double tolerance);
    // One pair (first, last) per segment in the caller's indices; the first
    // starts at 0, each next one after the previous last. Emptied first.
    void ranges(GROWABLE_ARRAY<POINT_STRETCH>& out) const;
    // The first point, the meeting point of each two consecutive segment
    // lines (their shared point where the lines cross at less than
    // junction radians or farther away than the shorter segment is long),
    // the last point. Fewer than two kept points: those points. Emptied
    // first.
    void corners(std::vector<DEVORU2>& out, double junction = 0.01) const;

private:
    struct SEGMENT {
        int end;  // working index of its last point
        DEVORU2 normal;
        double offset;
    };
    bool fitLine(int from, int to, SEGMENT& s) const;
    std::vector<DEVORU2> points_;
    std::vector<int> kept_;  // caller's index per working point
    std::vector<SEGMENT> segments_;
};
