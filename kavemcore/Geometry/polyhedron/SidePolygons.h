#pragma once
// Side polygons of a polyhedron: each side in its own 2D frame, prepared
// once for point tests (edge lines for a convex side, triangles for any
// other), and the ray-side tests over them.
//
// The polygons of a polyhedron live in its facet-description cache, made
// all at once (points and edges) by the side-polygon service under the
// geometry-cache lock; they are shared by every thread and never change
// afterwards. Users that want move-to-front test orders of their own hold
// a SidePolygonSet.

#include "KavemApi.h"
#include "Geometry/polyhedron/Polyhedron.h"

// Devoru's POLYGON2 plus the side's vertex loop. Its frame (uAxis, vAxis)
// turns the side's points into (P | uAxis, P | vAxis); vertexIndices is
// the edge test order (convex polygons), triangleList the triangle test
// order (the others); the box is widened by SidePolygonMargins. Flags:
// bit 0 points built, bit 1 edges or triangles built.
struct SIDE_POLYGON : POLYGON2 {
    const uint16_t* loop;
};

// A polyhedron's facet description: one polygon per side. maker tells the
// service's descriptions from others. holders counts the polyhedron and
// the SidePolygonSets sharing the polygons (changed under
// GeometryCacheLock); the last one frees them.
struct SIDE_POLYGONS {
    const void* maker;
    int count;
    SIDE_POLYGON* polygons;
    int holders;
};

enum : int {
    SIDE_POLYGON_POINTS = 1,
    SIDE_POLYGON_EDGES = 2,
};

// Widening of every polygon box in u and v (1e-8 each).
KAVEM_API extern double SidePolygonMargins[2];

// Points, frame and box of the side (flag bit 0); the polygon's former
// arrays are not freed. A side without a loop gives an empty polygon.
KAVEM_API void BuildSidePolygon(const POLYHEDRON* polyhedron, int side, SIDE_POLYGON* polygon);
// Edges, the convex flag and either the edge order or the triangles with
// their order (flag bit 1). Fewer than three points: none of them.
KAVEM_API void BuildSidePolygonEdges(SIDE_POLYGON* polygon);
// Frees the arrays the two builders made and empties the polygon.
KAVEM_API void FreeSidePolygon(SIDE_POLYGON* polygon);
// 1 when P, a point of the side's plane, lies inside the polygon (within
// 1e-8 of its border counts as inside). Builds the edges when missing and
// moves the deciding edge or triangle to the front of the polygon's own
// order: only for polygons the caller owns, never a cache's.
KAVEM_API int SidePolygonContains(SIDE_POLYGON* polygon, const DEVORU& P);
// The same test without building or reordering anything; a polygon
// without edges holds nothing.
KAVEM_API int SidePolygonHolds(const SIDE_POLYGON& polygon, const DEVORU& P);
// How often the closed polygon winds round its inside: 0 for fewer than
// three points.
KAVEM_API int PolygonWindingNumber(int n, const DEVORU2 points[]);

// The service that makes the polygons of a polyhedron's facet-description
// cache. Installed while the engine is loaded; tests may install it again
// after replacing it.
KAVEM_API FACET_DESCRIPTION_PROVIDER* SidePolygonService();
// The polyhedron's polygons, made on first need; null when none is
// installed or another provider's description is held (a description of
// another provider must begin with a pointer-sized field).
KAVEM_API SIDE_POLYGONS* PolyhedronSidePolygons(POLYHEDRON* polyhedron);
// P in the side's polygon: the cache's when the polyhedron holds it, else
// one built for the call. 0 for a side out of range.
KAVEM_API int SideContainsPoint(const POLYHEDRON& polyhedron, int side, const DEVORU& P);

// Copies of a polyhedron's side polygons sharing their geometry, each with
// test orders of its own. The set holds the shared polygons until it is
// released, also when the polyhedron drops them (its geometry changed).
class KAVEM_API SidePolygonSet {
public:
    SidePolygonSet() = default;
    SidePolygonSet(const SidePolygonSet&) = delete;
    SidePolygonSet& operator=(const SidePolygonSet&) = delete;
    ~SidePolygonSet() { release(); }

    // Drops the former copies; a null polyhedron only clears the link.
    // Without the polyhedron's cache the set builds polygons of its own.
    void attach(POLYHEDRON* polyhedron);
    // Frees the copies' orders (and polygons of its own) and the copies.
    void release();

    POLYHEDRON* polyhedron() const { return polyhedron_; }
    int count() const { return count_; }
    SIDE_POLYGON* polygon(int side) { return side >= 0 && side < count_ ? &copies_[side] : nullptr; }

private:
    POLYHEDRON* polyhedron_ = nullptr;
    SIDE_POLYGON* copies_ = nullptr;
    SIDE_POLYGONS* shared_ = nullptr;
    int count_ = 0;
    bool ownsGeometry_ = false;
};

// Ray-side tests: n and d the side's plane, t = -(n | origin + d) /
// (n | dir), P = origin + t dir; polygons from the polyhedron's cache (or
// built for the call without one). Each answers 1 when the side is met.
// With n | dir > 0 the ray leaving through the side: t is written whatever
// its sign, then P inside the polygon.
KAVEM_API int IntersectRayWithSide(double* t, POLYHEDRON* polyhedron, int side, const DEVORU& dir,
                                   const DEVORU& origin);
// n | dir > 0, t >= 0, P inside.
KAVEM_API int IntersectRayForward(double* t, POLYHEDRON* polyhedron, int side, const DEVORU& dir,
                                  const DEVORU& origin);
// n | dir <= -1e-8 (entering), t >= 0, P inside.
KAVEM_API int IntersectRayEntering(double* t, POLYHEDRON* polyhedron, int side, const DEVORU& dir,
                                   const DEVORU& origin);
// n | dir > 0, t >= 0, P inside the set's copy (its orders move).
KAVEM_API int IntersectRayWithSetSide(double* t, SidePolygonSet& set, int side, const DEVORU& dir,
                                      const DEVORU& origin);

// Moves a[i] to a[0] and a[0 .. i-1] up by one; answers a.
KAVEM_API int* RotateRightByOne(int a[], int i);

// A move-to-front list of recently hit sides; the count is the owner's.
struct CandidateList {
    int* items = nullptr;
    int capacity = 0;
};
// Puts the side first: moved up when among the first count items, else
// pushed in front (the count grows up to capacity; the last item falls
// off). The items are allocated when count is 0; capacity <= 0: nothing.
KAVEM_API void UpdateCandidateList(CandidateList* list, int* count, int capacity, int side);
// Frees the items.
KAVEM_API void FreeCandidateList(CandidateList* list);
