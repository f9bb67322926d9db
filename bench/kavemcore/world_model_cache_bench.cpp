// Acquire and release cycles of the world model cache over 20 placements
// of the default brilliant (57 sides), from one and from eight threads:
// cycles per second (items per second), and the share of acquisitions
// answered from the cache (counter "hit rate").

#include "GeometryModels/BrilliantCut.h"
#include "optimise/WorldModelCache.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int PLACEMENTS = 20;

const POLYHEDRON& Brilliant()
{
    static std::unique_ptr<DIAMOND_PRICE> model([] {
        BRILLIANT_CUT prototype;
        return prototype.cloneSelf();
    }());
    return *model;
}

long gReusedAtStart = 0;
long gBuiltAtStart = 0;

void BM_WorldModelCycle(benchmark::State& state)
{
    const POLYHEDRON& model = Brilliant();
    if (state.thread_index() == 0) {
        ClearWorldModelCache();
        WorldModelCacheCounts(&gReusedAtStart, &gBuiltAtStart);
    }
    int i = state.thread_index();
    for (auto _ : state) {
        const CONFORM placement(getIdentitySpin(), DEVORU(0.1 * (i++ % PLACEMENTS), 0, 0), 1);
        WorldModelRecord* record = AcquireWorldModel(&model, placement);
        benchmark::DoNotOptimize(record->tester);
        ReleaseWorldModel(record);
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        long reused = 0, built = 0;
        WorldModelCacheCounts(&reused, &built);
        reused -= gReusedAtStart;
        built -= gBuiltAtStart;
        state.counters["hit rate"] = reused + built > 0 ? double(reused) / double(reused + built) : 0;
    }
}

}  // namespace

BENCHMARK(BM_WorldModelCycle)->Threads(1)->Threads(8)->UseRealTime();
