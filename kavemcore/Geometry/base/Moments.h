#pragma once
// Centres, second moments and principal axes of point clouds and of closed
// face sets, the best-fit plane of points and the ellipsoid of given second
// moments.

#include "devoru/Devoru.h"

class FACE_SET;

// The mean point; false for n <= 0.
bool PointCentroid3(int n, const DEVORU* points, DEVORU& centre);

// Eigenvalues ascending (l1 <= l2 <= l3) and unit eigenvectors of the
// symmetric matrix ((xx, xy, xz), (xy, yy, yz), (xz, yz, zz)). The axes
// keep the orientation of the Jacobi rotations: when sorting reorders the
// columns by an odd permutation the third axis is negated. Equal values
// keep their column order.
void SortedEigenFrame3(double xx, double xy, double xz, double yy, double yz, double zz, double& l1, DEVORU& axis1,
                       double& l2, DEVORU& axis2, double& l3, DEVORU& axis3);

// The eigenvalues of the same matrix, largest first (l[0] >= l[1] >=
// l[2]): the real roots of its characteristic cubic, or, where rounding
// leaves fewer than three, the values of SortedEigenFrame3.
void Eigenvalues3x3(double xx, double xy, double xz, double yy, double yz, double zz, double l[3]);

// The unit eigenvector of the symmetric m for its eigenvalue l: the
// longest of the cross products of pairs of rows of m - l I; zero when all
// vanish.
DEVORU SymmetricEigenvector3(const double (*m)[3], double l);

// Sums (or integrals) of (p - c)(p - c)^T: the symmetric matrix's six
// entries.
struct SECOND_MOMENTS {
    double xx = 0, xy = 0, xz = 0, yy = 0, yz = 0, zz = 0;
};

// The mean point c and the sums over the points of (p - c)(p - c)^T (not
// divided by n); false for n <= 0.
bool PointCloudMoments(int n, const DEVORU* points, DEVORU& centre, SECOND_MOMENTS& moments);

// The sums over the points of (p - c)(p - c)^T (not divided by n),
// decomposed by SortedEigenFrame3; false when the centroid fails.
bool PointCloudAxes(int n, const DEVORU* points, DEVORU& centre, double& l1, DEVORU& axis1, double& l2,
                    DEVORU& axis2, double& l3, DEVORU& axis3);

// The plane through the centroid across the direction of least spread;
// false for n <= 2.
bool PlaneFit3D(int n, const DEVORU* points, DEVORU& normal, DEVORU& centre);

// The centre of volume of the closed face set, from its fan triangles and
// face planes; false when the summed volume weight is 0.
bool SolidCentroid(const FACE_SET& faceSet, DEVORU& centre);

// The second moments of the closed solid about centre, over the tetrahedra
// from centre to its fan triangles.
void SolidSecondMoments(const FACE_SET& faceSet, const DEVORU& centre, SECOND_MOMENTS& moments);

// The second moments of the solid about its centre of volume, decomposed by
// SortedEigenFrame3; false when SolidCentroid fails.
bool SolidAxes(const FACE_SET& faceSet, DEVORU& centre, double& l1, DEVORU& axis1, double& l2, DEVORU& axis2,
               double& l3, DEVORU& axis3);

// The semi-axes of the solid ellipsoid whose second moments along its axes
// are a, b and c. False when any argument is not positive or a semi-axis
// has a natural logarithm outside [-307, 308].
bool EllipsoidSemiAxes(double a, double b, double c, double& A, double& B, double& C);
// exp((4 L_a - L_b - L_c) / 10) and its turns, L_x = ln(K |x|): the semi-axes
// of the solid ellipsoid of moments a, b, c for K = 15 / (4 pi). False when
// an exponent leaves [-307, 308] (a zero moment among them).
bool EquivalentSemiAxes(double K, double a, double b, double c, double& A, double& B, double& C);
