#pragma once
// The common part of two simple plane polygons. A counter-clockwise polygon
// stands for its inside, a clockwise one for its outside (a hole), so the
// same routine also cuts a hole out of a region.

#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

#include <cstdint>

// A crossing of the two boundaries: its place along A's edge (0 .. 1), the
// point, the edges of A and B, and whether following A forward from it
// leads inside B.
struct POLYGON_CROSSING {
    double t;
    DEVORU2 point;
    int edgeA, edgeB;
    uint8_t entering;
};

// A crossing's place along B: its edge, its position along that edge, its
// number in A's order.
struct CROSSING_ORDER_B {
    int edgeB;
    double position;
    int crossing;
};

// The common part of A and B as polygons, into the cleared out. Two
// counter-clockwise polygons of which one is convex go to the convex clip;
// every other pair is solved by walking the boundaries between their
// crossings. Inputs of fewer than three distinct points or of zero area
// give an empty list and true. False, with out empty, when the crossings
// do not alternate between entering and leaving (polygons that are not
// simple or overlap along edges).
bool IntersectPolygons2D(const DEVORU2* a, int nA, const DEVORU2* b, int nB, POLYGON2_LIST& out);
