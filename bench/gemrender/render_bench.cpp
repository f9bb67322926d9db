// The test brilliant under eight lamps traced into polygons and shaded in
// each render mode, one facet pass per iteration; the polygon count is
// reported with the time.
#include "gemrender/Crystal.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/render/TraceDriver.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/shade/PolygonSet.h"
#include "gemrender/trace/ProjectedStone.h"

#include "LitBrilliant.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace gemrender;

static void BM_TraceStone(benchmark::State& state)
{
    bench::LitBrilliant lit;
    if (!lit.stone) {
        state.SkipWithError(lit.error.c_str());
        return;
    }
    Scene1& scene = lit.scene;
    scene.SetRenderMode(int(state.range(0)));
    scene.SetChannelMode(state.range(0) == 1 ? 4 : 1);
    const ProjectedStone& projected = lit.projected;
    int polygons = 0;
    for (auto _ : state) {
        PolygonSet store(kStoreBlocks);
        TraceStone(scene, projected, store, -1, 1);
        polygons = store.count;
        benchmark::DoNotOptimize(store.blocks.At(0));
    }
    state.counters["polygons"] = polygons;
}
// Render modes 0, 1, 2 (sampled) and 3.
BENCHMARK(BM_TraceStone)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
