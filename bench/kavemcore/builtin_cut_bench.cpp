// The built-in cuts: a rebuild after each crown angle change (id 43,
// alternating between two angles), the validity test alone, and the part
// of every rebuild that is not the cut's builder (side planes and volume
// of the same polyhedron), so that the builder's share shows. D = 6,
// default blocks.
#include "Diamond/BaguetteCut.h"
#include "Diamond/BrilliantCut2.h"
#include "Diamond/ElongatedBrilliants.h"
#include "Diamond/EmeraldCut.h"
#include "Diamond/OctagonBrilliants.h"
#include "Diamond/PrinceCut.h"
#include "Diamond/Princess3sCut.h"
#include "Diamond/RadiantCut.h"

#include <benchmark/benchmark.h>

#include <memory>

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

}  // namespace

BENCHMARK_MAIN();
