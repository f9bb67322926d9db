#pragma once
// A contour as a polygon of long straight edges: split by Douglas-Peucker,
// breakpoints straightened, stray segments split, runs that one line fits
// merged, stray points snapped onto their lines. Limits scale with the
// caller's scale, in the units of the caller's points.

#include "scan/defects/SegmentChain.h"

#include <cstdint>
#include <utility>
#include <vector>

struct EDGE_FIT_RANGES {
    const DEVORU2* points = nullptr;
    int count = 0;
    std::vector<std::pair<int, int>>* ranges = nullptr;  // {first, last} per segment
    std::vector<LINE2>* lines = nullptr;
    double scale = 0, tolerance = 0, lengthFactor = 0, nearFactor = 0;
};

class EDGE_FITTER {
public:
    EDGE_FITTER() = default;
    virtual ~EDGE_FITTER() = default;

    // The polygon into vertices and one edge kind per edge (4 on a merged
    // stretch); empty for no points, scale or tolerance below 1e-10 or
    // lengthFactor below 1.
    void fit(const DEVORU2* points, int count, std::vector<DEVORU2>& vertices, std::vector<uint8_t>& edgeKinds,
             double scale, double tolerance, double lengthFactor);
    // The segments as point ranges with their lines, appended; false on a
    // refused block (as fit, and nearFactor below 1e-10) or no split.
    bool fitRanges(const EDGE_FIT_RANGES& parameters);
    void setOptions(double maxMeanResidual, bool refitJoins, bool residualPerLength, bool exhaustiveCorners);
    CHAIN_SEGMENT* segmentAt(int i) { return chain_.at(i); }
    // 1 for each working point of a merged segment, else 0.
    void markMergedPoints(std::vector<int>& flags);
    // The working copy, as snapping left it.
    const std::vector<DEVORU2>& workingPoints() const { return points_; }
    void refine();

private:
    using SEG = SEGMENT_CHAIN::iterator;
    bool accept(const DEVORU2* points, int count, double scale, double tolerance, double lengthFactor);
    bool load(const DEVORU2* points, int count);
    LINE2 orientedTukey(int first, int last, const LINE2& fallback) const;
    void voteBreakpoints();
    void dropShortSegments();
    void splitFarSegments();
    int tryMerge(int first, int last, const LINE2& line, bool ignoreBulge) const;
    int tryJoin(int first, int last, LINE2& line) const;
    bool fitsNear(const LINE2& line, int from, int to) const;
    void mergeForward();
    void mergeBackward();
    void mergeNeighbours();
    void snapPoints();

    std::vector<DEVORU2> points_;
    DEVORU2 centroid_{0, 0};
    SEGMENT_CHAIN chain_;
    int minSegmentPoints_ = 5;
    double nearDistance_ = 0.025;
    double maxBulge_ = 1.0;
    double scale_ = 0.05;
    double minMergedLength_ = 0.2;
    double maxMeanResidual_ = 0.3;
    bool refitJoins_ = true, residualPerLength_ = false, exhaustiveCorners_ = true;
    int endWindow_ = 10;
    int longSegmentFactor_ = 400;
};

// The sum of |a x + b y + c| over n points; 0 for n <= 0.
double SumAbsLineResidual(const DEVORU2* points, int n, double a, double b, double c);
