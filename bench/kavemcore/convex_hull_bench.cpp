// Convex hull of random points in a ball and on a sphere, 10^3 to 10^6
// points; the "per_point" counter is the time per input point.
#include "BenchInputs.h"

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
void BM_ConvexHullSphere(benchmark::State& state) { hull(state, true); }

}  // namespace

BENCHMARK(BM_ConvexHullBall)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvexHullSphere)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
