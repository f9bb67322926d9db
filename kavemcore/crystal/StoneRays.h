#pragma once
// Ray geometry inside a stone: refraction and reflection of a direction at
// a facet, and the point nearest to a set of lines. A facet's plane has a
// unit outward normal n and offset d (n | x + d = 0 on it, negative inside).

#include "Geometry/polyhedron/Polyhedron.h"
#include "devoru/Devoru.h"

// A line as a point and a unit direction.
struct RAY_LINE {
    DEVORU point;
    DEVORU direction;
};

// t = (v - n (v | n)) / index; out = t + n sqrt(|v|^2 - |t|^2). For a ray
// crossing a facet of unit normal n in the sense of n, out is its direction
// on the far side, index being the far side's refractive index over the
// near side's. 0 with out untouched when the radicand is negative (an
// index below 1 at a steep enough angle), else 1.
int RefractDirection(DEVORU& out, const DEVORU& v, const DEVORU& n, double index);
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
// the system is singular: its determinant within 1e-12 of the cube of the
// summed weight (parallel lines), or not a number.
int NearestPointToWeightedLines(DEVORU& out, const RAY_LINE* lines, const double* weights, int count);
// The same with weight 1 for every line.
int NearestPointToLines(DEVORU& out, const RAY_LINE* lines, int count);

// 1 when the line through origin along dir passes through the side's
// polygon (border included), found by ear-clipping the side's loop; 0 when
// it does not or when the loop has no ear left.
int RayCrossesSide(const DEVORU vertices[], const DEVORU& origin, const DEVORU& dir, const POLY_SIDE& side);

// The point nearest to the views refracted into the stone. Each view is a
// point and a direction toward the viewer; it enters through the first side
// that the line leaves the stone by, and is bent there by the refractive
// index setting. Views whose flag is 0 are skipped; a view crossing no side
// prints a terminal line and gets flag 0, else flag 1. refracted and planes
// (each null or count entries) receive the line inside and the side's
// plane. The result as NearestPointToLines.
int NearestPointToRefractedRays(DEVORU& out, POLYHEDRON& stone, const RAY_LINE* views, int* flags, RAY_LINE* refracted,
                                PLANE* planes, int count);
