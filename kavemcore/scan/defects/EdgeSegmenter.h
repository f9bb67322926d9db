#pragma once
// The edge segmenter of one contour: the trusted points (value within 1e-4
// of 1.0) cut into straight segments, the breakpoints straightened and
// segments one line fits as well merged; the result as index ranges in the
// caller's indices, as the outline polygon or as vertex records.

#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"
#include "scan/defects/ContourSplitter.h"
#include "scan/defects/EdgeGroups.h"
#include "scan/defects/SegmentChain.h"

#include <map>
#include <vector>

struct POINT_STRETCH;

// Mean and sample variance of |line(P)|; both 0 below two points.
struct SEGMENT_STATS {
    double mean = 0, variance = 0;
};
void SegmentStatistics(int count, const DEVORU2* points, const LINE2& line, SEGMENT_STATS& stats);

class EDGE_SEGMENTER {
public:
    using iterator = SEGMENT_CHAIN::iterator;
    EDGE_SEGMENTER() = default;
    virtual ~EDGE_SEGMENTER() = default;

    // segment(turnMerge false, girdle true) and then indexRanges.
    void segmentRanges(const DEVORU2* points, const double* values, int count, GROWABLE_ARRAY<POINT_STRETCH>& ranges,
                       double tolerance);
    // Loads, splits by growing and refines.
    void segment(const DEVORU2* points, const double* values, int count, bool turnMerge, bool girdle,
                 double tolerance);

    // With values only the trusted points are kept, with their caller's
    // indices; otherwise all of them.
    void loadPoints(const DEVORU2* points, int count, const double* values);
    // Method 1 growing, 2 random sampling, else Douglas-Peucker.
    bool split(double tolerance, int method);
    // Segments of fewer than minSegmentPoints go into the next one.
    void dropShortSegments(bool robust);
    // Each breakpoint moves to where the contour crosses the bisector.
    void alignBreakpoints();
    // The points near each breakpoint vote for the line they lie closer to.
    void voteBreakpoints(bool parallelByBisector, bool girdleOnly);
    void mergeSegments(double tolerance, bool turnMerge);
    void refine(double tolerance, bool turnMerge, bool girdle);

    // One {first, last} per segment, in the caller's indices when a mask
    // was given. Emptied first.
    void indexRanges(GROWABLE_ARRAY<POINT_STRETCH>& ranges) const;
    // The outline's vertices through the chain's corner search, or the
    // simple walk of line crossings.
    void polygon(std::vector<DEVORU2>& vertices, bool viaChain);
    void vertexList(std::vector<CHAIN_VERTEX>& vertices);

    // minSegmentPoints 15 for the duration: Douglas-Peucker, then fifteen
    // rounds of votes and drops with a merge after every third.
    void segmentFine(const std::vector<DEVORU2>& points, double tolerance);
    // All points split by growing at tolerance * factor; false below two.
    bool splitOnly(const DEVORU2* points, int count, double tolerance, double factor);

    // Edge records of a series entry: one per polygon edge of at least
    // minLength, shorter edges' points joining the next record.
    void buildEdgeRecords(const EDGE_SERIES& series, int index, std::vector<EDGE_RECORD>& records, double minLength);
    // The chain from the entry's records whose last index is a working point.
    void loadEdgeRecords(const EDGE_SERIES& series, int index);
    // Segments ending before the first point reaching each ascending level.
    void splitAtLevels(const std::vector<double>& levels);
    void segmentSeriesContour(EDGE_SERIES& series, int index, double tolerance, double minLength);
    void segmentAtLevels(EDGE_SERIES& series, int index, const std::vector<double>& levels, bool refineToo,
                         double minLength);
    void resplitAtLevels(EDGE_SERIES& series, int index, const std::vector<double>& levels, bool keepHighFlag);
    // Keeps the chain up to the last kind-3 segment and splits the points
    // after it afresh; nothing is appended when the chain already ends at
    // the last point.
    void resplitAfterCrown(EDGE_SERIES& series, int index);

    int segmentCount() const { return chain_.count(); }
    CHAIN_SEGMENT* segmentAt(int i) { return chain_.at(i); }
    void setMergeTolerance(double t) { mergeTolerance_ = t; }
    CONTOUR_SEGMENTER& splitter() { return splitter_; }
    const std::vector<DEVORU2>& workingPoints() const { return points_; }
    SEGMENT_CHAIN& chain() { return chain_; }

private:
    LINE2 oriented(const LINE2& line) const;
    SEGMENT_STATS statsOf(int first, int last, const LINE2& line) const;
    // Least-squares line through first..last and its statistics; false
    // when no line fits.
    bool jointFit(int first, int last, LINE2& line, SEGMENT_STATS& stats) const;
    void align(iterator left, int& j);
    void loadEntry(const EDGE_SERIES& series, int index);
    int callerIndex(int working) const;
    // First point from j on at or above level - 0.001; the point count when none.
    int firstAtLevel(int j, double level) const;

    std::vector<DEVORU2> points_;
    DEVORU2 centroid_{0, 0};
    SEGMENT_CHAIN chain_;
    std::vector<int> keptIndex_;
    std::map<int, int> indexMap_;
    int minSegmentPoints_ = 3;
    CONTOUR_SEGMENTER splitter_;
    double mergeTolerance_ = 0.0015;
};
