#pragma once
// Closed-form spheres: through three points (the circle in space), through
// four points, and at equal signed distance from four planes.

#include "Geometry/numeric/SpacePrimitives.h"

// The smallest sphere through a, b, c (its centre lies in their plane).
// False, writing nothing, for collinear or coincident points.
bool SphereThroughThreePoints(double ax, double ay, double az, double bx, double by, double bz, double cx, double cy,
                              double cz, DEVORU& centre, double& radius2);

// The sphere through a, b, c, d; false, writing nothing, for coplanar
// points.
bool SphereThroughFourPoints(double ax, double ay, double az, double bx, double by, double bz, double cx, double cy,
                             double cz, double dx, double dy, double dz, DEVORU& centre, double& radius2);

// The sphere whose centre has the same signed distance -radius from the
// four planes (unit normals): the inscribed sphere of a tetrahedron given
// by its outward face planes. Invalid when the system is singular or the
// radius comes out negative.
SPHERE_RESULT SphereTangentToFourPlanes(const PLANE& p0, const PLANE& p1, const PLANE& p2, const PLANE& p3);
