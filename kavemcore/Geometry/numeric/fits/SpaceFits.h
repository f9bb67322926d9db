#pragma once
// Best lines, planes and spheres of point sets, and the equivalent sphere
// and ellipsoids of a solid. Every function reports failure only through
// the result's valid flag.

#include "Geometry/base/Face.h"
#include "Geometry/numeric/SpacePrimitives.h"
#include "Geometry/numeric/fits/PrincipalAxes.h"

// A plane (unit normal, normal | p + d = 0 on it) and whether there is one.
struct PLANE_RESULT {
    PLANE plane{DEVORU(0, 0, 0), 0};
    bool valid = false;
};

// The line along the axis of the largest eigenvalue through the centre.
LINE3_RESULT PrincipalLineOfPoints(const DEVORU* points, int n);
LINE3_RESULT PrincipalLineOfWeightedPoints(const DEVORU* points, int n, const double* weights);
LINE3_RESULT PrincipalLineOfSegments(const SEGMENT3* segments, int n);

// The plane through the centre across the axis of the smallest eigenvalue.
PLANE_RESULT PrincipalPlaneOfPoints(const DEVORU* points, int n);
PLANE_RESULT PrincipalPlaneOfWeightedPoints(const DEVORU* points, int n, const double* weights);
PLANE_RESULT PrincipalPlaneOfSegments(const SEGMENT3* segments, int n);

// The mid-plane of the thinnest slab holding the points: for four points
// the face and opposite-edge planes, otherwise the minimal width of their
// hull, and for coplanar points their plane. Invalid for fewer than three
// points or points on one line.
PLANE_RESULT MinimalWidthPlane(const DEVORU* points, int n);

// The sphere of the least-squares circle equation; the radius is the root
// mean square distance of the points from the centre. Invalid for n <= 3
// or a failing solve.
SPHERE_RESULT FitSphereAlgebraic(const DEVORU* points, int n);
// Gauss-Newton on the distances from the algebraic sphere, at most 15
// solves (counted in solves when given), until the centre moves by less
// than 1e-8 of the radius.
SPHERE_RESULT FitSphereGeometric(const DEVORU* points, int n, int* solves = nullptr);

// Centre of volume and the radius of the ball of equal (signed) volume.
SPHERE_RESULT EquivalentSphereOfFaceSet(const FACE_SET& faceSet);
// EquivalentEllipsoid, EquivalentAxesAlt of the solid's principal axes.
AXES_ELLIPSOID EquivalentEllipsoidOfFaceSet(const FACE_SET& faceSet);
AXES_ELLIPSOID EquivalentEllipsoidOfFaceSetAlt(const FACE_SET& faceSet);
