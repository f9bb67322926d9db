// Stones and rays for the renderer's tests and benchmarks, made by our own
// code.
#pragma once

#include "gemrender/FacetOptics.h"
#include "gemrender/Polyhedron.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace stones {

using gemrender::POLYHEDRON;

// A convex body from vertices and loops (without the closing index),
// each loop turned to face away from the origin; planes and bones made.
inline POLYHEDRON convexBody(const std::vector<DEVORU>& vertices, const std::vector<std::vector<uint16_t>>& loops)
{
    POLYHEDRON p(int(vertices.size()), int(vertices.size() + loops.size()), int(loops.size()));
    p.vertices = vertices;
    for (size_t j = 0; j < loops.size(); ++j) {
        std::vector<uint16_t> loop = loops[j];
        const PLANE q = gemrender::ComputeSidePlane(vertices, loop.data(), int(loop.size()));
        if (q.d > 0)
            loop.assign(loops[j].rbegin(), loops[j].rend());
        loop.push_back(loop[0]);
        p.sides[j].loop = loop;
    }
    p.computeSidePlanes();
    p.makeBones();
    return p;
}

// The axis-aligned cube from -a to a; side 0 is the top.
inline POLYHEDRON cube(double a = 1)
{
    std::vector<DEVORU> v;
    for (int i = 0; i < 8; ++i)
        v.emplace_back(i & 1 ? a : -a, i & 2 ? a : -a, i & 4 ? a : -a);
    return convexBody(v, {{4, 5, 7, 6}, {0, 1, 3, 2}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}});
}

// A small round stone of n-fold symmetry: the table (side 0) at the top,
// n crown quads, n pavilion triangles meeting at the culet.
inline POLYHEDRON roundStone(int n = 8)
{
    std::vector<DEVORU> v;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        v.emplace_back(0.55 * std::cos(t), 0.55 * std::sin(t), 0.35);
    }
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * (i + 0.5) / n;
        v.emplace_back(std::cos(t), std::sin(t), 0);
    }
    v.emplace_back(0, 0, -0.9);
    std::vector<std::vector<uint16_t>> loops;
    std::vector<uint16_t> table;
    for (int i = 0; i < n; ++i)
        table.push_back(uint16_t(i));
    loops.push_back(table);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        loops.push_back({uint16_t(i), uint16_t(j), uint16_t(n + i)});
        loops.push_back({uint16_t(j), uint16_t(n + j), uint16_t(n + i)});
    }
    for (int i = 0; i < n; ++i)
        loops.push_back({uint16_t(n + i), uint16_t(n + (i + 1) % n), uint16_t(2 * n)});
    return convexBody(v, loops);
}

// The facet a ray from far outside enters a convex body through: the last
// plane it crosses going in. -1 when it misses.
inline int entryFacet(const double* const* facets, const DEVORU& P, const DEVORU& d, DEVORU& hit)
{
    double tIn = -1e300, tOut = 1e300;
    int facet = -1;
    for (int i = 0; facets[i]; ++i) {
        const DEVORU N(facets[i][0], facets[i][1], facets[i][2]);
        const double c = N | d, value = (N | P) + facets[i][3];
        if (c == 0) {
            if (value > 0)
                return -1;
            continue;
        }
        const double t = -value / c;
        if (c < 0 && t > tIn) {
            tIn = t;
            facet = i;
        } else if (c > 0 && t < tOut) {
            tOut = t;
        }
    }
    if (facet < 0 || tIn > tOut)
        return -1;
    hit = P + tIn * d;
    return facet;
}

// Rays from above at a tilt over a square grid.
struct EyeRay {
    DEVORU point, direction;
    int facet;
};

inline std::vector<EyeRay> eyeRays(const double* const* facets, int perSide)
{
    std::vector<EyeRay> rays;
    const DEVORU d = DEVORU(0.05, -0.1, -1) / std::sqrt(0.0125 + 1);
    for (int i = 0; i < perSide; ++i)
        for (int j = 0; j < perSide; ++j) {
            const DEVORU P(-1.1 + 2.2 * (i + 0.5) / perSide, -1.1 + 2.2 * (j + 0.5) / perSide, 5);
            DEVORU hit;
            const int f = entryFacet(facets, P, d, hit);
            if (f >= 0)
                rays.push_back({hit, d, f});
        }
    return rays;
}

}  // namespace stones
