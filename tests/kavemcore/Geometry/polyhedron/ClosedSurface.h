#pragma once
// A check that a polyhedron's side loops close up: every directed loop edge
// meets its partner run the other way exactly once.

#include "Geometry/polyhedron/Polyhedron.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

inline void ExpectClosedLoops(const POLYHEDRON& p, const char* what)
{
    std::multiset<std::pair<int, int>> directed;
    for (int j = 0; j < p.sideCount; ++j) {
        const uint16_t* loop = p.sides[j].loop;
        for (int k = 0; k + 1 < SideLoopLength(loop); ++k)
            directed.insert({loop[k], loop[k + 1]});
    }
    for (const auto& [a, b] : directed)
        EXPECT_EQ(directed.count({b, a}), 1u) << what << ": " << a << "->" << b;
}
