// The trace driver: a projected stone becomes the traced polygons of its
// view, one per visible outline, each shaded by the scene's render mode.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/geometry/EdgeLoops.h"
#include "gemrender/trace/FacetSplit.h"

#include <cstdint>
#include <vector>

namespace gemrender {

class FacetPlaneTable;
class Scene1;
struct PolygonSet;
struct ProjectedStone;
struct SideRecord;

// The polygon set's capacity: 1024 blocks of 1024 records.
constexpr int kStoreBlocks = 1024;


// Facet -1 traces all facets, -2 all but facet 0, else that one. The
// lights are turned into view space by view. Answers half the test
// pattern's size in test-pattern mode, else 0. Appends to the store;
// without a lighting it is left as it was.
int TraceStone(Scene1& scene, const ProjectedStone& stone, const CONFORM& view, PolygonSet& store, int facet,
               double weight);

// The outlines through which the eye looks into the selected facets.
void CollectVisibleOutlines(Scene1& scene, const ProjectedStone& stone, const FacetPlaneTable& planes,
                            const DEVORU& viewDirection, int facet, VisibleOutlineList& out);

// One shaded polygon per outline, until the store is full or a cancel is
// requested.
void TraceOutlineList(Scene1& scene, const FacetPlaneTable& planes, const DEVORU& viewDirection,
                      VisibleOutlineList& outlines, PolygonSet& store, double weight);

// The stone's current polyhedron placed by view after its own placement,
// the store cleared and every facet (-1) or one traced into it. Nothing
// without a stone or a camera.
void TraceFacets(Scene1& scene, const CONFORM& view, int facet, PolygonSet& store);
// TraceFacets, then every polygon grown, scaled by the scene's scale and
// its colours made display colours: the red or blue brightness alone for
// the GL_RED and GL_BLUE colour modes, else full colour.
void TraceAndColour(Scene1& scene, const CONFORM& view, int facet, unsigned colourMode, PolygonSet& store);

// What the viewer sees at a point of the drawing.
struct ProbeResult {
    int32_t facet = -1;
    uint8_t hit = 0;
    double colour[3] = {0, 0, 0};         // XYZ as traced
    double displayColour[3] = {0, 0, 0};
    double apparentSize = 0;
};
// The last facet facing the viewer whose projected outline holds (x, y) is
// traced alone; the traced polygon nearest the point gives the colour.
// Without a stone or a camera nothing is hit.
void ProbePoint(Scene1& scene, const CONFORM& view, double x, double y, ProbeResult& result);

// Flag i (the open byte) = facet i faces the way of facet 0.
void MarkFacingFacets(std::vector<SideRecord>& sides, const ProjectedStone& stone);

}  // namespace gemrender
