#pragma once
// Triangles of a polyhedron's sides.

#include "Geometry/PolyhedronDistance.h"

class POLYHEDRON;

// Fans every side of at least three corners from its first corner into
// pages (triangles (q0, q(k-1), qk), sides in order) and answers the number
// of triangles; a fan naming a vertex outside the polyhedron is left out.
// -1, pages emptied, when the triangles do not fit in the pages.
int TriangulatePolyhedron(const POLYHEDRON& polyhedron, TRIANGLE_PAGES& pages);
