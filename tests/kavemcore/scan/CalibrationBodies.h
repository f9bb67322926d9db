#pragma once
// The holder calibration bodies of the tests: an octagonal pyramid (sides
// 0..7 its slanted facets, side 8 the bottom) over a base with either a
// square bottom and corner bevels (four bottom corners) or a plain
// octagonal frustum (none).

#include "Geometry/polyhedron/Polyhedron.h"

#include <memory>
#include <vector>

namespace calibration_bodies {

// Ring vertex k (1..8, cyclic).
inline uint16_t Ring(int k) { return static_cast<uint16_t>(1 + (k - 1 + 8) % 8); }

// Sides 0..7: the slanted pyramid facets; side 8: the bottom; then the
// facets between the ring and the bottom.
inline std::unique_ptr<POLYHEDRON> CalibrationBody(bool squareBottom)
{
    const DEVORU ring[8] = {{2, -1, 1}, {2, 1, 1},   {1, 2, 1},   {-1, 2, 1},
                            {-2, 1, 1}, {-2, -1, 1}, {-1, -2, 1}, {1, -2, 1}};
    std::vector<DEVORU> points{{0, 0, 2.5}};
    points.insert(points.end(), ring, ring + 8);
    std::vector<uint16_t> loops;
    for (int k = 1; k <= 8; ++k)
        loops.insert(loops.end(), {0, Ring(k), Ring(k + 1), 0});
    if (squareBottom) {
        points.insert(points.end(), {{1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}});
        loops.insert(loops.end(), {9, 12, 11, 10, 9});
        // Bottom corner under the start of odd ring edge k and under the
        // shared end of even ring edge k.
        const auto corner = [](int k) { return static_cast<uint16_t>(9 + ((k - 1) / 2) % 4); };
        for (int k = 1; k <= 8; ++k) {
            if (k % 2)
                loops.insert(loops.end(), {Ring(k + 1), Ring(k), corner(k), corner(k + 2), Ring(k + 1)});
            else
                loops.insert(loops.end(), {Ring(k + 1), Ring(k), corner(k + 1), Ring(k + 1)});
        }
    } else {
        for (const DEVORU& r : ring)
            points.push_back({r.x / 2, r.y / 2, 0});
        const auto low = [](int k) { return static_cast<uint16_t>(8 + Ring(k)); };
        loops.insert(loops.end(), {low(1), low(8), low(7), low(6), low(5), low(4), low(3), low(2), low(1)});
        for (int k = 1; k <= 8; ++k)
            loops.insert(loops.end(), {Ring(k + 1), Ring(k), low(k), low(k + 1), Ring(k + 1)});
    }
    loops.push_back(0xFFFF);
    auto polyhedron = std::make_unique<POLYHEDRON>(loops.data());
    for (size_t i = 0; i < points.size(); ++i)
        polyhedron->vertices[i] = points[i];
    polyhedron->computeSidePlanes();
    return polyhedron;
}

}  // namespace calibration_bodies
