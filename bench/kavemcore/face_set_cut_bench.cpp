// Plane cuts of ellipsoid face sets of about 10^3 and 10^5 faces by 100
// fixed random planes through the body, with one reused workspace and one
// reused result. Counters: time per cut, heap allocations per cut and per
// source face. The global allocator is counted (one thread).
#include "Geometry/numeric/space/FaceSetCut.h"

#include "CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {

std::vector<PLANE> Planes()
{
    std::mt19937_64 g(2024);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<PLANE> planes;
    for (int i = 0; i < 100; ++i) {
        const DEVORU n(u(g), u(g), u(g));
        const DEVORU through(0.6 * u(g), 0.5 * u(g), 0.4 * u(g));
        planes.push_back(PLANE(n, -(n | through)));
    }
    return planes;
}

void BM_CutFaceSetByPlane(benchmark::State& state)
{
    FACE_SET ellipsoid, result;
    // n directions give a hull of about 2n triangles.
    ellipsoid.makeEllipsoid(static_cast<int>(state.range(0) / 2), 1, 0.8, 0.6);
    const std::vector<PLANE> planes = Planes();
    CUT_WORKSPACE workspace;
    for (const PLANE& p : planes)  // warm-up: the pools and buffers grow
        CutFaceSetByPlane(ellipsoid, p, result, workspace, 1);
    long cuts = 0;
    const long before = benchAllocations.load();
    for (auto _ : state) {
        for (const PLANE& p : planes) {
            if (!CutFaceSetByPlane(ellipsoid, p, result, workspace, 1))
                state.SkipWithError("cut failed");
            ++cuts;
        }
        benchmark::DoNotOptimize(result.faces.data);
    }
    const double perCut = static_cast<double>(benchAllocations.load() - before) / static_cast<double>(cuts);
    state.counters["faces"] = ellipsoid.faces.count;
    state.counters["allocs_per_cut"] = perCut;
    state.counters["allocs_per_face"] = perCut / ellipsoid.faces.count;
    state.counters["per_cut"] = benchmark::Counter(static_cast<double>(cuts), benchmark::Counter::kIsRate |
                                                                                 benchmark::Counter::kInvert);
}

BENCHMARK(BM_CutFaceSetByPlane)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
