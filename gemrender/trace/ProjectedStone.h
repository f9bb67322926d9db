// The stone placed in view space, and the per-facet plane lists the
// tracers clip with.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/geometry/EdgeLoops.h"

#include <array>
#include <cstdint>
#include <vector>

namespace gemrender {

class POLYHEDRON;

struct ProjectedFacet {
    std::vector<int32_t> loop;  // closed: the first index repeated
    DEVORU normal{0, 0, 0};
    double offset = 0;
};

struct ProjectedStone {
    int32_t vertexCount = 0, boneCount = 0, facetCount = 0;
    std::vector<DEVORU> vertices;
    std::vector<std::array<int32_t, 4>> bones;  // vertex 0, vertex 1, facet 0, facet 1
    std::vector<ProjectedFacet> facets;
};

// Vertices scale R p + shift, planes (R n, scale d - R n . shift).
void ProjectStone(const POLYHEDRON& polyhedron, const CONFORM& placement, ProjectedStone& out);
void ReprojectStone(const ProjectedStone& stone, const CONFORM& placement, ProjectedStone& out);
void FreeProjectedStone(ProjectedStone& stone);

// Per facet: its own plane, one plane per edge of its loop (the facet on
// their negative side), then the end mark. Edges shorter than 1e-4 are
// skipped unless fewer than three planes would remain.
FacetPlaneTable BuildFacetPlanes(const ProjectedStone& stone);
void FreeFacetPlanes(FacetPlaneTable& planes);

// One edge per edge of the facet's loop, edges taken from the pool first.
void FacetEdgeList(RList& list, const ProjectedStone& stone, int facet, RList& pool);
// The facet's outline in the coordinate plane most nearly parallel to it,
// the two kept coordinates ordered to keep its orientation.
void FacetOutline2D(OList& list, const std::vector<int32_t>& loop, const DEVORU& normal,
                    const std::vector<DEVORU>& points, OList& pool);

// The two coordinates of p kept when the axis that N leans on most is
// dropped, ordered to keep a loop's orientation as seen from N's side.
void KeepDominantPlane(const DEVORU& N, const DEVORU& p, double& u, double& v);
// The two-dimensional segments of source lifted onto the plane as the
// edges of list: KeepDominantPlane's two coordinates kept, the third from
// the plane's equation. The list is sized to the source first.
void LiftOntoPlane(const PLANE& plane, RList& list, const OList& source);
// Every edge end moved along v onto the plane; the loop stays closed. v
// must not be parallel to the plane.
void ProjectLoopOntoPlane(const PLANE& plane, RList& loop, const DEVORU& v);
// One segment per edge of a loop lying on the plane, in the plane's kept
// coordinates; the list is sized to the loop first. False when memory runs
// out.
bool LoopToPlaneSegments(const PLANE& plane, OList& out, const RList& loop);

}  // namespace gemrender
