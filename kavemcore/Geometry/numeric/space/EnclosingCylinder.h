#pragma once
// The thinnest infinite circular cylinder around a set of points in space:
// a support search of two to five points, each support's cylinder from a
// closed form (three points) or from the best axis through a pair of
// support points refined by constrained Newton steps (four and five); for
// four points or more its answer competes with a search over axis
// directions (spread over the sphere and between extreme points, the best
// walked downhill), so a breakdown of the support search costs no answer.

#include "Geometry/numeric/SpacePrimitives.h"
#include "devoru/Devoru.h"

// The axis (unit direction, a point) and, when valid, the radius; every
// point lies within it. Invalid, the radius not written, for no points or
// a point that is not finite. Coincident points give radius 0 along
// (0, 0, 1), collinear points radius 0 along their line.
LINE3_RESULT MinimalEnclosingCylinder(const DEVORU* points, int count, double& radius);

// The thinnest cylinder around three points: parallel to the longest side,
// half the triangle's height over it away from each point.
void CylinderOfThreePoints(const int* support, const DEVORU* points, LINE3& axis, double& r2);

// The thinnest cylinder found around four or five support points: the best
// axis direction through a pair of them, refined for five points and, for
// four, when three projected points define the best pair's circle.
void CylinderOfSupport(const int* support, int supportCount, const DEVORU* points, int count, LINE3& axis,
                       double& r2);

// The axis along a x b (made unit) with the smallest circle around the
// projected support points, taken when its squared radius is below r2 and
// the direction and radius are finite. True when the axis changed.
bool TryCylinderDirection(const int* support, int supportCount, const DEVORU* points, int count, const DEVORU& a,
                          const DEVORU& b, LINE3& axis, double& r2);

// Newton refinements proposing a direction to TryCylinderDirection: the
// locally thinnest cylinder through four points, and the thinnest holding
// five.
void RefineCylinderFourPoints(const int* support, int supportCount, const DEVORU* points, int count, LINE3& axis,
                              double& r2);
void RefineCylinderFivePoints(const int* support, int supportCount, const DEVORU* points, int count, LINE3& axis,
                              double& r2);
