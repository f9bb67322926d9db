// Light-size dependence: polygons are cut so that each piece sees every
// lamp wholly or not at all, by the cone from the view point over the
// lamp's disc, directly or through a facet.
#pragma once

#include "gemrender/scene/LightSizeDependence.h"

#include <memory>
#include <vector>

namespace gemrender {

class Scene;
class Light;

// The loop keeps the negative side of the plane; second gets the positive
// side, or the unclipped copy when the loop kept fewer than 3 edges.
void SplitLoopByPlane(RList& loop, RList& second, const PLANE& plane, RList& pool);
// Cuts the polygon by the lamp's cone seen from P: it keeps the inner part
// and the outer pieces of 3 edges or more become new loops of pieces.
void CutByLampCone(RList& polygon, const DEVORU& P, const Light& lamp, RListList& pieces, RList& pool);
// The point of the plane where light from the outer point A refracts
// towards the inner point B (index n); false unless B is inside and A
// outside.
bool RefractionPointOnPlane(const DEVORU& A, const PLANE& plane, const DEVORU& B, double n, DEVORU& out);

// Model 1 and model 2 of the scene; null for any other kind.
std::unique_ptr<LightSizeDependence> MakeLightSizeDependence(Scene& scene, int kind);

}  // namespace gemrender

namespace gemrender {

class CCrystal;
class IDCLighting;
class PathStatistics;
struct SideRecord;
struct TraceSpectrum;
class FacetPlaneTable;

// A reflection path inside the stone: per step the hit point, the eye
// point mirrored so far, the segment length and the facet hit.
struct ReflectionPath {
    std::vector<DEVORU> hits;
    std::vector<DEVORU> eyes;
    std::vector<double> lengths;
    std::vector<int> facets;
    int Steps() const { return int(facets.size()); }
};

// From S along dir, leaving the current facet, at most maxSteps
// reflections; ends early when no facet is hit.
void BuildReflectionPath(const DEVORU& S, DEVORU dir, int entryFacet, int maxSteps, DEVORU eye,
                         const FacetPlaneTable& planes, ReflectionPath& path);

// What the light from the lamps and the surroundings gives along the path
// entered at S on the entry facet, seen from Q; the statistics, when
// given, get the path's weights.
struct PathLightInputs {
    const FacetPlaneTable* planes;
    const SideRecord* sides;  // lit flag (open) and emission value (glow) per facet
    const CCrystal* crystal;
    const IDCLighting* lighting;
    const TraceSpectrum* spectrum;
};
double IntegratePathLight(const PathLightInputs& in, const ReflectionPath& path, const DEVORU& S, int entryFacet,
                          DEVORU Q, PathStatistics* statistics);
// The second model's grey light of a ray started at S on the entry facet:
// the eye (0, 0, E) of the scene's camera seen through the facet, its
// reflection path and the light along it; 0 without a camera.
double ComputeRayLightAlongPath(Scene& scene, const PathLightInputs& in, const DEVORU& S, int entryFacet,
                                int maxSteps, PathStatistics* statistics);

}  // namespace gemrender
