// A box-shaped stone centred on the origin and box-shaped inclusions, for
// the inclusion reflection tests.
#pragma once

#include "gemrender/trace/ProjectedStone.h"
#include "rendering/InclusionMesh.h"

#include <cmath>
#include <vector>

namespace gemrender::test {

// Corners indexed x + 2y + 4z (1 = positive side); the loops wind
// counter-clockwise seen from outside. Top, bottom, +x, -x, +y, -y.
inline const int32_t kBoxLoops[6][4] = {{4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}};
inline const DEVORU kBoxNormals[6] = {DEVORU(0, 0, 1),  DEVORU(0, 0, -1), DEVORU(1, 0, 0),
                               DEVORU(-1, 0, 0), DEVORU(0, 1, 0),  DEVORU(0, -1, 0)};

inline std::vector<DEVORU> BoxCorners(const DEVORU& c, const DEVORU& half)
{
    std::vector<DEVORU> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(DEVORU(c.x + (i & 1 ? half.x : -half.x), c.y + (i & 2 ? half.y : -half.y),
                           c.z + (i & 4 ? half.z : -half.z)));
    return v;
}

inline ProjectedStone BoxStone(double half)
{
    ProjectedStone s;
    s.vertices = BoxCorners(DEVORU(0, 0, 0), DEVORU(half, half, half));
    for (int f = 0; f < 6; ++f) {
        ProjectedFacet facet;
        facet.loop.assign(kBoxLoops[f], kBoxLoops[f] + 4);
        facet.loop.push_back(kBoxLoops[f][0]);
        facet.normal = kBoxNormals[f];
        facet.offset = -half;
        s.facets.push_back(facet);
    }
    s.vertexCount = 8;
    s.facetCount = 6;
    return s;
}

inline TEXTURED_POLYHEDRON BoxInclusion(const DEVORU& c, double half)
{
    TEXTURED_POLYHEDRON m;
    m.vertices = BoxCorners(c, DEVORU(half, half, half));
    for (int f = 0; f < 6; ++f) {
        InclusionSide side;
        side.loop.assign(kBoxLoops[f], kBoxLoops[f] + 4);
        side.loop.push_back(kBoxLoops[f][0]);
        side.normal = kBoxNormals[f];
        side.offset = -(kBoxNormals[f] | c) - half;
        m.sides.push_back(side);
    }
    m.centre = c;
    m.radius = half * std::sqrt(3.0);
    return m;
}

}  // namespace gemrender::test
