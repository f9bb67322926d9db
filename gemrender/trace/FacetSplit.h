// What of a polygon, seen from a point, lies on which facets of the stone,
// with the internal mirror images up to a depth; and the two facet-tracing
// steps built on it. Nothing here keeps state: every caller brings its own
// lists and pool.
#pragma once

#include "gemrender/scene/LightSizeDependence.h"
#include "gemrender/trace/ProjectedStone.h"

namespace gemrender {

class CCrystal;

// An outline seen by the eye (or a traced polygon): edges in view space,
// its facet and its doubled signed area on the view plane.
class VisibleOutline : public RList {
public:
    int facet = 0;
    double doubledArea = 0;
};
class VisibleOutlineList : public List<VisibleOutline> {};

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

// The facet pass's twins of the two above: the crystal's index and tests
// at the traced channel's wavelength with the pass's dispersion flag; the
// anisotropic one hands the crystal's second test the view direction.
void EnterFacetIsotropic(const DEVORU& E, RListList& output, int k, const ProjectedStone& stone, int depth,
                         const CCrystal& crystal, const FacetPlaneTable& planes, LightSizeDependence* model,
                         RList& pool, int wavelength, bool noDispersion, double s, double minArea);
void EnterFacetAnisotropic(const ProjectedStone& stone, int k, const DEVORU& E, int depth, const CCrystal& crystal,
                           const DEVORU& viewDirection, const FacetPlaneTable& planes, RList& pool,
                           RListList& output, int wavelength, bool noDispersion, double s, double minArea);

}  // namespace gemrender
