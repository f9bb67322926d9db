// Dust marking of one silhouette contour (height mode, robust check) as
// the contour analysis runs it, closed and open: MarkDust_Closed and
// MarkDust_Open, the time per contour. The contour's two hulls, the one in
// contour order (ContourHull) and the monotone chain (ConvexHullIndexes),
// against qconvex's own compute time on the same points
// (ContourHull_Ours/_Peer, MonotoneChainHull_Ours/_Peer, CPU seconds set
// as manual times).
#include "BenchInputs.h"
#include "DustyOctagon.h"
#include "Geometry/base/Hulls.h"
#include "scan/defects/ContourHulls.h"
#include "scan/defects/DustMarker.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace dust_marker_bench {

using bench::DustyOctagon;
constexpr int POINTS = bench::DUSTY_OCTAGON_POINTS;

void MarkDust(benchmark::State& state, bool open)
{
    const std::vector<DEVORU2> points = DustyOctagon();
    std::vector<double> heights(points.size());
    const DUST_MARKER marker(ANALYSIS_DUST_HEIGHT, ANALYSIS_DUST_PASSES);
    for (auto _ : state) {
        marker.mark(points.data(), heights.data(), POINTS, true, open);
        benchmark::DoNotOptimize(heights.data());
    }
    int dusty = 0;
    for (double h : heights)
        dusty += h != 0.0;
    state.counters["marked"] = dusty;
}

void MarkDust_Closed(benchmark::State& state) { MarkDust(state, false); }
void MarkDust_Open(benchmark::State& state) { MarkDust(state, true); }

void ContourHull_Ours(benchmark::State& state)
{
    const std::vector<DEVORU2> points = DustyOctagon();
    HULL_LIST hull;
    for (auto _ : state) {
        const double start = bench::ThreadSeconds();
        benchmark::DoNotOptimize(ContourHull(points.data(), POINTS, hull));
        state.SetIterationTime(bench::ThreadSeconds() - start);
    }
    state.counters["vertices"] = static_cast<double>(hull.size());
}

void MonotoneChainHull_Ours(benchmark::State& state)
{
    const std::vector<DEVORU2> points = DustyOctagon();
    INDEX_BUFFER hull;
    for (auto _ : state) {
        const double start = bench::ThreadSeconds();
        ConvexHullIndexes(points.data(), POINTS, hull);
        benchmark::DoNotOptimize(hull.count);
        state.SetIterationTime(bench::ThreadSeconds() - start);
    }
    state.counters["vertices"] = hull.count;
}

void ContourHull_Peer(benchmark::State& state) { bench::TimeQconvex2D(state, DustyOctagon()); }
void MonotoneChainHull_Peer(benchmark::State& state) { bench::TimeQconvex2D(state, DustyOctagon()); }

BENCHMARK(MarkDust_Closed)->Unit(benchmark::kMillisecond);
BENCHMARK(MarkDust_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(ContourHull_Ours)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(ContourHull_Peer)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(MonotoneChainHull_Ours)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(MonotoneChainHull_Peer)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace dust_marker_bench
