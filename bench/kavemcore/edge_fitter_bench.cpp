// The edge fitter (scale 1, tolerance 0.005, length factor 100) and the
// growing split on octagonal silhouettes of 1000, 3000 and 10,000 points
// (EdgeFit/n, SplitByGrowing/n), and the exhaustive corner search between
// two 500-point segments (FindCornerExhaustive); time per contour, and per
// point as the per_point counter. One thread.
#include "scan/defects/ContourSplitter.h"
#include "scan/defects/EdgeFitter.h"
#include "scan/defects/SegmentChain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace edge_fitter_bench {

// A regular octagon of radius 2 mm in n points with 0.5 um of noise across
// the outline; the same points on every call.
std::vector<DEVORU2> Octagon(int n)
{
    std::mt19937_64 g(20261231);
    std::normal_distribution<double> noise(0.0, 0.0005);
    const double pi = 3.14159265358979323846;
    std::vector<DEVORU2> points;
    for (int i = 0; i < n; ++i) {
        const double s = 8.0 * i / n;
        const int k = static_cast<int>(s);
        const double t = s - k, a0 = pi / 8 + k * pi / 4, a1 = a0 + pi / 4;
        const DEVORU2 a(2 * std::cos(a0), 2 * std::sin(a0)), b(2 * std::cos(a1), 2 * std::sin(a1));
        const DEVORU2 out(b.y - a.y, a.x - b.x);
        points.push_back(a + t * (b - a) + (noise(g) / abs(out)) * out);
    }
    return points;
}

void PerPoint(benchmark::State& state, int n)
{
    state.counters["per_point"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EdgeFit(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<DEVORU2> points = Octagon(n);
    std::vector<DEVORU2> vertices;
    std::vector<uint8_t> kinds;
    for (auto _ : state) {
        EDGE_FITTER().fit(points.data(), n, vertices, kinds, 1.0, 0.005, 100.0);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices.size());
    PerPoint(state, n);
}

void SplitByGrowing(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<DEVORU2> points = Octagon(n);
    std::vector<int> breaks;
    CONTOUR_SEGMENTER splitter;
    for (auto _ : state) {
        splitter.splitByGrowing(n, points.data(), 0.005 * 0.005, breaks);
        benchmark::DoNotOptimize(breaks.data());
    }
    state.counters["pieces"] = static_cast<double>(breaks.size());
    PerPoint(state, n);
}

void FindCornerExhaustive(benchmark::State& state)
{
    // Two sides of the octagon, 500 points each, meeting at a corner.
    const std::vector<DEVORU2> all = Octagon(8 * 500);
    std::vector<DEVORU2> points(all.begin(), all.begin() + 1000);
    SEGMENT_CHAIN chain;
    chain.pushBack(LINE2(points[0], points[499]), 499, 0);
    chain.pushBack(LINE2(points[500], points[999]), 999, 0);
    DEVORU2 a, b;
    int ia = 0, ib = 0;
    for (auto _ : state) {
        chain.findCorner(chain.begin(), chain.begin() + 1, points.data(), a, ia, b, ib, true);
        benchmark::DoNotOptimize(ia);
    }
    PerPoint(state, 1000);
}

BENCHMARK(EdgeFit)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitByGrowing)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindCornerExhaustive)->Unit(benchmark::kMillisecond);

}  // namespace edge_fitter_bench
