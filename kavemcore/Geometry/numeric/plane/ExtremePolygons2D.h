#pragma once
// Plane polygons of extreme area on or around a point set: the triangle
// and the quadrilateral of largest signed area with corners taken from the
// points in their list order, and the triangle and the parallelogram of
// least area enclosing a convex polygon. Every routine answers false for
// a point with a coordinate that is NaN or infinite.

#include "Geometry/base/Arrays.h"
#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

// The corners i < j < k of largest (p[j] - p[i]) x (p[k] - p[j]), the first
// of equal ones in the order i, j, k ascending. False, writing nothing,
// for n < 3. Time grows with n^3: for small sets.
bool MaxAreaTriangleOfPoints2D(DEVORU2 triangle[3], const DEVORU2* points, int n);
// The same for i < j < k < l and twice the signed area of the
// quadrilateral; false for n < 4. Time grows with n^4.
bool MaxAreaQuadrilateralOfPoints2D(DEVORU2 quadrilateral[4], const DEVORU2* points, int n);

// The least-area triangle enclosing a convex counter-clockwise polygon, one
// side on a polygon edge, corners counter-clockwise. Three points give
// themselves; fewer, or parallel sides met on the way, give false.
bool MinAreaEnclosingTriangle2D(DEVORU2 triangle[3], const DEVORU2* points, int n);
// The same for any point set, through its hull (OrderedConvexHull2D,
// respectively ConvexHull2D).
bool MinAreaEnclosingTriangleOfPoints2D(DEVORU2 triangle[3], const DEVORU2* points, int n);
bool MinAreaEnclosingTriangleOfPointSet2D(DEVORU2 triangle[3], const DEVORU2* points, int n);

// An edge of a convex polygon for the rotating calipers: start and end
// vertex, the vertex farthest from its line, its unit direction.
struct CALIPER_EDGE {
    int start, end, antipodal;
    DEVORU2 direction;
};

// The least-area parallelogram enclosing a convex counter-clockwise
// polygon, two sides on the lines of one edge each. False for fewer than
// three edges of positive length.
bool MinAreaEnclosingParallelogram2D(DEVORU2 corners[4], const DEVORU2* points, int n);
bool MinAreaEnclosingParallelogramOfPoints2D(DEVORU2 corners[4], const DEVORU2* points, int n);
bool MinAreaEnclosingParallelogramOfPointSet2D(DEVORU2 corners[4], const DEVORU2* points, int n);
