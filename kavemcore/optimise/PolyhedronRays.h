#pragma once
// Rays leaving or entering one polyhedron, with its side crossing table to
// skip the sides that cannot hide a nearer exit, and the figure-inside-
// figure test built on them.
//
// sideOrder is the caller's permutation of 0 .. side count - 1, kept
// between calls: the side hit last moves to its front.

#include "KavemApi.h"
#include "Geometry/polyhedron/Polyhedron.h"

class FIGURE_ENTRY;

// For each of n rays from origin: t[i] the distance parameter of the
// nearest side the ray leaves through, -1 for a ray without one. 1 only
// when every ray found its exit.
KAVEM_API int ShootRaysOut(double t[], POLYHEDRON* polyhedron, int sideOrder[], const DEVORU dirs[], int n,
                           const DEVORU& origin);
// The nearest side through which the ray enters the polyhedron, or -1;
// *t its distance parameter (0 for none). A side met at a grazing angle
// (n | dir above -1e-8) is no entry.
KAVEM_API int ShootRayIn(double* t, POLYHEDRON* polyhedron, int sideOrder[], const DEVORU& dir,
                         const DEVORU& origin);
// 1 when every vertex of the inner figure's model lies inside the
// container figure's polyhedron (within a relative 1e-6), else 0; 0 for a
// figure without a model.
KAVEM_API int IsFigureInsideFigure(FIGURE_ENTRY* container, FIGURE_ENTRY* inner);
