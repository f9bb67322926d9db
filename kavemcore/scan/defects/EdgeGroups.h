#pragma once
// Defect candidates on a contour and when two describe the same defect;
// per-contour edge records and groups of the edges several contours share.

#include "devoru/Devoru.h"

#include <cstdint>
#include <vector>

// min(a1, b1) - max(a0, b0), 0 when negative.
double OverlapLength(double a0, double a1, double b0, double b1);
// Overlap of the z ranges of (p1, p2) and (p3, p4) over the longer range; 0
// when the longer is below 1e-10.
double OverlapRatio(const DEVORU& p1, const DEVORU& p2, const DEVORU& p3, const DEVORU& p4);

class DEFECT_CANDIDATE {
public:
    DEFECT_CANDIDATE(int first, int last, const DEVORU2& startPoint, const DEVORU2& endPoint, double height,
                     int contourIndex);
    virtual ~DEFECT_CANDIDATE() = default;
    // Same contour, same kind, index ranges overlapping by a positive length.
    virtual bool isSame(const DEFECT_CANDIDATE& other) const;
    virtual void merge(const DEFECT_CANDIDATE& other) = 0;
    void setContour(int i) { contourIndex = i; }

    uint8_t kind = 0;  // 0 dust, 1 cavity
    int first, last;
    int contourIndex;
    double yStart, yEnd;
    double height;  // positive for dust, negative for a cavity
    DEVORU2 direction;
};

struct EDGE_SERIES_ENTRY;

class EDGE_RECORD {
public:
    EDGE_RECORD() = default;
    EDGE_RECORD(int contourIndex, double viewAngle) : contourIndex(contourIndex), viewAngle(viewAngle) {}
    virtual ~EDGE_RECORD() = default;
    // At least 5 points, of which at least 60 % have a value above 0 in the
    // record's contour of the series.
    bool hasMostlyPositiveValues(const std::vector<EDGE_SERIES_ENTRY>& series) const;

    int kind = 0;  // segment kind of the chain
    int contourIndex = 0;
    double viewAngle = 0;
    int first = -1, last = -1;
    LINE2 line{DEVORU2(0, 0), 0};
    DEVORU2 start{0, 0}, end{0, 0};
};

// One contour of an edge series: its view angle, points, per-point values
// (empty: all trusted) and edge records.
struct EDGE_SERIES_ENTRY {
    double viewAngle = 0;
    std::vector<DEVORU2> points;
    std::vector<double> values;
    std::vector<EDGE_RECORD> records;
};
using EDGE_SERIES = std::vector<EDGE_SERIES_ENTRY>;

class EDGE_GROUP {
public:
    virtual ~EDGE_GROUP() = default;
    // Level and spread: lower medians of the members' mid heights and
    // height spans; kind from the counts of kinds 1, 2 and 3.
    virtual void computeStatistics();

    bool isEmpty() const { return members.empty(); }
    void clear();
    void add(EDGE_RECORD* record);
    void addAll(const std::vector<EDGE_RECORD*>& records);
    void remove(EDGE_RECORD* record);
    void removeAt(int i);
    void moveToRemoved(int i);
    EDGE_RECORD* member(int i) const;
    // By contour index; a group wrapping the seam of a full turn starts
    // after it.
    void orderAcrossSeam(int contourCount);

    int kind = 0;
    double level = -100.0;
    double spread = 0.0;
    std::vector<EDGE_RECORD*> members;  // not owned
    std::vector<EDGE_RECORD*> removed;
    bool dirty = true;
};
