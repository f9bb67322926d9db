// What of a polygon, seen from a point, lies on which facets of the stone,
// with the internal mirror images up to a depth; and the two facet-tracing
// steps built on it. Nothing here keeps state: every caller brings its own
// lists and pool.
#pragma once

#include "gemrender/scene/LightSizeDependence.h"
#include "gemrender/trace/ProjectedStone.h"

namespace gemrender {

class CCrystal;

// Pieces go to output, each projected onto facet i's plane and tagged with
// the facet it lies on; the polygon itself, reversed and tagged i, when no
// facet takes any of it. The polygon is left to the caller (consumed only
// in that last case).
void SplitPolygonByFacets(RList& polygon, int i, const FacetPlaneTable& planes, const ProjectedStone& stone,
                          const DEVORU& e, int depth, LightSizeDependence* model, RList& pool, RListList& output,
                          double b, double a);

void TraceInsideFromFacet(const DEVORU& P, RListList& output, int k, const ProjectedStone& stone, int depth,
                          const CCrystal& crystal, const FacetPlaneTable& planes, LightSizeDependence* model,
                          RList& pool, int w, double b, double a);

void TraceThroughEntryFacet(const ProjectedStone& stone, int k, const DEVORU& P, int depth, const CCrystal& crystal,
                            void* exitData, const FacetPlaneTable& planes, RList& pool, RListList& output, int w,
                            double b, double a);

}  // namespace gemrender
