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

#include "Brilliant.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace gemrender;

static void BM_TraceStone(benchmark::State& state)
{
    Body body;
    test::BuildBrilliant(body);
    std::string error;
    const auto stone = Body::ToPolyhedron(body, error);
    if (!stone) {
        state.SkipWithError(error.c_str());
        return;
    }
    const CONFORM identity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);
    CIsotropicCrystal diamond;
    RenderBody renderBody(identity, stone.get(), &diamond);
    TestLight lighting(8);
    for (int i = 0; i < 8; ++i) {
        lighting.SetLightFlags(i, LIGHT_ON | LIGHT_SOFT_EDGE);
        lighting.SetLightAngles(i, 45.0 * i, 40 + 5 * (i % 3));
    }
    Camera camera{20, 0, 0};
    Scene1 scene;
    scene.SetLighting(&lighting);
    scene.SetRenderBody(&renderBody);
    scene.SetCamera(&camera);
    scene.SetRenderMode(int(state.range(0)));
    scene.SetChannelMode(state.range(0) == 1 ? 4 : 1);
    ProjectedStone projected;
    ProjectStone(*stone, identity, projected);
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
