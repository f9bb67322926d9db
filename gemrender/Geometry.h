// Small geometric operations of the renderer on the vector library's value
// types. The renderer never links the engine library, so it keeps its own
// copies of the engine's vector helpers here.
#pragma once

#include "devoru/Devoru.h"

namespace gemrender {

// --- the renderer's copies of the engine's vector helpers -----------------

// A unit vector perpendicular to v, in the plane of its largest component;
// (1, 0, 0) for the zero vector.
DEVORU orthogonal(const DEVORU& v);
// Scales v in place to length len; a zero vector stays as it is.
DEVORU& setLength(DEVORU& v, double len);
// (cos(a/2), sin(a/2) times the unit axis); the identity for a zero axis.
SPIN spinFromAxisAngle(const DEVORU& axis, double angle);
// a * b (b acts first), renormalised when its squared norm is off 1 by more
// than 1e-14.
SPIN SpinProduct(const SPIN& a, const SPIN& b);
// The three rows of the rotation matrix of s.
void getAxes(const SPIN& s, DEVORU& r0, DEVORU& r1, DEVORU& r2);

// --- renderer helpers ------------------------------------------------------

// The spin with these four components, as they are.
SPIN makeSpin(double w, double x, double y, double z);

// True when all three components are exactly 0.
bool isZero(const DEVORU& v);
// u = orthogonal(v), w = v x u.
void CompleteFrame(const DEVORU& v, DEVORU& u, DEVORU& w);
// The plane with a unit normal through three points, their centroid on it;
// nearly collinear points give a normal across their longest edge.
PLANE PlaneThroughPoints(const DEVORU& a, const DEVORU& b, const DEVORU& c);
// The rotation turning direction a onto direction b; a half turn about a
// perpendicular of a for opposite directions.
SPIN SpinBetween(const DEVORU& a, const DEVORU& b);
// The unit vector part of s; (1, 0, 0) when it is zero.
DEVORU SpinAxis(const SPIN& s);
// s rebuilt from its own angle (w clamped to [-1, 1]) and axis.
SPIN renormalized(const SPIN& s);
// s rebuilt from its axis and angle through the vector library's
// axis-angle constructor; the identity angle when |w| >= 1.
SPIN SpinFromOwnAxisAngle(const SPIN& s);

// The inverse map: rotation (-w, x, y, z), scale 1/s, shift -(1/s) R' t.
CONFORM inverse(const CONFORM& c);
// In place, second applied first.
CONFORM& compose(CONFORM& self, const CONFORM& second);
// Copies with the rotation renormalised by renormalized() or by
// SpinFromOwnAxisAngle().
CONFORM renormalizedCopy(const CONFORM& c);
CONFORM renormalizedCopyOwnAxis(const CONFORM& c);

// The columns of the inverse of the matrix with rows r0, r1, r2; false as
// soon as one of the three systems is singular.
bool Matrix3InverseColumns(const DEVORU& r0, const DEVORU& r1, const DEVORU& r2,
                           DEVORU& c0, DEVORU& c1, DEVORU& c2);
// Cramer's rule on rows (a, b, c, r); false with the outputs untouched when
// the determinant is 0.
bool SolveCramer3(const double rows[3][4], double& x, double& y, double& z);
// The largest power of two h with 1 + h == 1 (2^-53), computed once.
double MachineEpsilon();

}  // namespace gemrender
