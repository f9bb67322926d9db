#pragma once
// The silhouette the contour benchmarks mark dust on: a regular octagon of
// radius 2 mm traced counter-clockwise in 3000 points, with 0.5 um of
// noise across the outline and six dust bumps 5 to 30 um high and 40 to
// 100 um wide; the same points on every call. A cavity notch of the given
// depth, 100 um wide, can be cut into the middle of its fifth side.

#include "devoru/Devoru.h"

#include <cmath>
#include <random>
#include <vector>

namespace bench {

constexpr int DUSTY_OCTAGON_POINTS = 3000;

inline std::vector<DEVORU2> DustyOctagon(double cavityDepth = 0.0)
{
    std::mt19937_64 g(20261231);
    std::normal_distribution<double> noise(0.0, 0.0005);
    const double pi = 3.14159265358979323846;
    std::vector<DEVORU2> corners;
    for (int k = 0; k < 8; ++k)
        corners.emplace_back(2 * std::cos(pi / 8 + k * pi / 4), 2 * std::sin(pi / 8 + k * pi / 4));
    const double side = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    const double step = 8 * side / DUSTY_OCTAGON_POINTS;
    struct BUMP {
        double at, height, half;
    };
    const BUMP bumps[] = {{0.3, 0.005, 0.02},
                          {1.9, 0.03, 0.05},
                          {3.4, 0.012, 0.03},
                          {5.0, 0.02, 0.04},
                          {7.1, 0.008, 0.025},
                          {9.6, 0.015, 0.035},
                          {4.5 * side, -cavityDepth, 0.05}};
    std::vector<DEVORU2> points;
    for (int i = 0; i < DUSTY_OCTAGON_POINTS; ++i) {
        const double s = i * step;
        const int k = static_cast<int>(s / side) % 8;
        const double t = s / side - std::floor(s / side);
        const DEVORU2 &a = corners[static_cast<size_t>(k)], &b = corners[static_cast<size_t>((k + 1) % 8)];
        const DEVORU2 outward(b.y - a.y, a.x - b.x);  // right of a -> b: out of a counter-clockwise ring
        double lift = noise(g);
        for (const BUMP& bump : bumps) {
            const double d = std::fabs(s - bump.at);
            if (d < bump.half)
                lift += bump.height * (1 - d / bump.half);
        }
        points.emplace_back(a.x + t * (b.x - a.x) + lift * outward.x / side,
                            a.y + t * (b.y - a.y) + lift * outward.y / side);
    }
    return points;
}

}  // namespace bench
