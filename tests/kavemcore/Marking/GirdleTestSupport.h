#pragma once
// Prisms over a polygon in the x-y plane for the girdle tests: side 0 is
// the top (normal +z), the body runs from z = bottom to z = top.

#include "Geometry/polyhedron/Polyhedron.h"

#include <cmath>
#include <memory>
#include <vector>

namespace girdle_test {

// Loops of a prism over n points (counter-clockwise): top, bottom, then one
// side per edge.
inline std::vector<uint16_t> PrismLoops(int n)
{
    std::vector<uint16_t> loops;
    for (int i = 0; i < n; ++i)
        loops.push_back(uint16_t(i));
    loops.push_back(0);
    loops.push_back(uint16_t(n));
    for (int i = n - 1; i >= 1; --i)
        loops.push_back(uint16_t(n + i));
    loops.push_back(uint16_t(n));
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        for (int v : {i, n + i, n + j, j, i})
            loops.push_back(uint16_t(v));
    }
    loops.push_back(0xFFFF);
    return loops;
}

// Vertices of the prism; with turned, every vertex (x, y, z) becomes
// (-x, y, -z): the prism a half turn about y, its side 0 facing down.
inline void PlacePrismVertices(DEVORU* vertices, const std::vector<DEVORU2>& polygon, double bottom, double top,
                               bool turned = false)
{
    const int n = static_cast<int>(polygon.size());
    for (int i = 0; i < n; ++i) {
        vertices[i] = DEVORU(polygon[i].x, polygon[i].y, top);
        vertices[n + i] = DEVORU(polygon[i].x, polygon[i].y, bottom);
    }
    if (turned)
        for (int i = 0; i < 2 * n; ++i)
            vertices[i] = DEVORU(-vertices[i].x, vertices[i].y, -vertices[i].z);
}

inline std::unique_ptr<POLYHEDRON> Prism(const std::vector<DEVORU2>& polygon, double bottom = -0.5,
                                         double top = 0.5, bool turned = false)
{
    const std::vector<uint16_t> loops = PrismLoops(static_cast<int>(polygon.size()));
    auto p = std::make_unique<POLYHEDRON>(loops.data());
    PlacePrismVertices(p->vertices, polygon, bottom, top, turned);
    p->computeSidePlanes();
    return p;
}

// A regular n-gon of the given radius, counter-clockwise, its first corner
// at the azimuth start (radians).
inline std::vector<DEVORU2> RegularPolygon(int n, double radius, double start = 0)
{
    std::vector<DEVORU2> points;
    for (int i = 0; i < n; ++i) {
        const double a = start + 2 * M_PI * i / n;
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

// The index of out at which expected starts as a cyclic sequence (each
// point within eps), or -1.
inline int CyclicMatch(const std::vector<DEVORU2>& out, const std::vector<DEVORU2>& expected, double eps)
{
    if (out.size() != expected.size())
        return -1;
    const size_t n = out.size();
    for (size_t s = 0; s < n; ++s) {
        bool all = true;
        for (size_t i = 0; i < n && all; ++i) {
            const DEVORU2& a = out[(s + i) % n];
            all = std::fabs(a.x - expected[i].x) <= eps && std::fabs(a.y - expected[i].y) <= eps;
        }
        if (all)
            return static_cast<int>(s);
    }
    return -1;
}

}  // namespace girdle_test
