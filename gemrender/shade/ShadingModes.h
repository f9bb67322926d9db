// The shading of one polygon of the stone's image: rays from the eye
// through the polygon are traced into the stone and their light becomes
// the polygon's colour, by the scene's render mode.
#pragma once

#include "devoru/Devoru.h"

#include <vector>

namespace gemrender {

class FacetPlaneTable;
class RList;
class Scene1;
class ShadedPolygon;

// One per tracing thread: the polygon being shaded and the path buffers.
struct TraceContext {
    double scale = 1;               // of the image plane
    DEVORU centroid{0, 0, 0};       // a point of the entry facet
    DEVORU viewDirection{0, 0, -1};  // unit
    int entryFacet = 0;
    const FacetPlaneTable* facetTable = nullptr;
    std::vector<DEVORU> pathDirections;
    std::vector<double> pathLengths;
    std::vector<int> pathFacets;

    // Buffers for paths of n steps, at most kMaxDispersionSteps.
    void SetPathCapacity(int n);
    int PathCapacity() const { return int(pathFacets.size()); }
};

// A shader that takes over the centre sample of path evaluation in the
// centroid mode. The scene's extra object, when set, is one of these.
class AlternativeShader {
public:
    virtual void Shade(TraceContext& context, ShadedPolygon& polygon) = 0;
    virtual ~AlternativeShader() = default;
};

// Each writes the polygon's colour; a scene without a stone, crystal or
// lighting, or a context without a valid facet, leaves it black. The
// vertices are the start points of the list's edges.
void ShadeCentroid(Scene1& scene, TraceContext& context, ShadedPolygon& polygon);
// Smooth shading: per-vertex colours when every vertex differs from the
// centre by more than the vertex angle, else one mean colour.
void ShadeVertices(Scene1& scene, TraceContext& context, const RList& vertices, ShadedPolygon& polygon);
// Monte Carlo sampling until the standard error is below the tolerance;
// answers the number of samples taken.
int ShadeMonteCarlo(Scene1& scene, TraceContext& context, const RList& vertices, ShadedPolygon& polygon);
void ShadeSampled(Scene1& scene, TraceContext& context, const RList& vertices, ShadedPolygon& polygon);
// A spot of the view seen through a circular aperture.
void ShadeThroughAperture(Scene1& scene, TraceContext& context, ShadedPolygon& polygon);

// The routine of the scene's render mode: the aperture shading when the
// scene has an aperture record and the mode is not 4, else by mode 0, 1,
// 3 or any other.
void ShadePolygon(Scene1& scene, TraceContext& context, const RList& vertices, ShadedPolygon& polygon);

}  // namespace gemrender
