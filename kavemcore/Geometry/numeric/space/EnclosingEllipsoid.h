#pragma once
// A small-volume ellipsoid round a point set: a support of up to nine
// points grows by the worst outside point each round and the ellipsoid is
// rebuilt from it, with four points (closed form), five to eight (smallest
// volume by Newton steps) or nine (the quadric through them) on its
// boundary.

#include "Geometry/numeric/SpacePrimitives.h"

#include <vector>

// The ellipsoid { x : |m x + shift|^2 <= 1.5 }.
struct NORMALISING_MAP {
    MATRIX m{1, 0, 0, 0, 1, 0, 0, 0, 1};
    DEVORU shift{0, 0, 0};
    bool valid = false;
};

// Points with |m x + shift|^2 below this count as inside.
inline constexpr double ellipsoidInsideBound = 1.500000000001;

// The ellipsoid through points[indices[0..3]] centred at their mean;
// invalid for coplanar points.
NORMALISING_MAP EllipsoidOfFourPoints(const int* indices, const DEVORU* points);

// The smallest ellipsoid with the k (5..8) indexed points on its boundary.
// Four independent points are swapped to the front of indices first;
// invalid when there are none or a Newton step cannot be solved.
NORMALISING_MAP MinimalEllipsoidThroughPoints(int* indices, int k, const DEVORU* points);

// The ellipsoid through the nine indexed points (reordered as above);
// invalid when they fix no ellipsoid.
NORMALISING_MAP EllipsoidOfNinePoints(int* indices, const DEVORU* points);

// The ellipsoid that the affine map with columns P1 + P2 - 2c, P0 + P2 - 2c,
// P0 + P1 - 2c and shift c (c the mean) makes of the sphere of radius
// 1 / (2 sqrt 3).
ORIENTED_BOX TetrahedronEllipsoid(const DEVORU& p0, const DEVORU& p1, const DEVORU& p2, const DEVORU& p3);

// Invalid for fewer than four points or points that span no volume. When
// rounds is given it receives |det m| of the start ellipsoid and of every
// accepted round, in order.
ORIENTED_BODY MinimalEnclosingEllipsoid(const DEVORU* points, unsigned count, std::vector<double>* rounds = nullptr);
