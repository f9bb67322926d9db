#pragma once
// Inputs shared by the geometry benchmarks: seeded point clouds, one hull
// run, and torus meshes saved as STL files.
#include "Geometry/formats/StlFiles.h"
#include "Geometry/formats/StlMesh.h"
#include "Geometry/numeric/hull/ConvexHull.h"

#include "../../tests/common/TorusMesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bench {

inline double Unit(std::mt19937_64& g) { return static_cast<double>(g() >> 11) * 0x1.0p-53; }

// n random points in the unit ball (or on the sphere), the same for a size.
inline std::vector<DEVORU> Cloud(size_t n, bool sphere)
{
    std::mt19937_64 g(12345);
    std::vector<DEVORU> points;
    points.reserve(n);
    while (points.size() < n) {
        const DEVORU p(2 * Unit(g) - 1, 2 * Unit(g) - 1, 2 * Unit(g) - 1);
        const double r2 = p | p;
        if (r2 > 1 || r2 < 1e-6)
            continue;
        points.push_back(sphere ? p / std::sqrt(r2) : p);
    }
    return points;
}

// Times the hull of the points; answers its vertex count.
inline uint32_t TimeHull(benchmark::State& state, const std::vector<DEVORU>& points)
{
    const uint32_t n = static_cast<uint32_t>(points.size());
    std::vector<unsigned> order(n);
    HULL_TRIANGLE_ARRAY triangles(static_cast<int>(2 * n - 4));
    uint32_t vertices = 0, count = 0;
    for (auto _ : state) {
        const bool ok = BuildConvexHull(points.data(), n, vertices, UINT_ARRAY_REF(order.data(), static_cast<int>(n)),
                                        count, triangles);
        benchmark::DoNotOptimize(ok);
    }
    return vertices;
}

// Saves a torus of m x m/2 quads (two facets each); false when it cannot.
inline bool SaveTorus(const std::string& path, uint32_t m, bool text)
{
    STL_MESH mesh;
    vt_test::MakeTorusMesh(mesh, m, m / 2);
    return text ? SaveStlText(path.c_str(), 5, "torus", &mesh, 6) : SaveStlBinary(path.c_str(), 5, "torus", &mesh);
}

}  // namespace bench
