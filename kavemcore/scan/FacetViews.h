#pragma once
// What an observer sees of a body through one facet of a stone: the
// regions of the facet through which the body is seen, directly and after
// internal reflections on further facets.

#include "Geometry/polyhedron/Polyhedron.h"
#include "KavemApi.h"

#include <cstddef>
#include <vector>

using FacetPolygon = std::vector<DEVORU>;

// The deepest reflection level followed; a larger depth is taken as this
// (every level traces every facing side again).
constexpr int kMostFacetViewDepth = 8;

// One polygon handed to the viewer: its point count and its points, the
// rest of the record left unwritten.
struct VIEW_POLYGON_RECORD {
    int count;
    DEVORU* points;
    unsigned char unwritten[28];
};
static_assert(offsetof(VIEW_POLYGON_RECORD, points) == 8 && sizeof(VIEW_POLYGON_RECORD) == 48,
              "the 64-bit form of the viewer's polygon record");

// The engine's allocation pairs for a record array (n records, counts 0
// and no points) and for the point arrays the records are given; the
// caller frees both. Null is ignored.
KAVEM_API VIEW_POLYGON_RECORD* NewViewPolygonRecords(unsigned n);
KAVEM_API void FreeViewPolygonRecords(VIEW_POLYGON_RECORD* records);
KAVEM_API void FreeViewPolygonPoints(DEVORU* points);

// Appends to out the polygons in the plane of side through which target is
// seen along direction (pointing from the facet into the stone), following
// up to depth reflections (at most kMostFacetViewDepth).
void TraceFacetView(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& direction, int depth,
                    std::vector<FacetPolygon>& out);
// The same for an observer looking along -towardsViewer: the light inside
// is the refraction of towardsViewer at the side. Answers the polygons'
// count.
int RefractedViewPolygons(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& towardsViewer,
                          int depth, double index, std::vector<FacetPolygon>& out);
// The edges of those polygons as segments (pairs of points), appended to
// out; answers the polygons' count.
KAVEM_API int TraceBodyEdgesThroughSide(int side, const POLYHEDRON& stone, const POLYHEDRON& target,
                                        const DEVORU& towardsViewer, int depth, double index,
                                        std::vector<DEVORU>& segments);
// The same into a record array of capacity records: when it holds fewer
// than the polygons, it is freed (FreeViewPolygonRecords, the points it
// held are the caller's) and replaced by one of exactly their count, and
// capacity is updated. Each record gets its polygon's count and a new
// point array (FreeViewPolygonPoints); the other records are untouched.
// Answers the polygons' count.
KAVEM_API int RefractedViewPolygons(int side, const POLYHEDRON& stone, const POLYHEDRON& target,
                                    const DEVORU& towardsViewer, int depth, double index, unsigned& capacity,
                                    VIEW_POLYGON_RECORD*& records);

// The same appended to the calling thread's list of results (each thread
// has its own); answers the largest point count among its polygons.
int TraceRefractedView(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& towardsViewer,
                       int depth, double index);
// Copies the last polygon of the calling thread's results into points
// (room for the count TraceRefractedView answered), removes it and answers
// its point count; 0, nothing written, when none is left.
int TakeRefractedPolygon(DEVORU* points);

// One piece of a side seen through the stone: its points in the model
// frame, its colour (0..1 each) and the sides it passed, the first first.
struct SIDE_IMAGE_PIECE {
    FacetPolygon points;
    double r = 0, g = 0, b = 0;
    std::vector<int> sides;
};

// What TraceSideImages hands out (the selection code's bits): the side's
// own outline; the pieces of the deepest pass through which light from
// outside comes in at the last side; those where the last side reflects
// it totally (black); the pieces of the shallower passes.
enum : int {
    SIDE_IMAGE_OUTLINE = 1,
    SIDE_IMAGE_LEAVING = 2,
    SIDE_IMAGE_REFLECTED = 4,
    SIDE_IMAGE_SHALLOW = 8,
};

// Appends the pieces of a front side of the stone (normal . view > 0.001)
// seen along view: the side refracts the view into the stone (index), and
// each piece is the region of the side through which another side is
// seen after up to depth inner reflections (as TraceFacetView with the
// stone for its target), shallower passes first. A negative depth gives
// the side itself only. Lit by the light directions (model frame, scaled
// by their strength): a piece's grey is the sum of
// max(0, -(normal . light)) over the normal of its last side, at most 1;
// without lights 1. Answers the count appended.
KAVEM_API int TraceSideImages(int side, const POLYHEDRON& stone, const DEVORU& view, int depth, double index,
                              int selection, const DEVORU* lights, int lightCount, std::vector<SIDE_IMAGE_PIECE>& out);

// The same for a stone that is not convex: a piece is kept when the path
// through its centre meets its sides in turn, none hidden behind a nearer
// side (a piece partly hidden is kept or dropped whole). The trace holds
// the stone's side polygons for the path tests; the stone outlives it.
struct CONCAVE_TRACE;
KAVEM_API CONCAVE_TRACE* PrepareConcaveTrace(const POLYHEDRON& stone);
KAVEM_API void FreeConcaveTrace(CONCAVE_TRACE* trace);
KAVEM_API int TraceSideImagesConcave(const CONCAVE_TRACE& trace, int side, const DEVORU& view, int depth, double index,
                                     int selection, const DEVORU* lights, int lightCount,
                                     std::vector<SIDE_IMAGE_PIECE>& out);
