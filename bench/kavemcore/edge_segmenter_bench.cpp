// The edge segmenter's index ranges (split tolerance 5e-6) and the spike
// filter (0.1, 0.07, 0.05, 0.03, 0.04, 2.0) on octagonal silhouettes of
// 1000, 3000 and 10,000 points with noise and dust bumps (SegmentRanges/n,
// SpikeFilter/n); time per contour, and per point as the per_point counter.
// One thread.
#include "Geometry/base/GrowableArray.h"
#include "scan/ReconSets.h"
#include "scan/defects/EdgeSegmenter.h"
#include "scan/defects/SpikeFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace edge_fitter_bench {
std::vector<DEVORU2> Octagon(int n);
void PerPoint(benchmark::State& state, int n);
}  // namespace edge_fitter_bench

namespace edge_segmenter_bench {

using edge_fitter_bench::PerPoint;

// The edge fitter's noisy octagon of radius 2 mm with six bumps 20 um high
// pushed out from the centre; the same points on every call.
std::vector<DEVORU2> DustyOctagon(int n)
{
    std::vector<DEVORU2> points = edge_fitter_bench::Octagon(n);
    for (int bump = 0; bump < 6; ++bump) {
        const int centre = static_cast<int>((bump + 0.5) / 6.0 * n);
        for (int d = -9; d <= 9; ++d) {
            const int i = centre + d;
            if (i < 0 || i >= n)
                continue;
            DEVORU2& p = points[static_cast<size_t>(i)];
            p = p * (1 + 0.01 * (1 - std::abs(d) / 10.0));  // 20 um at radius 2
        }
    }
    return points;
}

void SegmentRanges(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<DEVORU2> points = DustyOctagon(n);
    const std::vector<double> values(static_cast<size_t>(n), 1.0);
    GROWABLE_ARRAY<POINT_STRETCH> ranges;
    for (auto _ : state) {
        EDGE_SEGMENTER segmenter;
        segmenter.segmentRanges(points.data(), values.data(), n, ranges, 5e-6);
        benchmark::DoNotOptimize(ranges.data);
    }
    state.counters["ranges"] = static_cast<double>(ranges.count);
    PerPoint(state, n);
}

void SpikeFilter(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<DEVORU2> points = DustyOctagon(n);
    std::vector<double> values(static_cast<size_t>(n));
    for (auto _ : state) {
        SPIKE_FILTER filter(0.1, 0.07, 0.05, 0.03, 0.04, 2.0);
        filter.filter(points.data(), values.data(), n);
        benchmark::DoNotOptimize(values.data());
    }
    PerPoint(state, n);
}

BENCHMARK(SegmentRanges)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(SpikeFilter)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace edge_segmenter_bench
