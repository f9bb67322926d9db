#pragma once
// Small spheres round point sets and ball sets. Both searches grow a
// support of at most four members, one new member per round, and stop when
// nothing lies outside or the sphere stops growing.

#include "Geometry/numeric/SpacePrimitives.h"

#include <vector>

// Invalid for no point. When rounds is given it receives the radius of
// the start sphere and of every accepted round, in order.
SPHERE_RESULT MinimalEnclosingSphere(const DEVORU* points, unsigned count, std::vector<double>* rounds = nullptr);

// Invalid for no ball; a largest ball holding all others is returned as
// it is. rounds as for points.
SPHERE_RESULT MinimalEnclosingSphereOfSpheres(const SPHERE* spheres, unsigned count,
                                              std::vector<double>* rounds = nullptr);

// The smallest sphere holding both balls: the larger one when it holds the
// other (concentric balls included), else the sphere touching both.
SPHERE SphereAroundTwoSpheres(const SPHERE& a, const SPHERE& b);

// The sphere holding the three (four) balls and touching each from inside;
// for three the centre lies in the plane of theirs. Invalid when the
// centres are collinear (coplanar) or no such sphere exists.
SPHERE_RESULT SphereAroundThreeSpheres(const SPHERE& a, const SPHERE& b, const SPHERE& c);
SPHERE_RESULT SphereAroundFourSpheres(const SPHERE& a, const SPHERE& b, const SPHERE& c, const SPHERE& d);
