// Engine polyhedra for the render entry's tests and benchmark: a cube and
// the renderer tests' round brilliant in the engine's form.
#pragma once

#include "Brilliant.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "gemrender/Polyhedron.h"
#include "viewer/gem/EnginePolyhedron.h"

#include <memory>
#include <string>

namespace enginestones {

// The cube [-a, a]^3, loops counter-clockwise from outside.
inline std::unique_ptr<POLYHEDRON> Cube(double a)
{
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2,
                                     1, 2, 6, 5, 1, 3, 0, 4, 7, 3, 0xFFFF};
    auto cube = std::make_unique<POLYHEDRON>(loops, 8, 12, 6);
    for (int v = 0; v < 8; ++v)
        cube->vertices[v] = DEVORU((v == 1 || v == 2 || v == 5 || v == 6) ? a : -a, (v % 4 >= 2) ? a : -a,
                                   v >= 4 ? a : -a);
    cube->computeSidePlanes();
    return cube;
}

// The round brilliant of girdle radius 1 (57 facets and 16 girdle facets).
inline std::unique_ptr<POLYHEDRON> Brilliant()
{
    std::string error;
    std::unique_ptr<gemrender::POLYHEDRON> stone = gemrender::test::BrilliantPolyhedron(error);
    return stone ? std::unique_ptr<POLYHEDRON>(rendering::MakeEnginePolyhedron(*stone)) : nullptr;
}

}  // namespace enginestones
