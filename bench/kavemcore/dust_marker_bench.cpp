// Dust marking of one silhouette contour (height mode, robust check) as
// the contour analysis runs it, closed and open: MarkDust_Closed and
// MarkDust_Open, the time per contour. The contour's two hulls, the one in
// contour order (ContourHull) and the monotone chain (ConvexHullIndexes),
// against qconvex's own compute time on the same points
// (ContourHull_Ours/_Peer, MonotoneChainHull_Ours/_Peer, CPU seconds set
// as manual times).
#include "BenchInputs.h"
#include "Geometry/base/Hulls.h"
#include "scan/defects/ContourHulls.h"
#include "scan/defects/DustMarker.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace dust_marker_bench {

constexpr int POINTS = 3000;

// A regular octagon of radius 2 mm traced counter-clockwise in 3000
// points, with 0.5 um of noise across the outline and six dust bumps 5 to
// 30 um high and 40 to 100 um wide; the same points on every call.
std::vector<DEVORU2> DustyOctagon()
{
    std::mt19937_64 g(20261231);
    std::normal_distribution<double> noise(0.0, 0.0005);
    const double pi = 3.14159265358979323846;
    std::vector<DEVORU2> corners;
    for (int k = 0; k < 8; ++k)
        corners.emplace_back(2 * std::cos(pi / 8 + k * pi / 4), 2 * std::sin(pi / 8 + k * pi / 4));
    const double side = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    const double step = 8 * side / POINTS;
    struct BUMP {
        double at, height, half;
    };
    const BUMP bumps[] = {{0.3, 0.005, 0.02}, {1.9, 0.03, 0.05},  {3.4, 0.012, 0.03},
                          {5.0, 0.02, 0.04},  {7.1, 0.008, 0.025}, {9.6, 0.015, 0.035}};
    std::vector<DEVORU2> points;
    for (int i = 0; i < POINTS; ++i) {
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
