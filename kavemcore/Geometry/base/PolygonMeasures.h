#pragma once
// Measures of plane polygons: arrays of points in ring order, positive
// (counter-clockwise) or negative, the closing edge from the last point
// back to the first implied. None allocates and none checks its arguments
// beyond what is stated; a negative count counts as 0.

#include "Geometry/base/PlaneRecords.h"
#include "devoru/Devoru.h"

// In order: minimum x, minimum y, maximum x, maximum y; valid is 1 when at
// least one point was given.
struct BOX2 {
    double minX, minY, maxX, maxY;
    int valid;
};

// A plane similarity: scale, rotation (cosine, sine), shift. It maps
// (x, y) to (s (c x + n y) + t.x, s (-n x + c y) + t.y).
struct CONFORM2 {
    double scale;
    double cosine, sine;
    DEVORU2 shift;
    int valid;
};

// (x, y) -> (m00 x + m01 y + tx, m10 x + m11 y + ty).
struct AFFINE2 {
    double m00, m01, m10, m11, tx, ty;
};

// A rectangle: half width and half height, rotation, centre, and whether
// there is one. The width runs along (cosine, -sine), the height along
// (sine, cosine). The default is no rectangle, turned by nothing.
struct RECT2 {
    double halfWidth = 0, halfHeight = 0;
    double cosine = 1, sine = 0;
    DEVORU2 centre{0, 0};
    int valid = 0;
};

// Signed area, positive for a counter-clockwise ring; 0 for n < 3.
double PolygonArea2D(const DEVORU2* points, int n);
// Length of the closed ring; 0 for n < 2.
double PolygonPerimeter2D(const DEVORU2* points, int n);

// The largest distance between two vertices of a convex counter-clockwise
// polygon and the two vertex indices; 0 (indices 0) for n < 2. For other
// input the result has no meaning, but the walk ends and reads only the n
// points.
double ConvexPolygonDiameter(int n, const DEVORU2* points, int& i, int& j);

// The smallest width of a convex counter-clockwise polygon, with the unit
// normal of the realising edge (pointing into the polygon), the edge index
// (edge k runs from point k-1 to point k; edge 0 is the closing edge) and
// the opposite vertex. For n <= 1: width 0, normal (1, 0), edge and vertex
// 0; for n = 2: width 0, the unit normal turned left from p0 -> p1 ((1, 0)
// for equal points), edge 0, vertex 1. Other input as for the diameter.
double ConvexPolygonMinWidth(int n, const DEVORU2* points, DEVORU2& normal, int& edge, int& vertex);

// max - min of point | direction, with the indices of the first minimum
// and the first maximum; 0 with indices 0 for n = 0.
double ExtremeProjections2D(const DEVORU2* points, int n, const DEVORU2& direction, int& iMin, int& iMax);

// The width along the base direction turned counter-clockwise by t
// degrees, minimised (maximised) by golden-section search over t in
// [-range, range]; the width at the angle found, with that direction and
// its two extreme indices.
double MinWidthDirection(const DEVORU2* points, int n, const DEVORU2& base, double range, double tolerance,
                         DEVORU2& direction, int& iMin, int& iMax);
double MaxWidthDirection(const DEVORU2* points, int n, const DEVORU2& base, double range, double tolerance,
                         DEVORU2& direction, int& iMin, int& iMax);

// True when every turn of the ring is to the left or straight; repeated
// points are skipped. True for n <= 2 and when all points are equal.
bool IsConvexPolygon2D(const DEVORU2* points, int n);

// The number of full turns of the edge direction around the ring: 1 for a
// simple counter-clockwise polygon, -1 for a clockwise one; 0 for fewer
// than three points. Trailing copies of the first point are dropped.
int PolygonTurningNumber(const DEVORU2* points, int n);

// The signed distance of point to the polygon (negative inside or on the
// border), the nearest edge (edge k runs from point k-1 to point k, edge 0
// from the last point to the first) and whether the nearest point lies
// inside that edge. False, writing nothing, for n = 0. One point: the
// distance to it; two points: the distance to the segment, whose edge is
// the directed one (1 for p0 -> p1, 0 for p1 -> p0) with the point on its
// left.
bool DistanceToPolygon2D(const DEVORU2* points, int n, const DEVORU2& point, double& distance, int& edge,
                         bool& onEdge);

// The mean point; false for n = 0.
bool Centroid2D(int n, const DEVORU2* points, DEVORU2& centre);
// The weighted mean; false for n = 0 or a zero weight sum.
bool WeightedCentroid2D(int n, const DEVORU2* points, const double* weights, DEVORU2& centre);

// Eigenvalues and unit eigenvectors of ((a, b), (b, c)); smallAxis is
// largeAxis turned a quarter to the left.
void SymmetricEigen2(double a, double b, double c, double& small, DEVORU2& smallAxis, double& large,
                     DEVORU2& largeAxis);

// The eigen-decomposition of the points' inertia ((Syy, -Sxy), (-Sxy, Sxx))
// about their centroid (sums not divided by n): the axis of the larger
// value is across the direction in which the points spread most. False
// when the centroid fails.
bool PrincipalAxes2D(int n, const DEVORU2* points, DEVORU2& centre, double& small, DEVORU2& smallAxis,
                     double& large, DEVORU2& largeAxis);
bool WeightedPrincipalAxes2D(int n, const DEVORU2* points, const double* weights, DEVORU2& centre,
                             double& small, DEVORU2& smallAxis, double& large, DEVORU2& largeAxis);

// The bounding box; all zero with valid 0 for n = 0.
void BoundingBox2D(BOX2& box, const DEVORU2* points, int n);
// The map that moves the box's centre to the origin and scales its larger
// side to 1; scale 1, no rotation, no shift and valid 0 when the box is
// invalid or a single point.
void NormalizingConform2D(CONFORM2& conform, const BOX2& box);
// The box's normalising map of the points, applied to every point in
// place when valid.
void NormalizePoints2D(CONFORM2& conform, DEVORU2* points, int n);

// The map that moves the box's centre to the origin and scales its
// diagonal to length 1 (no rotation); the identity with valid 0 when the
// box is invalid or its diagonal is zero or not finite.
PLANE_SIMILARITY BoxNormalizingSimilarity2D(const BOX2& box);
// The box's diagonal-normalising map of the points, applied to every point
// in place when valid.
PLANE_SIMILARITY NormalizePointsByBox2D(DEVORU2* points, int n);

// The point replaced by its image.
void TransformPoint2D(DEVORU2& point, const AFFINE2& map);

// The corners (hw, hh), (-hw, hh), (-hw, -hh), (hw, -hh) mapped by
// (x, y) -> (c x + s y, -s x + c y) + centre.
void RectangleCorners2D(const RECT2& rect, DEVORU2 corners[4]);

// True when the closed segments a0a1 and b0b1 cross or touch; false when
// they are parallel (collinear overlapping ones too).
bool SegmentsIntersect2D(const DEVORU2& a0, const DEVORU2& a1, const DEVORU2& b0, const DEVORU2& b1);
