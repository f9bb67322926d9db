// Images of the auxiliary solid seen through the stone's facets: straight
// through a facet, after internal reflections, or after the solid's light
// entered through another facet. Each image is an edge loop on the plane
// of the facet it is seen in, with the share of light its path keeps.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/geometry/EdgeLoops.h"

#include <memory>
#include <vector>

namespace gemrender {

struct ProjectedFacet;
struct ProjectedStone;

class LightImage : public ZRList {
public:
    float intensity = 1.0f;
};

class LightImageList : public List<LightImage> {};

// Squared distance of P from the facet polygon, signed as N . P + d
// (negative on the inner side): the squared plane distance where P
// projects inside the facet, else the squared distance to its nearest edge,
// slightly enlarged.
double FacetSignedDistance(const ProjectedFacet& facet, const std::vector<DEVORU>& vertices, const DEVORU& P);
// The facet value of smallest magnitude, the earlier facet on a tie; 0 for
// a stone without facets.
double StoneSignedDistance(const ProjectedStone& stone, const DEVORU& P);

// v refracted at the plane with index ratio x, its length kept; the zero
// vector when no ray passes.
DEVORU RefractAtPlane(const DEVORU& v, const PLANE& plane, double x);

// The outline of the body's facets turned towards direction, projected
// onto the plane along it; null when the facets leave no closed loop.
std::unique_ptr<LightImage> ProjectSilhouette(const ProjectedStone& body, const DEVORU& direction,
                                              const PLANE& plane);

// Appends the images of the solid that facet a shows along v, a direction
// inside the stone, with depth internal reflections more.
void TraceLightImagesThrough(int a, const ProjectedStone& stone, const ProjectedStone& solid, const DEVORU& v,
                             int depth, LightImageList& out, double n);
// Entry steps for light arriving along t at facet i: from a solid touching
// the stone (through the stone, depth reflections more), or from a solid
// apart from it (entering through the other facets).
void TraceLightImagesInside(int i, const ProjectedStone& stone, const ProjectedStone& solid, const DEVORU& t,
                            int depth, LightImageList& out, double n);
void TraceLightImagesOutside(int i, const ProjectedStone& stone, const ProjectedStone& solid, const DEVORU& t,
                             LightImageList& out, double n);

}  // namespace gemrender
