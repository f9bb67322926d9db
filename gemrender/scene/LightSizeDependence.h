// The model by which the size of the light sources softens what a traced
// polygon sees; the scene owns the one its trace driver chose.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/geometry/EdgeLoops.h"

namespace gemrender {

// A list of edge loops (each loop's tag a facet number where noted).
class RListList : public List<RList> {};

class FacetPlaneTable;
class PathStatistics;

// A ray traced from a point of its entry facet, with the buffers its
// reflection path is built into (maxSteps entries each).
struct TracedRayRecord {
    DEVORU start{0, 0, 0};
    int entryFacet = 0;
    const FacetPlaneTable* table = nullptr;
    DEVORU* directions = nullptr;
    double* lengths = nullptr;
    int* facets = nullptr;
    int maxSteps = 0;
};

// The light found for a traced ray; the statistics, when given, get the
// ray's path weights.
struct RayColourRecord {
    double colour[3] = {0, 0, 0};
    PathStatistics* statistics = nullptr;
};

class LightSizeDependence {
public:
    // The polygon's edges move into a new loop after the output's cursor,
    // which is then cut so that every piece sees each lamp wholly or not at
    // all, seen from the view point.
    virtual void SplitByLamps(RList& polygon, const DEVORU& viewPoint, const PLANE& facetPlane,
                              RListList& output, RList& pool) = 0;
    // The same with the lamps seen through the facet.
    virtual void SplitByLampsThroughFacet(RList& polygon, const DEVORU& viewPoint, const PLANE& facetPlane,
                                          RListList& output, RList& pool) = 0;
    // The light of the ray with the lamps' size in mind.
    virtual void ComputeRayLight(TracedRayRecord& ray, RayColourRecord& out) = 0;
    virtual ~LightSizeDependence() = default;
};

}  // namespace gemrender
