#pragma once
// Least-squares fits of the model building: a plane through a list of
// space points and a parabola through plane points.

#include "Geometry/base/List.h"
#include "devoru/Devoru.h"

// A space point in a list.
class POINT3_ITEM : public LIST_ITEM {
public:
    DEVORU point{0, 0, 0};
};

// The plane of least squared distances through the list's POINT3_ITEMs:
// the eigenvector of the smallest eigenvalue of their scatter matrix as
// the Jacobi solver returns it (not normalised again), through their mean.
// False, plane untouched, for fewer than three points.
bool FitPlaneToPoints(const LIST& points, PLANE& plane);

// y ~ a x^2 + b x + c over the n points (x, y): out = (a, b, c). False, out
// untouched, when the normal equations are singular (n <= 2 distinct x).
bool FitParabola(int n, const DEVORU2* points, DEVORU& out);
