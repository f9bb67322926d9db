#pragma once
// Smallest circles around plane points and around disks. A disk is a
// DEVORU holding (radius, centre x, centre y). None allocates.

#include "Geometry/base/Circles.h"
#include "Geometry/base/SmallArray.h"
#include "devoru/Devoru.h"

// Work array of plane points, five of them in place.
typedef SMALL_ARRAY<DEVORU2, 5> SMALL_DEVORU2_ARRAY;

// The smallest circle around three points: the circle on the longest side
// as diameter when the angle opposite is right or obtuse (returns 2), else
// the circumcircle (returns 3).
int EnclosingCircleOfThree(const DEVORU2& a, const DEVORU2& b, const DEVORU2& c, double& radius, DEVORU2& centre);
// The circle of the first three points, enlarged to hold the fourth when
// count is 4 and it lies outside: through the fourth and the point farthest
// from it, and a third point when one still lies outside. Returns the
// number of points on the circle (2 or 3).
int EnclosingCircleOfFour(const DEVORU2* points, int count, double& radius, DEVORU2& centre);

// The smallest circle around n points, grown one support point at a time
// until no point lies outside or it stops growing. Invalid for n <= 0.
CIRCLE2 MinimalEnclosingCircle(const DEVORU2* points, int n);

// The circle holding three disks that touches each from inside:
// |X - c_i| = R - r_i. Invalid for collinear centres and when the radius
// equation has no real root.
CIRCLE2 CircleAroundThreeCircles(const DEVORU& a, const DEVORU& b, const DEVORU& c);
// The smallest circle around n disks by the same growth from the largest
// disk. Invalid (all zero) for n <= 0, or when a three-disk step fails.
CIRCLE2 MinimalEnclosingCircleOfCircles(const DEVORU* disks, int n);
