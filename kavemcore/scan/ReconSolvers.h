#pragma once
// Solvers of the facet-ring reconstruction over the edge lines of a zone:
// range vertices by greedy merging of slope lines, their refits, merges and
// boundary lines; the slope polygon of corner projections with its edge
// intercepts; sinusoid fits of edge points over projection ranges and the
// planes through neighbouring point pairs.
//
// Item i of a ZONE_LINE_SET gives the slope line a X + b Y + c = 0 with
// a = cos(theta_i), b = sin(theta_i) and c = -dx_i / dy_i. Ranges of items
// are cyclic: [first, last] runs through n - 1 to 0 when last < first.

#include "Geometry/base/List.h"
#include "Geometry/base/PlanePrimitives.h"
#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

#include <cstdint>

class ZONE_LINE_SET;
class ZONE_PROFILE;
struct ZONE_LINE;

// A fitted point with the cyclic range of items whose lines pass through
// it. The key is free for the algorithms.
class RANGE_VERTEX : public LIST_ITEM {
public:
    RANGE_VERTEX() = default;
    RANGE_VERTEX(int first_, int last_) : first(first_), last(last_) {}
    double x = 0, y = 0;
    int first = 0, last = 0;
};

// Four doubles: a plane (normal a, b, c and offset d), or a plane line
// a x + b y + c = 0 with its solved intercept d.
class PLANE_ITEM : public LIST_ITEM {
public:
    PLANE_ITEM() = default;
    PLANE_ITEM(double a_, double b_, double c_, double d_) : a(a_), b(b_), c(c_), d(d_) {}
    double a = 0, b = 0, c = 0, d = 0;
};

// The point of an item range at one height, and that height.
struct RANGE_POINT {
    double x = 0, y = 0, h = 0;
};

// The points of one range at the lower and the upper level.
class POINT_PAIR_ITEM : public LIST_ITEM {
public:
    DEVORU p1{0, 0, 0}, p2{0, 0, 0};
};

// The record of one item between two heights a and b: whether its line is
// present, and its lines A X + B Y + C = 0 at both heights.
struct LEVEL_LINES {
    uint8_t present = 0;
    double a[3] = {0, 0, 0};
    double b[3] = {0, 0, 0};
};
// Owning; resize replaces the content by fresh records.
typedef FIXED_ARRAY<LEVEL_LINES> LEVEL_LINES_ARRAY;

// ---------------------------------------------------------------------------
// Range vertices.

// The slope lines of the set's items, one DEVORU (a, b, c) each; false,
// lines emptied, for an empty set.
bool SlopeLinesOfSet(const ZONE_LINE_SET& set, DEVORU_ARRAY& lines);

struct MINIMAX_FIT {
    double x, y, err;
};
// The point of least largest residual |a x + b y + c| over lines first ..
// last (cyclic in n), and that residual; (0, 0, infinity) when there is
// none (parallel lines, too few directions), so that a range without a fit
// is never the cheapest to merge. The buffer is reused from fit to fit.
MINIMAX_FIT fitRangeMinimax(const DEVORU* lines, int n, GROWABLE_ARRAY<LINE2>& buffer, int first, int last);

struct MERGE_ENTRY {
    double cost;
    double x, y;
    RANGE_VERTEX* vertex;
};

// Binary min-heap of merge candidates on cost, slots 1 .. size. The key of
// each entry's vertex holds its slot minus 1 and follows every move.
class MERGE_HEAP {
public:
    explicit MERGE_HEAP(int capacity);
    int size() const { return size_; }
    int capacity() const { return capacity_; }
    MERGE_ENTRY& at(int slot) { return entries_.data[slot]; }
    // False when full.
    bool push(const MERGE_ENTRY& entry);
    // The top entry, taken out; the heap must not be empty.
    MERGE_ENTRY popTop();
    void siftUp(int slot);
    void siftDown(int slot);
    void swapEntries(int p, int q);

private:
    GROWABLE_ARRAY<MERGE_ENTRY> entries_;
    int capacity_;
    int size_ = 0;
};

// Cuts the set's slope lines into runs through common points: the closed
// chain is appended to vertices (expected empty). An invalid set leaves
// the list untouched.
void buildRangeVertices(const ZONE_LINE_SET& set, LIST& vertices, double relTol);

// ---------------------------------------------------------------------------
// Refits, merges and boundary lines of a vertex chain.

// The point of the slope lines of a range (last - first + 1 lines, plus n
// when negative; first = last + 1 is empty). Point (0, 0) when invalid.
class VERTEX_FIT {
public:
    explicit VERTEX_FIT(const ZONE_LINE_SET& set);
    virtual ~VERTEX_FIT() = default;
    POINT2_RESULT fit(int first, int last);

protected:
    virtual POINT2_RESULT solve(const DEVORU* equations, int n) const = 0;

private:
    const ZONE_LINE_SET& set_;
    DEVORU_ARRAY lines_;
    DEVORU_BUFFER buffer_;
};

// Least squares.
class LSQ_VERTEX_FIT : public VERTEX_FIT {
public:
    using VERTEX_FIT::VERTEX_FIT;

protected:
    POINT2_RESULT solve(const DEVORU* equations, int n) const override;
};

// Least sum of absolute residuals.
class L1_VERTEX_FIT : public VERTEX_FIT {
public:
    using VERTEX_FIT::VERTEX_FIT;

protected:
    POINT2_RESULT solve(const DEVORU* equations, int n) const override;
};

void refitVertexLeastSquares(RANGE_VERTEX& vertex, const ZONE_LINE_SET& set, int first, int last);
void refitVertexL1(RANGE_VERTEX& vertex, const ZONE_LINE_SET& set, int first, int last);
// Merges the closest neighbours (squared distance at most maxSq), the
// earlier one refitted over both ranges, until none is that close.
void mergeCloseVertices(const ZONE_LINE_SET& set, LIST& vertices, double maxSq);
void mergeCloseVerticesL1(const ZONE_LINE_SET& set, LIST& vertices, double maxSq);
// Gives each line shared by two neighbours to one of them; points are not
// refitted.
void splitSharedLines(const ZONE_LINE_SET& set, LIST& vertices, uint8_t orient);

// ---------------------------------------------------------------------------
// Slope polygon.

// Sectors between consecutive corner projections (keys of corners), their
// vertices fitted as sinusoids of the edge slopes, the polygon's edges and
// their intercepts into edges as PLANE_ITEMs keyed by corner. Fewer than 3
// corners leave edges untouched; failure leaves it empty.
void buildSlopePolygonFromCorners(const ZONE_PROFILE& profile, const LIST& corners, LIST& edges);
// The sectors strictly between consecutive corners (the first from the
// last corner), appended to sectors; answers the orientation, minus the
// sum of du over the corners' lines. Corner indices must lie in [0, n).
double sectorsOfCorners(const ZONE_PROFILE& profile, const LIST& corners, LIST& sectors);
// The same over n lines and given sectors (RANGE_VERTEX first, last).
void buildSlopePolygonFromLines(int n, const ZONE_LINE* lines, LIST& sectors, LIST& edges);
// The line through each sector's vertex and the next one's, scaled to unit
// (a, b, c) and signed so that c * orientation >= 0.
void edgesFromVertices(const LIST& sectors, double orientation, LIST& edges);

// ---------------------------------------------------------------------------
// Sinusoid fits over item ranges. Every range operation refuses a set of 4
// items or fewer, an invalid set, and a range of fewer than 2 items.

bool fitRangeAtHeight(const ZONE_LINE_SET& set, int first, int last, double z, DEVORU2& point);
bool fitRangeAtTwoHeights(const ZONE_LINE_SET& set, int first, int last, double z1, double z2, DEVORU2& point1,
                          DEVORU2& point2);
enum class RANGE_FIT {
    LeastSquares,
    Robust
};
// count items from start (cyclic in n) at both heights; outputs written
// only when both fits hold. False for n outside 1 .. the set's count or
// count outside 1 .. n.
bool fitRangeHeights(const ZONE_LINE_SET& set, int n, int start, int count, double z1, double z2, DEVORU2& out1,
                     DEVORU2& out2, RANGE_FIT fit);
// Robust points at the mean heights of the set's levels over the range;
// the heights are written once the range is accepted.
bool fitRangeAtMeanLevels(const ZONE_LINE_SET& set, int first, int last, RANGE_POINT& r1, RANGE_POINT& r2);
// One POINT_PAIR_ITEM per range that fits.
void pointPairsOfRanges(const ZONE_LINE_SET& set, const LIST& ranges, LIST& pairs);
// One PLANE_ITEM per neighbouring pair (the last with the first first),
// the pairs' centroid on its negative side; nothing for fewer than 3 pairs.
void planesOfPointPairs(const LIST& pairs, LIST& planes);
