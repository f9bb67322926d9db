#pragma once
// Horizontal cross-sections of a stone (slices) cut from its photo
// silhouettes, and the process that chooses the next view where the
// slices are least settled: each slice starts as a huge square and is cut
// by the two rays from the camera through the silhouette's ends on the
// slice's picture row; the next view is asked at the turn angle where the
// camera lies on the chord under the vertex that sticks out farthest.

#include "Geometry/base/List.h"
#include "devoru/Devoru.h"
#include "optimise/ProcessNode.h"
#include "scan/ContourPrism.h"

#include <memory>
#include <vector>

class CONTOUR;
class LinkList;

// One edge of a slice polygon; start == end exactly makes it degenerate
// (kept in the list, skipped by every computation). key: the polar angle
// of the outward normal times 2^20, truncated; -1 for the initial square.
class HullEdge : public LIST_ITEM {
public:
    HullEdge(const DEVORU2& s, const DEVORU2& e, int k) : start(s), end(e) { key = k; }
    bool degenerate() const { return start.x == end.x && start.y == end.y; }
    DEVORU2 start, end;
};

// One cross-section: a counter-clockwise convex polygon (inside where
// every edge line is negative) at a picture row.
class HullSlice : public LIST_ITEM {
public:
    // The square of half side 1e6, four edges of key -1.
    explicit HullSlice(int row);
    int row;
    LIST edges;  // HullEdge
};

class SliceHull {
public:
    // One slice per row, in the given order.
    SliceHull(int count, const int* rows);
    virtual ~SliceHull() = default;
    SliceHull(const SliceHull&) = delete;
    SliceHull& operator=(const SliceHull&) = delete;

    // Over all slices: the vertex beyond the chord of its neighbours by
    // more than gap (the first of equal ones); gap and chord (its normal
    // towards the vertex) are replaced. True when one was found.
    virtual bool findWidestGap(LINE2& chord, double& gap);
    // Cuts every slice by the contour's two lines at its row.
    virtual void addContour(const CONTOUR& contour);
    // Cuts every slice by one line.
    virtual void clipAll(const LINE2& line);
    // Hides the vertex the last findWidestGap chose: a degenerate edge goes
    // between its two edges. False when none was chosen since the slices
    // last changed.
    bool hideWidestVertex();
    // The vertex the last findWidestGap chose; false when none.
    bool widestVertex(DEVORU2& vertex) const;

    LIST slices;  // HullSlice

private:
    HullSlice* widestSlice_ = nullptr;
    HullEdge* widestPrev_ = nullptr;
    HullEdge* widestEdge_ = nullptr;
};

SliceHull* MakeSliceHull(int count, const int* rows);

// Whatever delivers silhouettes. requestContour asks for the view at turn
// angle angle: the source writes *result (may be null), then *status: 1
// delivered, 2 refused (the view cannot be delivered again); *status stays
// 0 while the request is pending.
class ContourSource {
public:
    virtual void requestContour(CONTOUR** result, int* status, double angle) = 0;
    virtual ~ContourSource() = default;
};

// The source over the contours already stored in a list: the usable
// contour whose camera lies farthest along the asked direction; a contour
// handed out before is refused (status 2).
class StoredContourSource : public ContourSource {
public:
    explicit StoredContourSource(const LinkList* contours);
    void requestContour(CONTOUR** result, int* status, double angle) override;

    CAMERA_FRAME cameraFrame;
    LIST used;  // LIST_POINTER_ITEM of the contours handed out (null included)
    const LinkList* contourSet;
};

// The view-choosing process. step answers 1 when done; stop ends it at
// the next step.
class SliceHullProcess : public ProcessNode {
public:
    ~SliceHullProcess() override;
    int step() override;
    virtual void stop() { stopRequested = 1; }
    const char* name() override { return "SliceHull"; }

    LINE2 chord{DEVORU2(1, 0), 0};
    CONTOUR* result = nullptr;
    double threshold = 0;
    double gap = 0;
    double nextAngle = 0;
    double startAngle = 0;
    std::unique_ptr<SliceHull> slices;
    CAMERA_FRAME cameraFrame;
    ContourSource* source = nullptr;  // not owned
    int state = 1;                    // 1, 2 the two fixed views, 3 the chosen ones, 4 done
    int stopRequested = 0;
    int pending = 0;
    int status = 0;
    LinkList* accepted = nullptr;  // not owned

private:
    friend SliceHullProcess* MakeSliceHullProcess(int, const int*, ContourSource*, double, double, LinkList*);
    SliceHullProcess() = default;
    // Sends the request unless one is out; true once it has completed.
    bool requested(double angle);
    void takeContour();
};

// State 1 over the rows; null when memory runs out, for a null source or
// list, or a start angle or threshold that is not finite.
SliceHullProcess* MakeSliceHullProcess(int rowCount, const int* rows, ContourSource* source, double startAngle,
                                       double threshold, LinkList* accepted);

// The rows at the levels (fractions of the contour's height, 1 the top):
// trunc(yMax (1 - v) + yMin v) within [yMin, yMax]; empty without points.
std::vector<int> ContourLevelRows(const CONTOUR& contour, int levelCount, const double* levels);

// Runs the process to its end over the stored contours, start angle 0:
// rows at the levels (fractions, 1 the top) of the first contour's
// height. False, nothing done, without a list, a first contour or its
// points.
bool BuildSliceHullFromContours(const LinkList* contours, double threshold, int levelCount, const double* levels,
                                LinkList& accepted);

// The first turn angle in [reference, reference + 2 pi) at which a camera
// at distance R lies on the line (unit normal); reference when the circle
// misses it or a value is not finite.
double ViewAngleForLine(const LINE2& line, double R, double reference);
// The direction of a unit vector in [0, 2 pi).
double PolarAngle(double x, double y);
// Cuts the slice by the line, the side a x + b y + c > 0 away; the new
// edge (degenerate at (0, 0) when no edge was crossed) goes into key
// order.
void ClipSlice(HullSlice& slice, const LINE2& line);
// The smallest and largest refined x of the contour's points on the row;
// false when it has none.
bool ContourRowExtent(const CONTOUR& contour, int row, double& xMin, double& xMax);
// The smallest and largest refined y of the contour's points on the
// column; false when it has none.
KAVEM_API bool ContourColumnExtent(const CONTOUR& contour, int column, double& yMin, double& yMax);
// The two lines through the camera and the row's silhouette ends in the
// model's horizontal plane, inside negative; with no point on the row the
// pair (1, 0, 0), (-1, 0, 0). False, nothing written, for a contour whose
// view cannot be mapped (zero scale, no size).
bool ContourRowLines(const CONTOUR& contour, int row, LINE2& first, LINE2& second);
