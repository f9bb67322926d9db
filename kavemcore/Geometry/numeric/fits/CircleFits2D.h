#pragma once
// Circles fitted to plane points (algebraic and geometric least squares,
// least absolute radial deviation), the equal-area circle of a polygon, the
// geometric median, and short forms that keep only the centre of other
// circle routines or the equivalent shapes of a polygon.

#include "Geometry/base/Circles.h"
#include "Geometry/base/PlanePrimitives.h"
#include "Geometry/numeric/fits/PlaneMoments.h"
#include "devoru/Devoru.h"

// The circle x^2 + y^2 = A x + B y + C in least squares. Invalid for n <= 2
// and when the points leave A and B undetermined (all on one line).
CIRCLE2 FitCircle2Algebraic(const DEVORU2* points, int n);
// Gauss-Newton on the distances |p - c| - r from the algebraic circle, at
// most 15 solves; a failed solve keeps the circle reached. Invalid only when
// the algebraic start is. solves, when given, receives their number.
CIRCLE2 FitCircle2Geometric(const DEVORU2* points, int n, int* solves = nullptr);
// Of the circles through three of the points, the first with the least sum
// of | |p - c| - r |, and the indices of its three points. Invalid for
// n <= 2 and when every triple is collinear.
CIRCLE2 FitCircle2L1(const DEVORU2* points, int n, int& i, int& j, int& k);
CIRCLE2 FitCircle2L1Simple(const DEVORU2* points, int n);

// The circle of the polygon's area (either orientation) at its centroid.
// Invalid for n <= 0.
CIRCLE2 EqualAreaCircle2(const DEVORU2* polygon, int n);
// The point of least total distance by steps along the downhill direction,
// halved until shorter than the larger of tolerance and 1e-9 of the spread.
// Invalid for n <= 0.
POINT2_RESULT GeometricMedian2(const DEVORU2* points, int n, double tolerance);

CENTROID2 PlaneCentroidOfPoints(const DEVORU2* points, int n);
POINT2_RESULT MinimalEnclosingCircleCentre(const DEVORU2* points, int n);
POINT2_RESULT MinimaxPointOfLines2D(const LINE2* lines, int n);
ORIENTED_SHAPE2 PolygonEquivalentEllipse(const DEVORU2* polygon, int n);
ORIENTED_SHAPE2 PolygonEquivalentRectangle(const DEVORU2* polygon, int n);
