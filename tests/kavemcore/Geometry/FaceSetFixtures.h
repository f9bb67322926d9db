#pragma once
// Small face sets written by hand for the cut and section tests.

#include "Geometry/base/Face.h"

#include <vector>

namespace face_set_fixtures {

// A linked face set of the given points and rings (planes from the rings).
inline void Build(FACE_SET& set, const std::vector<DEVORU>& points, const std::vector<std::vector<int>>& rings)
{
    set.points.resize(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        set.points.data[i] = points[i];
    set.faces.resize(static_cast<int>(rings.size()));
    for (size_t f = 0; f < rings.size(); ++f) {
        FACE& face = set.faces.data[f];
        face.setCount(static_cast<int>(rings[f].size()));
        for (size_t j = 0; j < rings[f].size(); ++j)
            face.ring()[j] = rings[f][j];
        face.key = static_cast<int>(f);
    }
    set.linkNeighbours();
    set.computePlanes();
}

// The cube [0, 1]^3.
inline void UnitCube(FACE_SET& set)
{
    set.makeBox(0.5, 0.5, 0.5);
    for (int i = 0; i < set.points.count; ++i)
        set.points.data[i] = set.points.data[i] + DEVORU(0.5, 0.5, 0.5);
    set.computePlanes();
}

// Square pyramid: base corners (+-1, +-1, 0), apex (0, 0, 1). The base is
// face 0; the sides follow in sideOrder, side s standing on base corners s
// and s + 1.
inline void Pyramid(FACE_SET& set, const std::vector<int>& sideOrder = {0, 1, 2, 3})
{
    const std::vector<DEVORU> points = {DEVORU(1, 1, 0), DEVORU(-1, 1, 0), DEVORU(-1, -1, 0), DEVORU(1, -1, 0),
                                        DEVORU(0, 0, 1)};
    std::vector<std::vector<int>> rings = {{0, 3, 2, 1}};
    for (int s : sideOrder)
        rings.push_back({s, (s + 1) % 4, 4});
    Build(set, points, rings);
}

// The box [0, 3] x [0, 3] x [0, 2] with the square tunnel [1, 2] x [1, 2]
// along z; top and bottom are four trapezoids each.
inline void TunnelBox(FACE_SET& set)
{
    std::vector<DEVORU> points;
    const double outer[4][2] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
    const double inner[4][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    for (double z : {0.0, 2.0}) {
        for (const auto& c : outer)
            points.push_back(DEVORU(c[0], c[1], z));
        for (const auto& c : inner)
            points.push_back(DEVORU(c[0], c[1], z));
    }
    auto ob = [](int i) { return i % 4; };
    auto ib = [](int i) { return 4 + i % 4; };
    auto ot = [](int i) { return 8 + i % 4; };
    auto it = [](int i) { return 12 + i % 4; };
    std::vector<std::vector<int>> rings;
    for (int i = 0; i < 4; ++i) {
        rings.push_back({ob(i), ob(i + 1), ot(i + 1), ot(i)});
        rings.push_back({ib(i + 1), ib(i), it(i), it(i + 1)});
        rings.push_back({ot(i), ot(i + 1), it(i + 1), it(i)});
        rings.push_back({ob(i), ib(i), ib(i + 1), ob(i + 1)});
    }
    Build(set, points, rings);
}

} // namespace face_set_fixtures
