#pragma once
// The nearest point on the surface of an axis-aligned ellipsoid centred at
// the origin.

#include "devoru/Devoru.h"

// The point of x^2/a^2 + y^2/b^2 + z^2/c^2 = 1 nearest to point and the
// signed distance to it (positive outside, 0 on the surface, negative
// inside). False, writing nothing, when a semi-axis is not positive or the
// point is not finite.
bool ClosestPointOnEllipsoid(double a, double b, double c, const DEVORU& point, double& distance, DEVORU& closest);
