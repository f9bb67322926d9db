// Convex hull of random points in a ball and on a sphere, 10^3 to 10^6
// points; the "per_point" counter is the time per input point.
#include "Geometry/numeric/hull/ConvexHull.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

double unit(std::mt19937_64& g) { return static_cast<double>(g() >> 11) * 0x1.0p-53; }

std::vector<DEVORU> cloud(size_t n, bool sphere)
{
    std::mt19937_64 g(12345);
    std::vector<DEVORU> points;
    points.reserve(n);
    while (points.size() < n) {
        const DEVORU p(2 * unit(g) - 1, 2 * unit(g) - 1, 2 * unit(g) - 1);
        const double r2 = p | p;
        if (r2 > 1 || r2 < 1e-6)
            continue;
        points.push_back(sphere ? p / std::sqrt(r2) : p);
    }
    return points;
}

void hull(benchmark::State& state, bool sphere)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    const std::vector<DEVORU> points = cloud(n, sphere);
    std::vector<unsigned> order(n);
    HULL_TRIANGLE_ARRAY triangles(static_cast<int>(2 * n - 4));
    uint32_t vertices = 0, count = 0;
    for (auto _ : state) {
        const bool ok = BuildConvexHull(points.data(), n, vertices, UINT_ARRAY_REF(order.data(), static_cast<int>(n)),
                                        count, triangles);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["vertices"] = vertices;
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_ConvexHullBall(benchmark::State& state) { hull(state, false); }
void BM_ConvexHullSphere(benchmark::State& state) { hull(state, true); }

}  // namespace

BENCHMARK(BM_ConvexHullBall)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvexHullSphere)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
