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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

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

// Every frame of the mode traced again and recorded as display list 1;
// false when the render cannot be set up.
static bool TimeTracedRender(benchmark::State& state, OffscreenRender& r)
{
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return false;
    }
    r.request.requestFlags = REBUILD_TRACE;
    for (auto _ : state) {
        Render(r.lit.scene, r.request);
        glFinish();
    }
    return true;
}

static void BM_RenderTraced(benchmark::State& state)
{
    OffscreenRender r(int(state.range(0)));
    if (!TimeTracedRender(state, r))
        return;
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

// The lit brilliant at 800 x 800 against POV-Ray on the shared peer scene
// (refraction, total internal reflection and dispersion) with the same
// stone, both on one thread: "GemRender_Ours/800/threads:1" is the traced
// frame of render mode 0 in process, "GemRender_Peer/800/threads:1" the
// trace time POV-Ray's own statistics report (after parsing), each
// iteration a fresh process (one: a frame takes it minutes).
namespace {

std::string PeerSceneFile()
{
    const char* shared = std::getenv("VT_SHARED_BENCH");
    std::string folder = shared ? shared : std::string(VT_SOURCE_DIR) + "/../shared/bench";
    return folder + "/gem.pov";
}

// The stone as a POV-Ray mesh2 named Stone, centred and scaled into a ball
// of radius 0.5; each side a fan of triangles.
bool WriteStoneInclude(const POLYHEDRON& stone, const std::filesystem::path& path)
{
    if (stone.vertices.empty())
        return false;
    DEVORU low = stone.vertices[0], high = low;
    for (const DEVORU& v : stone.vertices) {
        low = DEVORU(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
        high = DEVORU(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
    }
    const DEVORU centre = 0.5 * (low + high);
    double reach = 0;
    for (const DEVORU& v : stone.vertices)
        reach = std::max(reach, abs(v - centre));
    if (!(reach > 0))
        return false;
    const double scale = 0.5 / reach;
    std::ofstream out(path);
    out.precision(9);
    out << "#declare Stone = mesh2 {\n  vertex_vectors { " << stone.vertices.size();
    for (const DEVORU& v : stone.vertices) {
        const DEVORU p = scale * (v - centre);
        out << ",\n    <" << p.x << ", " << p.y << ", " << p.z << ">";
    }
    size_t triangles = 0;
    for (const auto& side : stone.sides)
        if (side.loop.size() > 3)
            triangles += side.loop.size() - 3;
    out << "\n  }\n  face_indices { " << triangles;
    for (const auto& side : stone.sides)
        for (size_t k = 2; k + 1 < side.loop.size(); ++k)
            out << ",\n    <" << side.loop[0] << ", " << side.loop[k - 1] << ", " << side.loop[k] << ">";
    out << "\n  }\n  inside_vector <0, 0, 1>\n}\n";
    return bool(out);
}

void GemRender_Ours(benchmark::State& state)
{
    OffscreenRender r(0);
    TimeTracedRender(state, r);
}

void GemRender_Peer(benchmark::State& state)
{
    if (std::system("command -v povray > /dev/null 2>&1") != 0) {
        state.SkipWithError("povray is not installed");
        return;
    }
    std::ifstream scene(PeerSceneFile());
    if (!scene) {
        state.SkipWithError("the peer scene gem.pov is missing");
        return;
    }
    bench::LitBrilliant lit;
    if (!lit.stone) {
        state.SkipWithError(lit.error.c_str());
        return;
    }
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("gemrender_bench_" + std::to_string(::getpid()));
    std::error_code failed;
    fs::create_directories(folder, failed);
    {
        std::ofstream copy(folder / "gem.pov");
        copy << scene.rdbuf();
    }
    if (failed || !WriteStoneInclude(*lit.stone, folder / "brilliant.inc")) {
        state.SkipWithError("cannot write the peer's scene");
        fs::remove_all(folder, failed);
        return;
    }
    const std::string size = std::to_string(state.range(0));
    const std::string command = "cd '" + folder.string() + "' && povray +Igem.pov +Ogem.png +W" + size + " +H" + size +
                                " +WT" + std::to_string(state.range(1)) + " -D -P +GS 2>&1";
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        double seconds = -1;
        char line[512];
        while (pipe && std::fgets(line, sizeof line, pipe)) {
            const char* at = std::strstr(line, "Trace Time:");
            const char* open = at ? std::strchr(at, '(') : nullptr;
            if (open)
                std::sscanf(open, "(%lf seconds)", &seconds);
        }
        if (!pipe || ::pclose(pipe) != 0 || seconds < 0) {
            state.SkipWithError("povray failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    fs::remove_all(folder, failed);
}

}  // namespace

BENCHMARK(GemRender_Ours)->ArgNames({"", "threads"})->Args({800, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GemRender_Peer)->ArgNames({"", "threads"})->Args({800, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
