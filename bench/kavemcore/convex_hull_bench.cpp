// Convex hull of random points in a ball and on a sphere, 10^3 to 10^6
// points; the "per_point" counter is the time per input point. The faces
// rows time the face-set front-end, which allocates only what the hull
// needs, beside the build into a caller's array of 2n - 4 triangles.
#include "BenchInputs.h"
#include "Geometry/numeric/hull/HullFaces.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void hull(benchmark::State& state, bool sphere)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    state.counters["vertices"] = bench::TimeHull(state, bench::Cloud(n, sphere));
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_ConvexHullBall(benchmark::State& state) { hull(state, false); }

void BM_ConvexHullFacesBall(benchmark::State& state)
{
    const std::vector<DEVORU> points = bench::Cloud(static_cast<size_t>(state.range(0)), false);
    for (auto _ : state) {
        FACE_SET faces;
        ConvexHullFaces(points.data(), static_cast<int>(points.size()), faces);
        benchmark::DoNotOptimize(faces.faces.count);
    }
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(points.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
void BM_ConvexHullSphere(benchmark::State& state) { hull(state, true); }

}  // namespace

BENCHMARK(BM_ConvexHullBall)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvexHullFacesBall)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvexHullSphere)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
