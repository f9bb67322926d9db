// The built-in cuts: a rebuild after each crown angle change (id 43,
// alternating between two angles), the validity test alone, and the part
// of every rebuild that is not the cut's builder (side planes and volume
// of the same polyhedron), so that the builder's share shows; for the
// Heart also its girdle fitting. D = 6, default blocks.
#include "Diamond/BaguetteCut.h"
#include "Diamond/BrilliantCut2.h"
#include "Diamond/ElongatedBrilliants.h"
#include "Diamond/EmeraldCut.h"
#include "Diamond/HeartCut.h"
#include "Diamond/OctagonBrilliants.h"
#include "Diamond/PrinceCut.h"
#include "Diamond/Princess3sCut.h"
#include "Diamond/RadiantCut.h"

#include "GeometryModels/BrilliantGeometry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

template <class Cut>
std::unique_ptr<DIAMOND_PRICE> DefaultModel()
{
    Cut prototype;
    return std::unique_ptr<DIAMOND_PRICE>(prototype.cloneSelf());
}

template <class Cut>
void CutRecalculate(benchmark::State& state)
{
    auto model = DefaultModel<Cut>();
    const double angles[2] = {0.58, 0.62};
    int i = 0;
    for (auto _ : state) {
        model->setValueById(43, &angles[i]);
        i ^= 1;
        model->recalculate();
        benchmark::DoNotOptimize(model->mass());
    }
    state.counters["rebuilds/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

template <class Cut>
void CutIsCorrect(benchmark::State& state)
{
    auto model = DefaultModel<Cut>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(model->isCorrect());
    }
}

template <class Cut>
void CutPlanesAndVolume(benchmark::State& state)
{
    auto model = DefaultModel<Cut>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(model->computeSidePlanes());
        benchmark::DoNotOptimize(model->volume());
    }
}

#define CUT_BENCHMARKS(Cut)                          \
    BENCHMARK_TEMPLATE(CutRecalculate, Cut);         \
    BENCHMARK_TEMPLATE(CutIsCorrect, Cut);           \
    BENCHMARK_TEMPLATE(CutPlanesAndVolume, Cut)

CUT_BENCHMARKS(BRILLIANT_CUT2);
CUT_BENCHMARKS(PEAR_CUT);
CUT_BENCHMARKS(MARQUISE_CUT);
CUT_BENCHMARKS(OVAL_CUT);
CUT_BENCHMARKS(EMERALD_CUT);
CUT_BENCHMARKS(SQUARE_EMERALD_CUT);
CUT_BENCHMARKS(BAGUETTE_CUT);
CUT_BENCHMARKS(SQUARE_BAGET_CUT);
CUT_BENCHMARKS(RADIANT_CUT);
CUT_BENCHMARKS(SQUARE_RADIANT_CUT);
CUT_BENCHMARKS(HAPPY8_CUT);
CUT_BENCHMARKS(FLANDERS_CUT);
CUT_BENCHMARKS(PRINCESS_3S_CUT);
CUT_BENCHMARKS(PRINCE_CUT);
CUT_BENCHMARKS(HEART_CUT);

// The Heart's girdle fitting alone: the pairs inside the runs shared by
// its upper and lower girdle facets, the bulk of its ClampGirdlePair
// calls, on a copy of a built model's vertices.
void HeartGirdleClamps(benchmark::State& state)
{
    auto model = DefaultModel<HEART_CUT>();
    std::vector<DEVORU> built(model->vertices, model->vertices + model->vertexCount);
    std::vector<DEVORU> work = built;
    for (auto _ : state) {
        std::copy(built.begin(), built.end(), work.begin());
        for (int j = 0; j < 14; ++j) {
            const uint16_t* upper = model->sides[18 + j].loop;
            const uint16_t* lower = model->sides[134 + j].loop;
            const int last = SideLoopLength(upper) - 2;
            for (int k = 2; k < last; ++k) {
                const int position = upper[k] - 16;
                ClampGirdlePair(lower[0], lower[1], lower[SideLoopLength(lower) - 2], 116 + position, upper[0],
                                upper[1], upper[last], upper[k], work.data());
            }
        }
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(HeartGirdleClamps);

}  // namespace

BENCHMARK_MAIN();
