// The test brilliant under eight lamps traced into polygons and shaded in
// each render mode, one facet pass per iteration, and drawn off screen by
// the render pass, traced afresh or replayed from its display list; the
// polygon count is reported with the time.
#include "gemrender/Crystal.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/render/Render.h"
#include "gemrender/render/TraceDriver.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/shade/PolygonSet.h"
#include "gemrender/trace/ProjectedStone.h"
#include "platform/GlxContext.h"

#include "LitBrilliant.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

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
        TraceStone(scene, projected, lit.identity, store, -1, 1);
        polygons = store.count;
        benchmark::DoNotOptimize(store.blocks.At(0));
    }
    state.counters["polygons"] = polygons;
}
// Render modes 0, 1, 2 (sampled) and 3.
BENCHMARK(BM_TraceStone)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

namespace {

// The lit brilliant drawn off screen at 800 x 800 through the render pass,
// the view fitted to the stone's projected outline so that it fills it.
struct OffscreenRender {
    explicit OffscreenRender(int mode)
    {
        if (!lit.stone) {
            error = lit.error;
            return;
        }
        if (!context.Create(800, 800, error))
            return;
        lit.scene.SetRenderMode(mode);
        lit.scene.SetChannelMode(mode == 1 ? 4 : 1);
        lit.scene.SetDisplayFlags(1);
        request.polygonStore = &store;
        request.background[2] = 1;  // blue, told apart from the stone's dark parts
        glViewport(0, 0, 800, 800);
        double viewPair[2] = {0, 0};
        lit.scene.GetViewPair(viewPair);
        double extent = 0;
        for (const DEVORU& v : lit.projected.vertices) {
            const DEVORU q = ProjectPoint(v, viewPair);
            extent = std::max({extent, std::fabs(q.x), std::fabs(q.y)});
        }
        if (!(extent > 0)) {
            error = "the stone has no extent";
            return;
        }
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-extent, extent, -extent, extent, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        Render(lit.scene, request);
        std::vector<unsigned char> rgb(800 * 800 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 800, 800, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        int drawn = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            drawn += !(rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 255);
        coverage = drawn / (800.0 * 800.0);
    }

    bench::LitBrilliant lit;
    platform::OffscreenGlx context;
    PolygonSet store{kStoreBlocks};
    RenderRequest request;
    std::string error;
    double coverage = 0;  // share of the image's pixels the stone covers
};

}  // namespace

// Every frame traced again and recorded as display list 1.
static void BM_RenderTraced(benchmark::State& state)
{
    OffscreenRender r(int(state.range(0)));
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    r.request.requestFlags = REBUILD_TRACE;
    for (auto _ : state) {
        Render(r.lit.scene, r.request);
        glFinish();
    }
    state.counters["polygons"] = r.store.count;
    state.counters["coverage"] = r.coverage;
}
// Render modes 0, 1, 2 (sampled) and 3.
BENCHMARK(BM_RenderTraced)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// An unchanged frame: display list 1 called, nothing traced.
static void BM_RenderCached(benchmark::State& state)
{
    OffscreenRender r(0);
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    r.request.requestFlags = REBUILD_TRACE;
    Render(r.lit.scene, r.request);
    const int polygons = r.store.count;
    r.request.requestFlags = 0;
    for (auto _ : state) {
        Render(r.lit.scene, r.request);
        glFinish();
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_RenderCached)->Unit(benchmark::kMillisecond);
