// Setting the geometry of a 3D inclusion: its point cloud and its convex
// and simplified views, for a bumpy closed body about 10 mm across with
// 1000 triangles (not convex). The "points" counter is the size of the
// cloud built per call.
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "scan/BodySplit.h"
#include "document/Inclusion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// 25 meridians and 20 rings between two poles: 25 + 25 cap triangles and
// 19 x 25 x 2 band triangles. The radius rises and falls about 5 mm.
POLYHEDRON* BumpyBody()
{
    constexpr int kAround = 25;
    constexpr int kRings = 20;
    const double pi = std::acos(-1.0);
    std::vector<DEVORU> vertices;
    vertices.emplace_back(0, 0, 5.0);
    for (int r = 1; r <= kRings; ++r) {
        const double theta = pi * r / (kRings + 1);
        for (int k = 0; k < kAround; ++k) {
            const double phi = 2 * pi * k / kAround;
            const double radius = 5.0 * (1 + 0.2 * std::sin(5 * phi) * std::sin(3 * theta));
            vertices.emplace_back(radius * std::sin(theta) * std::cos(phi), radius * std::sin(theta) * std::sin(phi),
                                  radius * std::cos(theta));
        }
    }
    vertices.emplace_back(0, 0, -5.0);
    const auto at = [](int ring, int k) { return static_cast<uint16_t>(1 + (ring - 1) * kAround + k % kAround); };
    const uint16_t south = static_cast<uint16_t>(vertices.size() - 1);
    std::vector<uint16_t> loops;
    const auto triangle = [&](uint16_t a, uint16_t b, uint16_t c) { loops.insert(loops.end(), {a, b, c, a}); };
    for (int k = 0; k < kAround; ++k) {
        triangle(0, at(1, k), at(1, k + 1));
        for (int r = 1; r < kRings; ++r) {
            triangle(at(r, k), at(r + 1, k), at(r + 1, k + 1));
            triangle(at(r, k), at(r + 1, k + 1), at(r, k + 1));
        }
        triangle(south, at(kRings, k + 1), at(kRings, k));
    }
    loops.push_back(0xFFFF);
    auto* body = new POLYHEDRON(loops.data());
    for (size_t i = 0; i < vertices.size(); ++i)
        body->vertices[i] = vertices[i];
    body->computeSidePlanes();
    return body;
}

void BM_InclusionSetGeometry(benchmark::State& state)
{
    InstallInclusionGeometry();
    std::unique_ptr<POLYHEDRON> body(BumpyBody());
    if (body->sideCount != 1000 || body->volume() <= 0 || body->convexBoneFlags()->allConvex) {
        state.SkipWithError("the body is not the closed non-convex one of 1000 faces");
        return;
    }
    IInclusion* source = MakeNonConvexInclusion();
    AsPolyhedronInclusion(source)->setPolyhedron(body.get());
    INCLUSION_3D inclusion;
    int points = 0;
    for (auto _ : state) {
        inclusion.setGeometry(source->clone());
        points = inclusion.pointCloud()->pointCount();
        benchmark::DoNotOptimize(inclusion.convexView());
    }
    state.counters["points"] = points;
    source->destroy();
}

}  // namespace

BENCHMARK(BM_InclusionSetGeometry)->Unit(benchmark::kMillisecond);
