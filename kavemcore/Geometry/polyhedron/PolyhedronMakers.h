#pragma once
// Polyhedra made from a few numbers or a point cloud. Each result is a new
// polyhedron owned by the caller (null where stated).

#include "KavemApi.h"
#include "devoru/Devoru.h"

class POLYHEDRON;

// Corners on the axes at +-a, +-b, +-c: vertices (0, 0, -c), (0, -b, 0),
// (-a, 0, 0), (a, 0, 0), (0, b, 0), (0, 0, c); 12 bones, 8 sides.
KAVEM_API POLYHEDRON* MakeOctahedronPolyhedron(double a, double b, double c);
// A square base in z = -c with corners (0, -b), (-a, 0), (0, b), (a, 0) and
// the apex (0, 0, c); the base is side 0.
KAVEM_API POLYHEDRON* MakePyramidPolyhedron(double a, double b, double c);
// The convex hull of n points; null when the hull has no face (fewer than
// four points, or all of them in one plane).
KAVEM_API POLYHEDRON* ConvexHullOfPoints(int n, const DEVORU* points);
// The hull of pointCount quasi-random directions scaled by the semi-axes;
// the same arguments always give the same polyhedron.
KAVEM_API POLYHEDRON* MakeEllipsoidPolyhedron(double a, double b, double c, int pointCount);
// The axis-aligned box from the low corner a to the high corner b: vertex i
// takes x from b when i is 1, 2, 5 or 6, y from b when i is 2, 3, 6 or 7 and
// z from b from vertex 4 on; sides (0 3 2 1), (0 1 5 4), (1 2 6 5),
// (2 3 7 6), (3 0 4 7), (4 5 6 7); 12 bones.
KAVEM_API POLYHEDRON* MakeBoxPolyhedron(const DEVORU& a, const DEVORU& b);
// The same box in the frame (u, v, w): vertex = x u + y v + z w for the
// x, y, z above.
KAVEM_API POLYHEDRON* MakeFramedBoxPolyhedron(const DEVORU& a, const DEVORU& b, const DEVORU& u, const DEVORU& v,
                                              const DEVORU& w);
// The box of half sizes x, y and z about the origin, in its own order:
// vertex i takes +x when bit 2 of i is set, +y for bit 1, +z for bit 0;
// sides (0 1 3 2), (1 0 4 5), (4 0 2 6), (6 2 3 7), (4 6 7 5), (1 5 7 3);
// 12 bones.
KAVEM_API POLYHEDRON* MakeBoxPolyhedron(double x, double y, double z);
