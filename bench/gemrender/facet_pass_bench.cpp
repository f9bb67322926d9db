// The facet pass of render mode 4 over the test brilliant under eight
// lamps, at the scene's default depths (2 and 8) and resolution (2), into a
// receiver that copies what every polygon record holds: polygons per second on one
// processor, on 2, 4 and all processors, and with trace option 4; in
// channel mode 4 (single channel) and 0 (every channel).
#include "gemrender/Crystal.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/RenderPass.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/trace/FacetPass.h"
#include "gemrender/trace/ProjectedStone.h"
#include "tests/common/NullDiamondRenderer.h"

#include "LitBrilliant.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <thread>

using namespace gemrender;

namespace {

// Copies what a polygon record holds: the corners, and the exits and
// segments the trace filled (a receiver reads no further).
class CopyingReceiver : public NullDiamondRenderer {
public:
    CopyingReceiver() { copy.Allocate(100, 101, 100); }
    void DrawFacetPaths(int32_t, const TraceBuffers& record, int32_t, int32_t channel) override
    {
        const int corners = std::min<int>(record.deliveredCount, int(record.scratch.size()));
        const int filled = std::min<int>(record.filled, int(record.exitFlags.size()));
        const int segments = std::min<int>(record.segmentsFilled, int(record.segmentExitPoints.size()));
        copy.deliveredCount = record.deliveredCount;
        std::copy_n(record.scratch.begin(), corners, copy.scratch.begin());
        for (int i = 0; i < filled; ++i) {
            copy.exitFlags[i] = record.exitFlags[i];
            copy.exitWeights[i] = record.exitWeights[i];
            copy.exitPoints[i] = record.exitPoints[i];
            std::copy_n(record.nearCorners[i].begin(), corners, copy.nearCorners[i].begin());
            std::copy_n(record.exitDirections[i].begin(), corners, copy.exitDirections[i].begin());
        }
        std::copy_n(record.segmentExitPoints.begin(), segments, copy.segmentExitPoints.begin());
        copy.channel = channel;
        ++polygons;
    }
    int32_t Command(int32_t, int32_t, int32_t) override { return 0; }

    TraceBufferSet copy;
    long long polygons = 0;
};

// Arguments: processors (0: all), trace options, channel mode.
void BM_FacetPass(benchmark::State& state)
{
    bench::LitBrilliant lit;
    if (!lit.stone) {
        state.SkipWithError(lit.error.c_str());
        return;
    }
    Scene1& scene = lit.scene;
    const CONFORM& identity = lit.identity;
    const ProjectedStone& projected = lit.projected;
    scene.SetRenderMode(4);
    scene.SetTraceOptions(int(state.range(1)));
    scene.SetChannelMode(int(state.range(2)));
    CopyingReceiver receiver;
    scene.SetPrimaryReceiver(&receiver);
    const FacetPlaneTable planes = BuildFacetPlanes(projected);
    const TraceSetup setup{&projected, &planes, DEVORU(0, 0, -1)};
    const int processors = state.range(0) > 0 ? int(state.range(0)) : int(std::thread::hardware_concurrency());
    SetFacetPassProcessors(processors);
    for (auto _ : state)
        RunFacetPass(scene, identity, setup);
    SetFacetPassProcessors(0);
    state.counters["polygons"] =
        benchmark::Counter(double(receiver.polygons), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_FacetPass)
    ->ArgNames({"processors", "options", "channelMode"})
    ->Args({1, 0, 4})->Args({2, 0, 4})->Args({4, 0, 4})->Args({0, 0, 4})->Args({0, 4, 4})
    ->Args({1, 0, 0})->Args({2, 0, 0})->Args({4, 0, 0})->Args({0, 0, 0})->Args({0, 4, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
