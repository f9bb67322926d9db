// Light-size dependence: polygons are cut so that each piece sees every
// lamp wholly or not at all, by the cone from the view point over the
// lamp's disc, directly or through a facet.
#pragma once

#include "gemrender/scene/LightSizeDependence.h"

#include <memory>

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
