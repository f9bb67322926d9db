#pragma once
// The convex hull of points in space as a closed, linked triangle surface,
// built incrementally: every triangle keeps the points outside it, a heap
// orders the triangles by their best point, and the best point of all is
// inserted next by splitting its triangle in three and flipping edges as
// long as the point lies above the triangle across an edge.

#include "Geometry/base/Arrays.h"
#include "Geometry/base/List.h"
#include "Geometry/numeric/hull/KeyHeap.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <vector>

// An input point outside a hull triangle; key is its input index.
class CONFLICT_POINT : public LIST_ITEM {
public:
    double score = 0;  // height above the triangle in units of the depth of E
};

// One hull triangle. Corners are hull-vertex numbers (positions in the order
// array), counter-clockwise seen from outside. Edge i runs from v[i] to
// v[(i + 1) % 3]; adj[i] is the triangle across it and adjEdge[i] the
// number of the same edge there.
struct HULL_TRIANGLE {
    int v[3] = {0, 0, 0};
    int adj[3] = {0, 0, 0};
    int adjEdge[3] = {0, 0, 0};
    int heapPos = 0;                      // place in the heap while queued
    PLANE plane{DEVORU(0, 0, 0), 0};      // unit outward normal
    LIST conflicts;                       // CONFLICT_POINTs, the best first
};

// Triangles in one counted block; destroying them deletes their conflicts.
class HULL_TRIANGLE_ARRAY : public FIXED_ARRAY<HULL_TRIANGLE> {
public:
    HULL_TRIANGLE_ARRAY() = default;
    explicit HULL_TRIANGLE_ARRAY(int n) : FIXED_ARRAY<HULL_TRIANGLE>(n) {}
    // Destroys the triangles and makes n new ones.
    void reset(int n) { resize(n); }
};

// Builds the hull of n points. order must hold n entries and triangles at
// least 2n - 4. On true, the first vertexCount entries of order are the
// input indices of the hull vertices in insertion order (the first is the
// point farthest from the origin), and triangles 0 .. triangleCount - 1
// (triangleCount = 2 vertexCount - 4) form the hull. A point becomes a
// vertex only while it lies more than eps = 1e-12 times the largest
// distance of a point from the origin above its triangle. The build works
// on compact records of its own and writes triangles 0 .. triangleCount - 1
// once at the end, their conflict lists empty; the rest stay as they were.
//
// False, with the counts and the arrays untouched, for fewer than four
// points, points that all coincide or lie on one line or in one plane,
// non-finite coordinates, or arrays that are too small.
bool BuildConvexHull(const DEVORU* points, uint32_t n, uint32_t& vertexCount, const UINT_ARRAY_REF& order,
                     uint32_t& triangleCount, HULL_TRIANGLE_ARRAY& triangles);

// A hull triangle's corners, neighbours and plane, as in HULL_TRIANGLE.
struct HULL_LINKS {
    int v[3];
    int adj[3];
    int adjEdge[3];
    PLANE plane;
};

// BuildConvexHull with the triangles in records sized to the hull rather
// than in a caller's array of 2n - 4: the same results, triangles.size()
// being the triangle count. order must hold n entries; on false the outputs
// are not set.
bool BuildConvexHullLinks(const DEVORU* points, uint32_t n, uint32_t& vertexCount, const UINT_ARRAY_REF& order,
                          std::vector<HULL_LINKS>& triangles);
