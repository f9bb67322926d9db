#pragma once
// Points that fit a set of planes, or of lines, best. The residual of a
// point x against a plane (unit normal n, offset d) is n | x + d.

#include "Geometry/numeric/SpacePrimitives.h"

// The point of least sum of squared residuals; invalid for fewer than three
// planes or when the normals do not span space.
POINT_RESULT LeastSquaresPointOfPlanes(const PLANE* planes, int count);
// The same as a yes/no answer: *out becomes the point where the n planes
// {a, b, c, d} meet (a x + b y + c z = -d in least squares); false, out
// untouched, for fewer than three planes or a system without a solution.
bool SolvePlaneIntersection(DEVORU* out, const PLANE* planes, int n);

// The point of least sum of |residual|: the common point of three of the
// planes, whose indices the second form writes. A walk from plane to plane
// (at most count passes): within the current plane the other planes are
// lines solved in L1, and the weighted median along the line of the two
// planes found names the next plane. Invalid for fewer than three planes,
// all-zero normals, or a failed step.
POINT_RESULT L1PointOfPlanes(const PLANE* planes, int count);
POINT_RESULT L1PointOfPlanesWithIndices(const PLANE* planes, int count, int indices[3]);

// The point with the least sum of |residual|^(1 + 1/kind), kind 3, 5, 7 or
// 9 (other kinds are invalid). Three planes give their common point, four
// and five closed forms over the null space of their normals, more a
// descent of at most 50 line searches from the least-squares point.
// Invalid for fewer than three planes and when the normals do not span
// space.
POINT_RESULT LpPointOfPlanes(int kind, const PLANE* planes, int count);
POINT_RESULT PointOfPlanesP43(const PLANE* planes, int count);
POINT_RESULT PointOfPlanesP65(const PLANE* planes, int count);
POINT_RESULT PointOfPlanesP87(const PLANE* planes, int count);
POINT_RESULT PointOfPlanesP109(const PLANE* planes, int count);

// The point whose largest distance to the planes is smallest (the centre
// of MinimalSphereMeetingPlanes).
POINT_RESULT MinimaxPointOfPlanes(const PLANE* planes, int count);

// The point of least sum of squared distances to lines of unit direction:
// the least-squares solution of direction x (x - point) = 0 over all lines.
// Invalid for fewer than two lines or when the lines are all parallel.
POINT_RESULT NearestPointToLines(const LINE3* lines, int count);
// The centre of MinimalSphereMeetingLines.
POINT_RESULT MinimaxPointOfLines(const LINE3* lines, int count);
