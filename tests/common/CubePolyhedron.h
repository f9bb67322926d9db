#pragma once
// The cube [-h, h]^3 as an engine polyhedron, with outward loops and planes.

#include "Geometry/polyhedron/Polyhedron.h"

#include <cstdint>

namespace vt_test {

inline POLYHEDRON* MakeCube(double h = 1.0)
{
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2,
                                     0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 0xFFFF};
    auto* cube = new POLYHEDRON(loops);
    const double c[8][3] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                            {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    for (int i = 0; i < 8; ++i)
        cube->vertices[i] = DEVORU(c[i][0], c[i][1], c[i][2]);
    cube->computeSidePlanes();
    return cube;
}

}  // namespace vt_test
