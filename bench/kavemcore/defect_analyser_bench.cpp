// The defect analyser, one thread: dust masking of one silhouette contour
// (DefectMarkDust, the time per contour) and the analysis of a series of
// 400 such contours with a cavity on five neighbouring views
// (DefectAnalyseSeries, the time per series; the views' dust heights are
// restored before each run, inside the time).
#include "DustyOctagon.h"
#include "Geometry/base/GrowableArray.h"
#include "scan/ReconSets.h"
#include "scan/defects/DefectAnalyser.h"
#include "scan/defects/DustMarker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace defect_analyser_bench {

constexpr int VIEWS = 400;
// The middle of the five views with a cavity, 198 to 202 here. The cavity does not wrap round the
// series, so this must stay between 2 and VIEWS - 3 for all five depths to be used.
constexpr int CAVITY_VIEW = 200;

void DefectMarkDust(benchmark::State& state)
{
    const std::vector<DEVORU2> points = bench::DustyOctagon();
    // One value per point: markDust gets a single count for both arrays, so this buffer has to be
    // as long as the contour.
    std::vector<double> values(points.size());
    GROWABLE_ARRAY<MARKED_RANGE> ranges;
    DEFECT_ANALYSER analyser;
    for (auto _ : state) {
        analyser.markDust(points.data(), values.data(), static_cast<int>(points.size()), ranges, false);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["ranges"] = ranges.count;
}

void DefectAnalyseSeries(benchmark::State& state)
{
    RECON_SET series(VIEWS, PLANE{});
    const double depths[] = {0.01, 0.015, 0.02, 0.015, 0.01};
    for (int i = 0; i < VIEWS; ++i) {
        // Index into depths, in range for five views only: view 198 gives 0, view 200 gives 2 and
        // so the deepest 0.02, while view 197 gives -1 and gets depth 0.
        const int near = i - CAVITY_VIEW + 2;
        const std::vector<DEVORU2> points = bench::DustyOctagon(near >= 0 && near < 5 ? depths[near] : 0.0);
        RECON_CONTOUR& view = series.contours.data[i];
        view.points.resize(static_cast<int>(points.size()));
        view.weights.resize(static_cast<int>(points.size()));
        std::copy(points.begin(), points.end(), view.points.data);
        view.size = view.points.count;
        // A full turn in equal steps that ends one step short of the start: view 100 stands at a
        // quarter turn.
        view.angle = i * 2 * 3.14159265358979323846 / VIEWS;
    }
    DUST_MARKER(ANALYSIS_DUST_HEIGHT, ANALYSIS_DUST_PASSES).markSeries(series, false);
    // Copied after the marker has run and before the first timed run, so this is the state each
    // iteration starts from.
    std::vector<std::vector<double>> heights(VIEWS);
    for (int i = 0; i < VIEWS; ++i)
        heights[static_cast<size_t>(i)].assign(series.contours.data[i].weights.data,
                                               series.contours.data[i].weights.data +
                                                   series.contours.data[i].weights.count);
    GROWABLE_ARRAY<MARKED_RANGE> cavities, untrusted;
    DEFECT_ANALYSER analyser;
    int groups = 0;
    for (auto _ : state) {
        for (int i = 0; i < VIEWS; ++i)
            std::copy(heights[static_cast<size_t>(i)].begin(), heights[static_cast<size_t>(i)].end(),
                      series.contours.data[i].weights.data);
        groups = analyser.analyseSeries(series, cavities, untrusted);
        benchmark::DoNotOptimize(groups);
    }
    int classified = 0;
    // Runs after the timing, on the groups the analyser still holds; a group of kind 0 is left out
    // of the count.
    for (const class DEFECT_GROUP& g : analyser.groups)
        classified += g.kind != 0;
    state.counters["groups"] = groups;
    state.counters["classified"] = classified;
    state.counters["untrusted_ranges"] = untrusted.count;
}

BENCHMARK(DefectMarkDust)->Unit(benchmark::kMillisecond);
BENCHMARK(DefectAnalyseSeries)->Unit(benchmark::kMillisecond);

}  // namespace defect_analyser_bench
