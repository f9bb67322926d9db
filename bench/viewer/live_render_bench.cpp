// The live ray-traced view: the 57-facet round brilliant traced and drawn
// off screen at 512 x 512 under each built-in lighting (1-6) at each
// quality (0-2), a fresh trace per iteration as on every redraw.
#include "EngineStones.h"

#include "platform/GlxContext.h"
#include "viewer/stereo/RenderEntry.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <string>

static void BM_LiveRender(benchmark::State& state)
{
    platform::OffscreenGlx context;
    std::string error;
    if (!context.Create(512, 512, error, false)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::unique_ptr<POLYHEDRON> stone = enginestones::Brilliant();
    if (!stone) {
        state.SkipWithError("the brilliant could not be built");
        return;
    }
    glViewport(0, 0, 512, 512);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.2, 1.2, -1.2, 1.2, -50, 50);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const CONFORM view(SPIN(DEVORU(1, 0, 0), 0.3), DEVORU(0, 0, 0), 1.0);
    const int type = int(state.range(0)), quality = int(state.range(1));
    for (auto _ : state) {
        RenderPolyhedronWithLighting(stone.get(), &view, type, quality);
        glFinish();
    }
}
BENCHMARK(BM_LiveRender)->ArgsProduct({{1, 2, 3, 4, 5, 6}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
