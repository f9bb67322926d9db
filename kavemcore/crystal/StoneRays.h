#pragma once
// Ray geometry inside a stone: refraction and reflection of a direction at
// a facet, and the point nearest to a set of lines. A facet's plane has a
// unit outward normal n and offset d (n | x + d = 0 on it, negative inside).

#include "devoru/Devoru.h"

// A line as a point and a unit direction.
struct RAY_LINE {
    DEVORU point;
    DEVORU direction;
};

// t = (v - n (v | n)) / index; out = t + n sqrt(|v|^2 - |t|^2). For a ray
// crossing a facet of unit normal n in the sense of n, out is its direction
// on the far side, index being the far side's refractive index over the
// near side's. The radicand is not checked (see RefractThroughSide).
void RefractDirection(DEVORU& out, const DEVORU& v, const DEVORU& n, double index);
// The same at a side's plane; 0 with out untouched when the radicand is
// negative (total internal reflection), else 1.
int RefractThroughSide(DEVORU& out, const DEVORU& v, const PLANE& side, double index);
// out = v - 2 (v | n) n and 1 when v | n < 0; 0 otherwise.
int ReflectDirection(DEVORU& out, const DEVORU& v, const PLANE& side);
// x - 2 (n | x + d) n.
void MirrorPointInPlane(DEVORU& out, const DEVORU& x, const PLANE& plane);
// x - dir (n | x + d) / (n | dir); the caller makes sure n | dir != 0.
void IntersectLineWithPlane(DEVORU& out, const DEVORU& x, const DEVORU& dir, const PLANE& plane);

// The point with the least weighted sum of squared distances to the lines:
// the solution x of sum w (I - u u^T) x = sum w (p - u (u | p)). Weights
// null means 1 for every line. 1 and out written, or 0 (out untouched) when
// the system is singular.
int NearestPointToWeightedLines(DEVORU& out, const RAY_LINE* lines, const double* weights, int count);
