// A closed triangle mesh of genus one, for tests and benchmarks of the
// mesh readers and converters.
#pragma once

#include "Geometry/formats/StlMesh.h"

#include <cmath>
#include <cstdint>

namespace vt_test {

// The torus of radii 3 and 1 over m x n quads, each split in two: m n
// vertices and 2 m n facets, outward normals left as (0, 0, 1).
inline void MakeTorusMesh(STL_MESH& mesh, uint32_t m, uint32_t n)
{
    mesh.resize(m * n, 2 * m * n);
    for (uint32_t i = 0; i < m; ++i)
        for (uint32_t j = 0; j < n; ++j) {
            const double u = 2 * M_PI * i / m, v = 2 * M_PI * j / n, r = 3 + std::cos(v);
            mesh.vertices[i * n + j] =
                STL_VERTEX_T<float>{float(r * std::cos(u)), float(r * std::sin(u)), float(std::sin(v))};
        }
    for (uint32_t i = 0; i < m; ++i)
        for (uint32_t j = 0; j < n; ++j) {
            const uint32_t a = i * n + j, b = ((i + 1) % m) * n + j, c = ((i + 1) % m) * n + (j + 1) % n,
                           d = i * n + (j + 1) % n;
            mesh.facets[2 * a] = STL_FACET_T<float>{{a, b, c}, {0, 0, 1}};
            mesh.facets[2 * a + 1] = STL_FACET_T<float>{{a, c, d}, {0, 0, 1}};
        }
}

}  // namespace vt_test
