#pragma once
// The convex hull of a point set as face planes, built incrementally with
// explicit face adjacency.

#include "Geometry/base/List.h"
#include "Geometry/base/GrowableArray.h"

// A hull triangle; its key is the mark (0 on the hull, 1 visible, 2 while a
// region is repaired).
class HULL_FACE : public LIST_ITEM {
public:
    int corners[3] = {0, 0, 0};                              // outward by the right-hand rule
    HULL_FACE* neighbours[3] = {nullptr, nullptr, nullptr};  // k: across the edge without corner k
    int backLinks[3] = {0, 0, 0};                            // the place in neighbour k that points back here
    PLANE plane{DEVORU(0, 0, 0), 0};                         // inside is n | p + d < 0
    double distance = 0;                                     // of the point being added
};

// Empties hull and fills it with the hull's faces; nothing for n < 4,
// collinear or coplanar points or a point that is not finite.
void IncrementalConvexHull(unsigned n, const DEVORU* points, LIST& hull);

// The face planes of the hull in hull order, coplanar triangles each with
// their own plane; empty for fewer than four, collinear or coplanar
// points. A face without a normal hands the work to ConvexHullPlanes.
RECORD32_BUFFER& HullPlanesOfPoints(const DEVORU* points, int n, RECORD32_BUFFER& planes);
