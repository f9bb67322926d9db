/*
 * Builds a closed polyhedron inscribed in the unit sphere: first the index loops that fix its
 * sides, then the coordinates those indices refer to, and last the side planes. Ring vertices are
 * numbered row by row from the south, with the two poles after them.
 */
#pragma once
// Bench bodies of known size.

#include "Geometry/polyhedron/Polyhedron.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// A convex sphere of quads between rings and triangles at the poles:
// columns meridians, rows rings; 2 rows columns + columns bones.
inline std::unique_ptr<POLYHEDRON> BodyBenchSphere(int rows, int columns)
{
    std::vector<uint16_t> loops;
    const int south = rows * columns, north = south + 1;
    // The column wraps to close each ring: with 4 columns, at(1, 4) gives 4, the same as at(1, 0).
    auto at = [&](int i, int j) { return static_cast<uint16_t>(i * columns + j % columns); };
    for (int j = 0; j < columns; ++j)
        loops.insert(loops.end(), {static_cast<uint16_t>(south), at(0, j + 1), at(0, j), static_cast<uint16_t>(south)});
    // Turns counter-clockwise seen from outside, like the pole triangles, so neighbours run along
    // a shared bone in opposite directions.
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < columns; ++j)
            loops.insert(loops.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), at(i, j)});
    for (int j = 0; j < columns; ++j)
        loops.insert(loops.end(),
                     {at(rows - 1, j), at(rows - 1, j + 1), static_cast<uint16_t>(north), at(rows - 1, j)});
    loops.push_back(0xFFFF);
    auto p = std::make_unique<POLYHEDRON>(loops.data());
    const double pi = std::acos(-1.0);
    for (int i = 0; i < rows; ++i) {
        // The rings stop short of the poles: 3 rows lie at -45, 0 and 45 degrees.
        const double theta = -pi / 2 + pi * (i + 1) / (rows + 1);
        for (int j = 0; j < columns; ++j) {
            const double phi = 2 * pi * j / columns;
            p->vertices[at(i, j)] =
                DEVORU(std::cos(theta) * std::cos(phi), std::cos(theta) * std::sin(phi), std::sin(theta));
        }
    }
    p->vertices[south] = DEVORU(0, 0, -1);
    p->vertices[north] = DEVORU(0, 0, 1);
    p->computeSidePlanes();
    return p;
}
