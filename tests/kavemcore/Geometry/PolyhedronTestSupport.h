#pragma once
// Small bodies for the polyhedron tests, built from closed face loops.

#include "Geometry/polyhedron/Polyhedron.h"

#include <cmath>
#include <memory>
#include <vector>

namespace polytest {

constexpr uint16_t END = 0xFFFF;

inline std::unique_ptr<POLYHEDRON> Make(const std::vector<uint16_t>& loops, const std::vector<DEVORU>& points)
{
    auto p = std::make_unique<POLYHEDRON>(loops.data());
    for (size_t i = 0; i < points.size() && i < p->vertexCount; ++i) {
        p->vertices[i] = points[i];
    }
    p->computeSidePlanes();
    return p;
}

// Unit cube [0,1]^3 (or [lo,hi]^3); sides bottom, top, front, back, left,
// right.
inline const std::vector<uint16_t>& CubeLoops()
{
    static const std::vector<uint16_t> loops = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0,
                                                2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, END};
    return loops;
}

inline std::vector<DEVORU> CubePoints(double lo = 0, double hi = 1)
{
    return {{lo, lo, lo}, {hi, lo, lo}, {hi, hi, lo}, {lo, hi, lo},
            {lo, lo, hi}, {hi, lo, hi}, {hi, hi, hi}, {lo, hi, hi}};
}

inline std::unique_ptr<POLYHEDRON> Cube(double lo = 0, double hi = 1)
{
    return Make(CubeLoops(), CubePoints(lo, hi));
}

inline std::unique_ptr<POLYHEDRON> Tetrahedron()
{
    return Make({0, 2, 1, 0, 0, 1, 3, 0, 1, 2, 3, 1, 2, 0, 3, 2, END}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
}

// Prism over a plane polygon (counter-clockwise from above) between z0 and
// z1: bottom, top, then the walls.
inline std::unique_ptr<POLYHEDRON> Prism(const std::vector<std::pair<double, double>>& outline, double z0, double z1)
{
    const auto n = static_cast<uint16_t>(outline.size());
    std::vector<uint16_t> loops;
    loops.push_back(0);
    for (uint16_t i = n - 1; i >= 1; --i) {
        loops.push_back(i);
    }
    loops.push_back(0);
    for (uint16_t i = 0; i < n; ++i) {
        loops.push_back(n + i);
    }
    loops.push_back(n);
    for (uint16_t i = 0; i < n; ++i) {
        const uint16_t j = (i + 1) % n;
        loops.insert(loops.end(), {i, j, static_cast<uint16_t>(n + j), static_cast<uint16_t>(n + i), i});
    }
    loops.push_back(END);
    std::vector<DEVORU> points;
    for (const auto& [x, y] : outline) {
        points.emplace_back(x, y, z0);
    }
    for (const auto& [x, y] : outline) {
        points.emplace_back(x, y, z1);
    }
    return Make(loops, points);
}

// A U of [0, 3]^2 less [1, 2] x [1, 3], from z = 0 to 1: the gap between
// its arms opens upwards in y; not convex.
inline std::unique_ptr<POLYHEDRON> UPrism()
{
    return Prism({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 0, 1);
}

inline std::vector<std::pair<double, double>> RegularPolygon(int n, double radius)
{
    std::vector<std::pair<double, double>> outline;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        outline.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return outline;
}

// Square pyramid: base (+-1, +-1, 0), apex (0, 0, 1).
inline std::unique_ptr<POLYHEDRON> Pyramid()
{
    return Make({0, 3, 2, 1, 0, 0, 1, 4, 0, 1, 2, 4, 1, 2, 3, 4, 2, 3, 0, 4, 3, END},
                {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}});
}

inline bool Near(const DEVORU& a, const DEVORU& b, double tolerance = 1e-12)
{
    return abs(a - b) <= tolerance;
}

}  // namespace polytest
