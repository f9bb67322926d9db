#pragma once
// Rotations, 3 x 3 matrices and the images of spheres and ellipsoids under
// linear and affine maps. The SPIN members declared with the vector types
// are defined here too. Degenerate input gives the identity rather than NaN.

#include "devoru/Devoru.h"

// Lengths along the axes, the rotation taking the coordinate axes to the
// ellipsoid's axes, and the centre.
struct ELLIPSOID {
    DEVORU semiAxes;
    SPIN orientation;
    DEVORU centre;
};

struct SPHERE {
    double radius;
    DEVORU centre;
};

// p -> matrix p + translation.
struct AFFINE_MAP {
    MATRIX matrix;
    DEVORU translation;

    // The image of the sphere: SphereImage of the matrix, moved by the
    // translation.
    ELLIPSOID sphereImage(const SPHERE& sphere) const;
    ELLIPSOID ellipsoidImage(const ELLIPSOID& ellipsoid) const;
};

// The Hamilton product a b (as rotations, b first), brought back to unit
// length when its squared norm is off 1 by more than 1e-14. A zero product
// stays zero.
SPIN SpinProduct(const SPIN& a, const SPIN& b);

// The rotation matrix of the turn by angle about axis; the identity for a
// zero axis or a turn whose cosine is 1.
MATRIX MatrixFromAxisAngle(const DEVORU& axis, double angle);

MATRIX MatrixTranspose(const MATRIX& m);

// The inverse, column by column through LINEAR_SYSTEM3; flag is 1 when all
// three solves succeed, else 0 (a failed column is left zero).
MATRIX MatrixInverse(const MATRIX& m, int& flag);

// The image of the plane under the linear map m, with a unit normal.
PLANE MatrixMapPlane(const MATRIX& m, const PLANE& plane);

// The image of the sphere under the linear map m: semi-axes are the square
// roots of the eigenvalues of m m^T times the radius (in the order
// JacobiEigen finds them), the orientation has the eigenvectors as axes,
// the centre is m centre.
ELLIPSOID SphereImage(const MATRIX& m, const SPHERE& sphere);
