#pragma once
// Flat polygons in space and lists of directed edges in space, with the
// passage to and from plane edge lists by dropping the dominant coordinate
// of a plane normal (DominantAxisProjection). Points compare with an
// absolute tolerance of 1e-9 per coordinate.

#include "Geometry/base/Arrays.h"
#include "Geometry/base/EdgeLists.h"
#include "Geometry/base/List.h"
#include "devoru/Devoru.h"

// All three coordinates below 1e-9 in absolute value.
bool IsZero3(const DEVORU& v);
// Each coordinate difference below 1e-9.
bool SamePoint3(const DEVORU& a, const DEVORU& b);
// IsZero3 of u & v, the vectors taken as they are.
bool Parallel3(const DEVORU& u, const DEVORU& v);
// SamePoint3 of the normals and offsets within 1e-9.
bool SamePlane(const PLANE& p, const PLANE& q);

// (u, v) lifted onto plane: the two coordinates of the projection table
// and the dominant one solved from the plane. A zero normal lifts to x = 0.
DEVORU LiftOntoPlane(const DEVORU2& uv, const PLANE& plane);

class EDGE3 : public LIST_ITEM {
public:
    DEVORU start{0, 0, 0};
    DEVORU end{0, 0, 0};

    EDGE3() = default;
    EDGE3(const DEVORU& s, const DEVORU& e) : start(s), end(e) {}
};

class EDGE3_LIST : public LIST {
public:
    EDGE3* first() const { return static_cast<EDGE3*>(fPtr); }
    EDGE3* last() const { return static_cast<EDGE3*>(lPtr); }

    // Deletes edges from the end or appends new ones.
    EDGE3_LIST& resize(uint32_t n);
    EDGE3_LIST& reverse();
    // Joins consecutive edges whose joint lies within 1e-9 of the line
    // through their outer ends (a fold back too); two edges or fewer
    // vanish.
    EDGE3_LIST& mergeCollinear();
    // Clears this list and takes the first loop of the soup that closes,
    // merged collinear; chains that cannot close are deleted.
    EDGE3_LIST& takeLoop(EDGE3_LIST& soup);
    // Keeps the part of a closed loop where normal | p + d < 0 and closes
    // the gaps.
    EDGE3_LIST& clipByPlane(const PLANE& plane);
};

// out resized to the edges of edges, each projected along normal's
// dominant axis; keys untouched.
void ProjectEdgeList(EDGE2_LIST& out, const EDGE3_LIST& edges, const DEVORU& normal);
// The converse: both ends of every edge lifted onto plane.
void LiftEdgeList(EDGE3_LIST& out, const EDGE2_LIST& edges, const PLANE& plane);

class PLANAR_POLYGON : public LIST_ITEM {
public:
    DEVORU_ARRAY points;
    PLANE plane;

    // One corner per edge: its start lifted onto plane.
    PLANAR_POLYGON(const EDGE2_LIST& edges, const PLANE& plane);
};

// Replaces out's edges by the polygon's closed ring, projected.
void PlanarPolygonEdges(EDGE2_LIST& out, const PLANAR_POLYGON& polygon);

// Merges the current polygons A of first and B of second when they lie in
// one plane and overlap: one union loop replaces both at the end of
// second; otherwise A minus B replaces A at the end of first.
void MergeCoplanarPolygons(LIST& first, LIST& second);
