#pragma once
// Convex hulls of plane point sets and of simple polygons, and random
// convex and simple polygons. Hulls run counter-clockwise and keep only
// strict corners: collinear points on a hull edge and repeated points are
// dropped.

#include "Geometry/base/Arrays.h"
#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/List.h"
#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

// Monotone-chain hull of unordered points, counter-clockwise from the
// smallest point (by x, then y). The collector is cleared first.
DEVORU2_BUFFER& ConvexHull2D(const DEVORU2* points, int n, DEVORU2_BUFFER& collector);
// The same as point indices; the buffer is cleared first.
INDEX_BUFFER& ConvexHullIndexes(const DEVORU2* points, int n, INDEX_BUFFER& buffer);
// The hull points written to out (room for n); returns their number.
int ConvexHullToArray(int n, const DEVORU2* points, DEVORU2* out);
// The hull as indices written to indices (room for n); returns their number.
int ConvexHullIndexesToArray(int n, const DEVORU2* points, int* indices);

// The hull of any point set counter-clockwise, starting at the hull vertex
// of smallest input index; at most three points are copied unchanged. The
// array is resized to their number, which is returned.
int OrderedConvexHull2D(const DEVORU2* points, int n, DEVORU2_ARRAY& out);

// Gift wrapping in place: the hull is moved to the front, counter-clockwise
// from the lowest point (the largest x among equal y), and the buffer is
// shrunk to it.
void ConvexHullGiftWrap(DEVORU2_BUFFER& buffer);
// The same on a plain array; returns the hull count (the hull comes first).
int ConvexHullGiftWrapArray(int n, DEVORU2* points);

// The hull of a simple counter-clockwise polygon as vertex indices in ring
// order, starting at the vertex of largest x (the larger y among equal x);
// for n < 4 every vertex. The buffer is cleared first.
INDEX_BUFFER& SimplePolygonHullIndexes(const DEVORU2* points, int n, INDEX_BUFFER& buffer);
// The hull vertices of a simple polygon in its own order, starting at the
// hull vertex of smallest index; every point when all are hull vertices or
// n <= 3. The array is resized to their number, which is returned.
int SimplePolygonHull(const DEVORU2* points, int n, DEVORU2_ARRAY& out);
// The hull of a simple counter-clockwise polygon as indices in ring order
// from the lowest vertex (the largest x among equal y); every vertex for
// n <= 3. indices has room for n; returns the hull count.
int SimplePolygonHullByStack(int n, const DEVORU2* points, int* indices);
// The same as points starting at the hull vertex of smallest index.
int SimplePolygonHullByStackCopy(int n, const DEVORU2* points, DEVORU2* out);

// Fills the buffer's points with random points of [-1, 1)^2 and replaces
// them by their hull (ConvexHullGiftWrap). The points follow one fixed
// pseudo-random sequence per program run, kept in shared state: must not
// run on two threads at once.
void RandomConvexPolygon(DEVORU2_BUFFER& buffer);

// Fills points with a random simple counter-clockwise polygon of n points
// of [-1, 1]^2 (for n <= 2, just n random points); the view becomes
// (points, n). It draws whole polygons until one does not cross itself, so
// its work grows very fast with n: callers keep n small (about 10 at
// most). Shares its fixed pseudo-random sequence per program run: must not
// run on two threads at once.
DEVORU2_ARRAY_REF& RandomSimplePolygon(DEVORU2_ARRAY_REF& view, DEVORU2* points, int n);

// ---------------------------------------------------------------------------
// Outline simplification.

// A plane point in a list.
class POINT2_ITEM : public LIST_ITEM {
public:
    DEVORU2 point{0, 0};
};

// A ring node of the area method: its neighbours, its point and its turn
// cross(point - prev point, next point - point) (twice the signed triangle
// area). A removed node has prev == next.
struct AREA_NODE {
    int prev;
    int next;
    DEVORU2 point;
    double area;
};

// Thins a polyline by deviation: one point at a time goes, least costly
// first, while the points it cuts off (from the new chord of its two
// neighbours) lie closer than tolerance to that chord. A closed ring keeps
// at least 3 points, an open polyline its two ends and one interior point;
// n <= 3 keeps all. The kept indices go to out in ring order, from the
// cheapest survivor for a ring and from 0 for an open polyline.
INDEX_BUFFER& SimplifyByDeviation(const DEVORU2* points, int n, double tolerance, bool closed, INDEX_BUFFER& out);
// The same with the kept points.
DEVORU2_ARRAY& SimplifyByDeviationPoints(const DEVORU2* points, int n, double tolerance, bool closed,
                                         DEVORU2_ARRAY& out);

// Removes, smallest first (the first in node order on ties), nodes whose
// area is below what is left of fraction times the ring's doubled area,
// down to two nodes at least. A ring of at most two nodes or of no
// positive area is left. Answers the number of nodes left.
int ReduceByArea(AREA_NODE* nodes, int n, double fraction);

// The convex hull of the count points reduced by area (ReduceByArea), in
// ring order, into the emptied out; nothing when two points or fewer are
// left.
void ReduceHull(const DEVORU2* points, int count, double fraction, DEVORU2_BUFFER& out);

// The convex hull of the list's points (POINT2_ITEMs) reduced by area, in
// ring order, into the emptied out; nothing when two points or fewer are
// left.
DEVORU2_BUFFER& SimplifyConvexOutline(const LIST& points, double fraction, DEVORU2_BUFFER& out);
