#pragma once
// Fits for the station tools: robust plane lines and their end points, the
// best point of planes, the least-squares plane of points, the clip of a
// plane polygon by a line, and slopes fitted to sampled pairs.

#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

// ReweightedLineFit: the final weights (count of them), the unit direction
// with y >= 0 and a point of the line; its success.
bool LineFit2(double* weights, DEVORU2& direction, DEVORU2& point, int count, const DEVORU2* points);
// The first and the last point projected onto the biweight line of the
// points (TukeyLineFit); false, nothing written, when that fit fails.
bool LineFitSegment2(DEVORU2& first, DEVORU2& last, const DEVORU2* points, int count);
// The least-squares point of n_i | x = -d_i; 0 for fewer than three planes
// or a failing solve, else 1.
int NearestPointToPlanes(DEVORU& point, const PLANE* planes, int count);
// The plane through the centroid across the direction of least spread;
// false for count <= 2.
bool LeastSquaresPlane(PLANE& plane, const DEVORU* points, int count);
// The start points of the edges of the closed polygon's part where the
// line's value is negative, in list order; the buffer's count is theirs
// (0 when nothing is left) and its block grows to exactly that when short.
void ClipPolygon2ByLine(DEVORU2_BUFFER& buffer, const DEVORU2* points, int count, const LINE2& line);

// y = level + slope x in least squares (level out); false for count < 2 or
// a singular system.
bool FitSlopeIntercept(double& slope, double& level, const double* X, const double* Y, int count);
// The slope through the fixed level that balances the largest deviations;
// false for count <= 0 or X[0] = 0.
bool FitSlopeMinimax(double& slope, double level, const double* X, const double* Y, int count);
// The least-squares slope through the fixed level; false for count <= 0 or
// all X zero.
bool FitSlopeThroughLevel(double& slope, double level, const double* X, const double* Y, int count);
// kind 0: FitSlopeIntercept, 1: FitSlopeMinimax, 2: FitSlopeThroughLevel;
// another kind, like every failure, answers false with the outputs as
// they were.
bool FitSamples(double& slope, double& level, const double* X, const double* Y, int count, int kind);
// The unit direction of the principal axis of the points (the axis of
// largest spread about their centroid), turned to x >= 0 (y >= 0 when x
// is 0); false, nothing written, for count < 2, points that coincide or
// spread equally in every direction.
bool FitLineDirection(DEVORU2& direction, const DEVORU2* points, int count);
