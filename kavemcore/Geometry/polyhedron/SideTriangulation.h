#pragma once
// Triangulation of polyhedron sides: each side's loop is laid into its
// plane and split by the optimal triangulation of best triangle quality.

#include "Geometry/base/Arrays.h"
#include "Geometry/base/List.h"
#include "Geometry/base/GrowableArray.h"

class POLYHEDRON;
struct POLY_SIDE;

// One triangle of a side: key is the side's index, the corners are
// polyhedron vertex indices in the side's orientation.
class SIDE_TRIANGLE_ITEM final : public LIST_ITEM {
public:
    int corner[3];

    SIDE_TRIANGLE_ITEM(int side, int a, int b, int c) : corner{a, b, c} { key = side; }
};

// The optimal triangulation of an n-gon that maximises the combined
// triangle quality: a triangle of positive doubled area A and squared sides
// e1, e2, e3 counts A / (e1 + e2 + e3), one of non-positive area counts A;
// values add while both are positive, else the smaller counts. n < 3 gives
// nothing, n = 3 the triangle (0, 1, 2).
TRIPLE_BUFFER& TriangulatePolygonQuality(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles);

// The side's loop vertices (the closing repeat left out) as (u | p, w | p)
// with u = normal.orthogonal() and w = normal & u, so a loop that runs
// counter-clockwise about the normal stays counter-clockwise. out holds
// SideLoopVertexCount points; answers that count, 0 for a damaged loop.
int SideLoopInPlaneFrame(const DEVORU* vertices, int vertexCount, const POLY_SIDE& side, DEVORU2* out);

// Appends the triangles of every side, side by side in index order, each
// side's triangles in the reverse order of the triangulation's output.
// Damaged sides give none.
void TriangulateSides(const POLYHEDRON& polyhedron, LIST& triangles);
