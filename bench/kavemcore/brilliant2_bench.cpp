// The registered Brilliant: a rebuild after each crown angle change (id
// 43, alternating between two angles) and the validity test.
#include "Diamond/BrilliantCut2.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<DIAMOND_PRICE> DefaultBrilliant()
{
    BRILLIANT_CUT2 prototype;
    return std::unique_ptr<DIAMOND_PRICE>(prototype.cloneSelf());
}

void RegisteredBrilliantRecalculate(benchmark::State& state)
{
    auto model = DefaultBrilliant();
    const double angles[2] = {0.58, 0.62};
    int i = 0;
    for (auto _ : state) {
        model->setValueById(43, &angles[i]);
        i ^= 1;
        model->recalculate();
        benchmark::DoNotOptimize(model->mass());
    }
}

void RegisteredBrilliantIsCorrect(benchmark::State& state)
{
    auto model = DefaultBrilliant();
    for (auto _ : state) {
        benchmark::DoNotOptimize(model->isCorrect());
    }
}

}  // namespace

BENCHMARK(RegisteredBrilliantRecalculate);
BENCHMARK(RegisteredBrilliantIsCorrect);

BENCHMARK_MAIN();
