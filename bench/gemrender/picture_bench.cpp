// Recording a million vertices into a picture and replaying them onto a
// device that only counts.
#include "gemrender/Picture.h"

#include <benchmark/benchmark.h>

using namespace gemrender;

namespace {

class CountingDevice : public GraphicInterface {
public:
    void Vertex2(float x, float y) override
    {
        ++count;
        // One replay of the benchmark's picture sums to 500000500000: x runs from 0 to 999999,
        // each a float exactly, and y adds 1 per vertex.
        sum += x + y;
    }
    long count = 0;
    double sum = 0;
};

constexpr int kVertices = 1000000;

}  // namespace

static void BM_PictureRecord(benchmark::State& state)
{
    for (auto _ : state) {
        // A new picture per iteration keeps vertices from piling up across iterations; its
        // construction and destruction fall inside the timing.
        Picture p;
        for (int i = 0; i < kVertices; ++i)
            p.Vertex2(float(i), 1.0f);
        benchmark::DoNotOptimize(p.ChunkCount());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(BM_PictureRecord)->Unit(benchmark::kMillisecond);

static void BM_PictureReplay(benchmark::State& state)
{
    // Recorded once, ahead of the timed loop, so that only the replay is measured.
    Picture p;
    for (int i = 0; i < kVertices; ++i)
        p.Vertex2(float(i), 1.0f);
    for (auto _ : state) {
        CountingDevice device;
        p.Replay(device);
        // Using the sum keeps the compiler from dropping the additions.
        benchmark::DoNotOptimize(device.sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(BM_PictureReplay)->Unit(benchmark::kMillisecond);
