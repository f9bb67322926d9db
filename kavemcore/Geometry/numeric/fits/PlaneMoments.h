#pragma once
// Centroids and principal axes of plane figures (points, weighted points,
// segments weighted by their lengths, polygon areas), the ellipse and the
// rectangle with a polygon's area moments, and sums of a line's value over
// points, segments and polygon areas.
//
// Polygons are closed from the last vertex back to the first; a clockwise
// polygon has negative area moments. A LINE2 passes its value
// a x + b y + c; its normal need not be of unit length.

#include "Geometry/base/DevoruHelpers.h"
#include "devoru/Devoru.h"

struct CENTROID2 {
    double x = 0, y = 0;
    bool valid = false;
};

// axis1 is the direction of greatest spread and axis2 (the normal of the
// best-fitting line) that of least spread; moment1 <= moment2 are the
// eigenvalues of the inertia matrix [[Syy, -Sxy], [-Sxy, Sxx]] of the
// second moments about the centre.
struct PRINCIPAL_AXES2 {
    DEVORU2 axis1{1, 0};
    DEVORU2 axis2{0, 1};
    double moment1 = 0, moment2 = 0;
    DEVORU2 centre{0, 0};
    bool valid = false;
};

// Two half sizes along direction (cos t, -sin t) and across it.
struct ORIENTED_SHAPE2 {
    double halfSize1 = 0, halfSize2 = 0;
    DEVORU2 direction{1, 0};
    DEVORU2 centre{0, 0};
    bool valid = false;
};

// The mean; invalid for no points.
CENTROID2 Centroid2OfPoints(const DEVORU2* points, int n);
// sum w p / sum w; invalid for no points or a zero weight sum.
CENTROID2 Centroid2OfWeightedPoints(const DEVORU2* points, int n, const double* weights);
// The centroid of the segments as lines of uniform density; invalid when
// their total length is 0.
CENTROID2 Centroid2OfSegments(const SEGMENT2* segments, int n);
// The area centroid, the same for either orientation; invalid for fewer
// than three vertices or a zero signed area.
CENTROID2 Centroid2OfPolygon(const DEVORU2* points, int n);

// The eigen-decomposition of [[p, q], [q, r]] as principal axes with the
// given centre; valid is left false for the caller to set.
PRINCIPAL_AXES2 PrincipalAxes2FromMoments(double p, double q, double r, const DEVORU2& centre);

// Valid when the matching centroid is.
PRINCIPAL_AXES2 PrincipalAxes2OfPoints(const DEVORU2* points, int n);
PRINCIPAL_AXES2 PrincipalAxes2OfWeightedPoints(const DEVORU2* points, int n, const double* weights);
PRINCIPAL_AXES2 PrincipalAxes2OfSegments(const SEGMENT2* segments, int n);
PRINCIPAL_AXES2 PrincipalAxes2OfPolygon(const DEVORU2* points, int n);

// The ellipse, respectively rectangle, with the area moments of a polygon
// whose axes are given: halfSize1 along axis1. Invalid axes give an
// invalid shape.
ORIENTED_SHAPE2 EquivalentEllipse2(const PRINCIPAL_AXES2& axes);
ORIENTED_SHAPE2 EquivalentRectangle2(const PRINCIPAL_AXES2& axes);

// sum |value| and sum value^2 of the line over the points, the weighted
// forms each term times its weight.
double SumAbsLineValue2(const DEVORU2* points, int n, const LINE2& line);
double SumWeightedAbsLineValue2(const DEVORU2* points, int n, const double* weights, const LINE2& line);
double SumSquaredLineValue2(const DEVORU2* points, int n, const LINE2& line);
double SumWeightedSquaredLineValue2(const DEVORU2* points, int n, const double* weights, const LINE2& line);
// The integral of the squared line value along the segments.
double SegmentsLineValueIntegral2(const SEGMENT2* segments, int n, const LINE2& line);
// The integral of the squared line value over the polygon area (negative
// for a clockwise polygon); 0 for fewer than three vertices.
double PolygonLineValueIntegral2(const DEVORU2* points, int n, const LINE2& line);
