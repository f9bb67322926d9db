#pragma once
// Triangles of a polyhedron's sides.

#include "Geometry/polyhedron/PolyhedronDistance.h"

class POLYHEDRON;

// Splits every side of at least three corners into triangles in pages,
// sides in order, and answers the number of triangles: a convex side is
// fanned from its first corner (triangles (q0, q(k-1), qk)), a non-convex
// one clipped ear by ear, so that every triangle lies inside its side; a
// side naming a vertex outside the polyhedron is left out.
// -1, pages emptied, when the triangles do not fit in the pages.
int TriangulatePolyhedron(const POLYHEDRON& polyhedron, TRIANGLE_PAGES& pages);

// A new polyhedron with the same vertices whose sides are the
// triangles of the polyhedron's sides (in order), bones made and side
// planes computed; null when the triangles or their bones pass 65535.
POLYHEDRON* TriangulatePolyhedron(const POLYHEDRON& polyhedron);

// True when every side loop is a triangle: four entries, the first
// repeated last and different from the second and the third. True without
// sides.
bool IsTriangulated(const POLYHEDRON& polyhedron);
