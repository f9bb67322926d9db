#pragma once
// Points that fit a set of planes best. The residual of a point x against a
// plane (unit normal n, offset d) is n | x + d.

#include "Geometry/numeric/SpacePrimitives.h"

// The point of least sum of squared residuals; invalid for fewer than three
// planes or when the normals do not span space.
POINT_RESULT LeastSquaresPointOfPlanes(const PLANE* planes, int count);
