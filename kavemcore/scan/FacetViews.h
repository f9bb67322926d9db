#pragma once
// What an observer sees of a body through one facet of a stone: the
// regions of the facet through which the body is seen, directly and after
// internal reflections on further facets.

#include "Geometry/polyhedron/Polyhedron.h"

#include <vector>

using FacetPolygon = std::vector<DEVORU>;

// Appends to out the polygons in the plane of side through which target is
// seen along direction (pointing from the facet into the stone), following
// up to depth reflections.
void TraceFacetView(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& direction, int depth,
                    std::vector<FacetPolygon>& out);
// The same for an observer looking along -towardsViewer: the light inside
// is the refraction of towardsViewer at the side. Answers the polygons'
// count.
int RefractedViewPolygons(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& towardsViewer,
                          int depth, double index, std::vector<FacetPolygon>& out);

// The same into the engine's one list of results (not guarded: one thread
// at a time); answers the largest point count among its polygons.
int TraceRefractedView(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& towardsViewer,
                       int depth, double index);
// Copies the last polygon of the results into points (room for the count
// TraceRefractedView answered), removes it and answers its point count; 0
// when none is left.
int TakeRefractedPolygon(DEVORU* points);
