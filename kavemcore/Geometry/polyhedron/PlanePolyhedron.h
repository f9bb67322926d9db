#pragma once
// A convex polyhedron bounded by a list of planes.

#include "devoru/Devoru.h"

class POLYHEDRON;

// A new polyhedron (the caller's): the box of half size 1000 cut by each
// plane in turn, keeping n | p + d <= 0. Planes that miss the box change
// nothing.
POLYHEDRON* PolyhedronFromPlanes(const PLANE* planes, int count);
