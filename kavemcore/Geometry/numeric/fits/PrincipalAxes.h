#pragma once
// Second moments of points, weighted points, segments, one face and a solid
// about their own centroid, reduced to principal axes; the centroids they
// need, integrals of the squared distance from a plane over the same kinds
// of geometry, and the solid ellipsoid of equal principal moments.

#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/Face.h"
#include "Geometry/numeric/SpacePrimitives.h"
#include "devoru/Devoru.h"

// Eigenvalues ascending, axes[k] the unit axis of values[k], together a
// right-handed frame. When valid is false nothing else was written.
struct PRINCIPAL_AXES {
    double values[3] = {0, 0, 0};
    DEVORU axes[3] = {DEVORU(0, 0, 0), DEVORU(0, 0, 0), DEVORU(0, 0, 0)};
    DEVORU centre{0, 0, 0};
    bool valid = false;
};

// Semi-axes along the principal axes in their order, the rotation made of
// them by SPIN::setAxes, and the centre. Invalid: the identity rotation,
// the rest meaningless.
struct AXES_ELLIPSOID {
    DEVORU semiAxes{0, 0, 0};
    SPIN rotation = SPIN().setIdentity();
    DEVORU centre{0, 0, 0};
    bool valid = false;
};

// The eigenframe of ((xx, xy, xz), (xy, yy, yz), (xz, yz, zz)), always valid.
PRINCIPAL_AXES PrincipalAxesFromMoments(double xx, double xy, double xz, double yy, double yz, double zz,
                                        const DEVORU& centre);

// Moments are sums (integrals) of (p - c)(p - c)^T about the centroid c,
// not divided by the count, weight, length, area or volume. Invalid when
// the centroid is: no points, zero total weight or length, a face index out
// of range or a degenerate face or solid.
PRINCIPAL_AXES PrincipalAxesOfPoints(const DEVORU* points, int n);
PRINCIPAL_AXES PrincipalAxesOfWeightedPoints(const DEVORU* points, int n, const double* weights);
PRINCIPAL_AXES PrincipalAxesOfSegments(const SEGMENT3* segments, int n);
PRINCIPAL_AXES PrincipalAxesOfFace(int faceIndex, const FACE_SET& faceSet);
PRINCIPAL_AXES PrincipalAxesOfFaceSet(const FACE_SET& faceSet);

// sum w p / sum w; invalid for n <= 0 or a weight sum of exactly 0.
POINT_RESULT WeightedCentroid(const DEVORU* points, int n, const double* weights);
// sum L (a + b) / (2 sum L); invalid when sum L is exactly 0.
POINT_RESULT SegmentsCentroid(const SEGMENT3* segments, int n);

// Sums and integrals of f(p)^2, f(p) = normal | p + d of the plane.
double SumSquaredPlaneDistances(const DEVORU* points, int n, const PLANE& plane);
double WeightedSumSquaredPlaneDistances(const DEVORU* points, int n, const double* weights, const PLANE& plane);
double SegmentsPlaneDistanceIntegral(const SEGMENT3* segments, int n, const PLANE& plane);
// 0 for an index out of range or a face of fewer than three corners.
double FacePlaneDistanceIntegral(int faceIndex, const FACE_SET& faceSet, const PLANE& plane);
// Over the solid bounded by the faces (outward planes); 0 without faces.
double SolidPlaneDistanceIntegral(const FACE_SET& faceSet, const PLANE& plane);

// The solid ellipsoid whose principal moments are the axes' values
// (K = 15 / (4 pi)), and the variant with K = 3/4. Invalid for invalid axes
// or a zero moment.
AXES_ELLIPSOID EquivalentEllipsoid(const PRINCIPAL_AXES& axes);
AXES_ELLIPSOID EquivalentAxesAlt(const PRINCIPAL_AXES& axes);
