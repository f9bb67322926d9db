// The diamond HDR renderer on the test brilliant at 640 x 480 with
// antialiasing quality 2 (supersampling and the smoothing pass) and bloom:
// one whole frame (prepare, environment, every facet's paths, surface,
// post-processing, read-back), and the facet paths alone per record.
// Software GL under Xvfb: for regressions, not absolute speed.
#include "BrilliantPaths.h"
#include "Brilliant.h"
#include "HostData.h"
#include "RenderScene.h"
#include "platform/GlxContext.h"
#include "radiel/Environment.h"
#include "radiel/IRadiel.h"
#include "radiel/core/ShaderStore.h"
#include "radiel/environment/PanoramaOptions.h"
#include "radiel/renderer/DiamondHDRRenderer.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Renders whole frames of the test brilliant off screen and times the facet paths separately
// inside each frame. Bench builds the GL context, stone, facet records, scene and renderer once;
// frame() then runs the renderer's calls in their fixed order and reads the picture back into a
// buffer that is reused. The benchmark draws one frame untimed, then five timed ones, and spreads
// the summed path time over frames and records.
constexpr int kW = 640, kH = 480;

struct Bench {
    Bench()
    {
        // An early return leaves ok false, which the benchmark checks before it draws anything.
        if (!context.Create(8, 8, error, false))
            return;
        // Must be set before glewInit, which otherwise may leave entry points unloaded when the
        // driver does not list their extension. Both need the context created above.
        glewExperimental = GL_TRUE;
        glewInit();
        radiel::ShaderStore::Instance().Open();
        stone = gemrender::test::BrilliantPolyhedron(error);
        if (!stone)
            return;
        records = FacetRecords(*stone);
        Radiel()->CreateHDRExData(&scene.ex, &scene);
        scene.ex->GetRenderingOptions()->SetIsBloomOn(true);
        scene.ex->GetRenderingOptions()->SetIsAntialiasingOn(true);
        scene.ex->GetRenderingOptions()->SetAntialiasingQuality(2);
        qvl::SmartPtr<EnvironmentImpl> env(new EnvironmentImpl());
        env->Options()->SetPanoramaWidth(256);
        scene.SetEnvironment(env.get());
        env->SetIlluminationSource(&source);
        scene.stone = stone.get();
        scene.pose = CONFORM(SPIN(DEVORU(1, 0, 0), -0.5), DEVORU(0, 0, 0), 1);
        renderer = new radiel::CDiamondHDRRenderer;
        // Rows are rounded up to a multiple of 4 bytes; at 640 pixels the 1920 bytes already fit,
        // which makes 921600 in all.
        image.resize(size_t((kW * 3 + 3) & ~3) * kH);
        ok = true;
    }
    ~Bench()
    {
        // The renderer goes first, while the scene and the GL context still exist.
        renderer = nullptr;
        scene.SetEnvironment(nullptr);
        if (scene.ex)
            scene.ex->Release();
    }

    // One frame; the time spent in DrawFacetPaths is added to paths.
    bool frame(double& paths)
    {
        renderer->SetHDRData(&scene);
        if (renderer->Prepare(kW, kH) != 0)
            return false;
        renderer->Command(0, 0, 0);
        renderer->DrawEnvironment();
        renderer->Command(3, 0, 0);
        renderer->Command(5, 0, 0);
        const auto start = std::chrono::steady_clock::now();
        for (const auto& r : records)
            renderer->DrawFacetPaths(0, *r, 0, 0);
        // GL only queues the draws; without waiting here the clock would stop before they had run.
        glFinish();
        paths += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        renderer->Command(9, 0, 0);
        renderer->DrawSurface();
        renderer->Command(4, 0, 0);
        renderer->Command(11, 0, 0);
        const int read = renderer->ReadImage(0, image.data());
        renderer->SetHDRData(nullptr);
        return read == 0;
    }

    // Declared first and so destroyed last, after the members that may hold GL objects.
    platform::OffscreenGlx context;
    std::string error;
    std::unique_ptr<gemrender::POLYHEDRON> stone;
    std::vector<std::unique_ptr<gemrender::TraceBufferSet>> records;
    RenderScene scene;
    TestIlluminationSource source;
    qvl::SmartPtr<radiel::CDiamondHDRRenderer> renderer;
    std::vector<uint8_t> image;
    bool ok = false;
};

void BM_BrilliantFrame(benchmark::State& state)
{
    Bench bench;
    double paths = 0;
    // This frame proves that the setup works and keeps first-use costs out of the timed loop; its
    // path time is discarded below.
    if (!bench.ok || !bench.frame(paths)) {
        state.SkipWithError(bench.error.empty() ? "the frame failed" : bench.error.c_str());
        return;
    }
    paths = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        bench.frame(paths);
        ++frames;
    }
    // Mean over all records of all frames: 0.25 s over 5 frames of 100 records gives 0.5 ms.
    state.counters["ms per DrawFacetPaths"] =
        frames ? 1000.0 * paths / (double(frames) * double(bench.records.size())) : 0.0;
    state.counters["records"] = double(bench.records.size());
}
BENCHMARK(BM_BrilliantFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
