#pragma once
// Convex hulls of contour points as lists of point indices: the hull of
// the clean points in ascending index order, the hull grown from the
// extreme points in the contour's own cyclic order and its update after
// some vertices were marked as dust; and the crossing of two segments.

#include "devoru/Devoru.h"

#include <list>

typedef std::list<int> HULL_LIST;

// The hull vertices in contour order (counter-clockwise for y up); the list
// is emptied first. 0, the list untouched, for count <= 0 or null points; a
// contour whose extremes are one point gives an empty hull.
int ContourHull(const DEVORU2* points, int count, HULL_LIST& hull);
// Takes out the vertices whose state is 1 and re-hulls each gap from the
// points between its neighbours whose state is not 1; new vertices and the
// gap's neighbours get state 2. Answers the new vertex count; 0 for
// count <= 0, null arrays or an empty hull.
int UpdateContourHull(const DEVORU2* points, int count, HULL_LIST& hull, int* states);

// The hull (ConvexHullIndexes) of the points whose value is exactly 0.0 or
// whose index lies in from .. to, as ascending point indices; the list is
// emptied first. Answers the vertex count; 0, the list untouched, for
// count <= 0 or null arrays.
int HullOfCleanPoints(const DEVORU2* points, const double* values, int count, HULL_LIST& hull, int from, int to);
// HullOfCleanPoints, then start = the first vertex of index >= from and
// end = the last vertex of index <= to; hull.end() where there is none.
// Refused input (as HullOfCleanPoints) leaves the list; both get hull.end().
void HullRange(const DEVORU2* points, const double* values, int count, HULL_LIST& hull, int from, int to,
               HULL_LIST::iterator& start, HULL_LIST::iterator& end);

// How two segments p1 p2 and q1 q2 meet.
enum SEGMENT_MEETING {
    SEGMENTS_PARALLEL = 0,
    SEGMENTS_ON_ONE_LINE = 1,
    SEGMENTS_CROSS = 3,         // inside both segments
    SEGMENT_LINES_CROSS = 4,    // the lines cross outside a segment
};
struct SEGMENT_CROSSING {
    int code;
    DEVORU2 point;  // the crossing of the two lines; (0, 0) for codes 0 and 1
};
void SegmentIntersection(SEGMENT_CROSSING& result, const DEVORU2& p1, const DEVORU2& p2, const DEVORU2& q1,
                         const DEVORU2& q2);
