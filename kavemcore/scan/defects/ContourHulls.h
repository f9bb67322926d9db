#pragma once
// Convex hulls of contour points as lists of point indices, in the
// contour's own cyclic order: the hull grown from the extreme points, and
// its update after some vertices were marked as dust.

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
