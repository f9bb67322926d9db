#pragma once
// Small solids for the tests of the polyhedron checks: a unit cube and the
// cube with its top replaced by a pyramid, loops counter-clockwise seen
// from outside.

#include <array>
#include <cstdint>

namespace cutcheck {

inline constexpr uint16_t kCube[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 1, 2, 6, 5, 1,
                                     2, 3, 7, 6, 2, 3, 0, 4, 7, 3, 0xFFFF};
inline constexpr double kCubeVertices[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,
                                           0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};

// The pyramid's apex is vertex 8.
inline constexpr uint16_t kPyramidTopCube[] = {0, 3, 2, 1, 0, 0, 1, 5, 4, 0, 1, 2, 6, 5, 1, 2, 3, 7, 6, 2, 3,
                                               0, 4, 7, 3, 4, 5, 8, 4, 5, 6, 8, 5, 6, 7, 8, 6, 7, 4, 8, 7, 0xFFFF};
// The cube's corners and the apex at (0.5, 0.5, apexZ): below 1 it points
// inwards and the solid is dented.
inline std::array<double, 27> PyramidTopCubeVertices(double apexZ)
{
    std::array<double, 27> vertices{};
    for (int i = 0; i < 24; ++i)
        vertices[i] = kCubeVertices[i];
    vertices[24] = 0.5;
    vertices[25] = 0.5;
    vertices[26] = apexZ;
    return vertices;
}

}  // namespace cutcheck
