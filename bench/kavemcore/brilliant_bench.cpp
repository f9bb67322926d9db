// The four operations of the call statistics on the default brilliant, on
// one thread: building the vertices, the whole recalculation and the two
// clones.
#include "GeometryModels/BrilliantCut.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A default brilliant with its topology and geometry.
std::unique_ptr<DIAMOND_PRICE> DefaultBrilliant()
{
    BRILLIANT_CUT prototype;
    return std::unique_ptr<DIAMOND_PRICE>(prototype.cloneSelf());
}

void BrilliantInitVertex(benchmark::State& state)
{
    auto model = DefaultBrilliant();
    for (auto _ : state) {
        benchmark::DoNotOptimize(model->initVertex());
        benchmark::ClobberMemory();
    }
}

void BrilliantRecalculate(benchmark::State& state)
{
    auto model = DefaultBrilliant();
    for (auto _ : state) {
        model->recalculate();
        benchmark::DoNotOptimize(model->mass());
    }
}

void BrilliantCloneSelf(benchmark::State& state)
{
    auto model = DefaultBrilliant();
    for (auto _ : state) {
        std::unique_ptr<DIAMOND_PRICE> clone(model->cloneSelf());
        benchmark::DoNotOptimize(clone.get());
    }
}

void BrilliantCloneCutting(benchmark::State& state)
{
    auto model = DefaultBrilliant();
    for (auto _ : state) {
        std::unique_ptr<DIAMOND_PRICE> clone(model->cloneCutting());
        benchmark::DoNotOptimize(clone.get());
    }
}

}  // namespace

BENCHMARK(BrilliantInitVertex)->Threads(1);
BENCHMARK(BrilliantRecalculate)->Threads(1);
BENCHMARK(BrilliantCloneSelf)->Threads(1);
BENCHMARK(BrilliantCloneCutting)->Threads(1);
