#pragma once
// Scan-like test bodies: a box whose top is a low roof of four triangles,
// and a cube whose faces are grids of small triangles, optionally jittered.

#include "Geometry/polyhedron/Polyhedron.h"

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

namespace scanbodies {

// Points numbered once each: a point within 1 / scale of one already
// numbered (on the rounding grid) takes its number.
class PointIndex {
public:
    explicit PointIndex(double scale) : scale_(scale) {}
    uint16_t operator()(const DEVORU& p)
    {
        const auto key = std::make_tuple(std::llround(p.x * scale_), std::llround(p.y * scale_), std::llround(p.z * scale_));
        auto found = index_.find(key);
        if (found != index_.end())
            return found->second;
        const auto i = static_cast<uint16_t>(points.size());
        points.push_back(p);
        index_.emplace(key, i);
        return i;
    }
    std::vector<DEVORU> points;

private:
    double scale_;
    std::map<std::tuple<long long, long long, long long>, uint16_t> index_;
};

inline std::unique_ptr<POLYHEDRON> FromLoops(const std::vector<uint16_t>& loops, const std::vector<DEVORU>& points)
{
    auto p = std::make_unique<POLYHEDRON>(loops.data());
    for (size_t i = 0; i < points.size() && i < p->vertexCount; ++i)
        p->vertices[i] = points[i];
    p->computeSidePlanes();
    return p;
}

// The box [-1, 1]^3 whose top is four triangles meeting at (0, 0, 1 + rise):
// bottom, four roof triangles, four walls.
inline std::unique_ptr<POLYHEDRON> RoofBox(double rise)
{
    const std::vector<uint16_t> loops = {0, 3, 2, 1, 0, 4, 5, 8, 4, 5, 6, 8, 5, 6, 7, 8, 6, 7, 4, 8, 7,
                                         0, 1, 5, 4, 0, 2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 0xFFFF};
    return FromLoops(loops, {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1},
                             {1, 1, 1}, {-1, 1, 1}, {0, 0, 1 + rise}});
}

// The cube of the given side about the origin, divided into nx, ny and nz
// cells along the axes, each face cell split into two triangles; every
// vertex moved along its direction from the centre by up to jitter (a
// fixed seed).
inline std::unique_ptr<POLYHEDRON> GridCube(double side, int nx, int ny, int nz, double jitter = 0,
                                            unsigned seed = 7)
{
    const int counts[3] = {nx, ny, nz};
    PointIndex vertex(1e6);
    std::vector<uint16_t> loops;
    const double h = side / 2;
    for (int k = 0; k < 3; ++k)
        for (int s = -1; s <= 1; s += 2) {
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            const int nu = counts[i], nv = counts[j];
            auto at = [&](int a, int b) {
                double c[3];
                c[k] = s * h;
                c[i] = -h + side * a / nu;
                c[j] = -h + side * b / nv;
                return vertex(DEVORU(c[0], c[1], c[2]));
            };
            for (int a = 0; a < nu; ++a)
                for (int b = 0; b < nv; ++b) {
                    uint16_t q[4] = {at(a, b), at(a + 1, b), at(a + 1, b + 1), at(a, b + 1)};
                    if (s < 0)
                        std::swap(q[1], q[3]);
                    loops.insert(loops.end(), {q[0], q[1], q[2], q[0], q[0], q[2], q[3], q[0]});
                }
        }
    loops.push_back(0xFFFF);
    if (jitter > 0) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> offset(-jitter, jitter);
        for (DEVORU& p : vertex.points) {
            const double length = std::sqrt(p | p);
            p = p + (offset(random) / length) * p;
        }
    }
    return FromLoops(loops, vertex.points);
}

}  // namespace scanbodies
