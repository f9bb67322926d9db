#pragma once
// The largest circle inside a convex polygon, given as its edge lines with
// unit outward normals (the inside is where every line value is negative).
// Two methods: edge elimination, which shrinks the polygon and drops the
// edge that vanishes first until three are left, and prune and search over
// the chain of edges. Lines must turn counter-clockwise, consecutive
// normals strictly; otherwise no circle is found.

#include "Geometry/base/Circles.h"
#include "Geometry/base/PlaneRecords.h"

// The circle touching three consecutive lines (previous, own, next): its
// centre and radius t, the time at which the own edge vanishes as the
// polygon shrinks; heapPosition is its place in the elimination's heap.
struct TANGENT_EVENT {
    double x, y;
    double t;
    int previous, own, next;
    int heapPosition;
};

typedef FIXED_ARRAY<TANGENT_EVENT> TANGENT_EVENT_ARRAY;

// The edge lines of a counter-clockwise polygon: for the edge p[i] ->
// p[i+1] the unit normal (y[i+1] - y[i], x[i] - x[i+1]) / length and the
// offset -max(n | p[i], n | p[i+1]). False on an edge of zero length.
bool PolygonEdgeLines2D(const DEVORU2* points, int n, LINE2_ARRAY& lines);

// The point where lines i, j and k take equal values and t = -(value of
// line j there); false, writing nothing, when the system is singular.
// heapPosition is left as it is.
bool TangentEventOfThreeLines2D(int i, int j, int k, const LINE2* lines, TANGENT_EVENT& event);

// Edge elimination; an invalid circle when not found.
CIRCLE2 InscribedCircleOfConvexLines2D(const LINE2* lines, int n);
CIRCLE2 InscribedCircleOfConvexPolygon2D(const DEVORU2* points, int n);
// The same, writing centre and radius only when found.
bool InscribedCircleOfConvexLinesRaw2D(int n, const LINE2* lines, DEVORU2& centre, double& radius);
bool InscribedCircleOfConvexPolygonRaw2D(int n, const DEVORU2* points, DEVORU2& centre, double& radius);

// Prune and search. The polygon form first turns the ring to start at the
// edge that turns least from its predecessor.
CIRCLE2 InscribedCircleBySearch2D(const LINE2* lines, int n);
CIRCLE2 InscribedCircleOfPolygonBySearch2D(const DEVORU2* points, int n);
