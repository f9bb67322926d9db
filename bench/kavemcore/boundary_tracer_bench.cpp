// Tracing the outline of a stone silhouette with speckle noise.
#include "document/BoundaryTracer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// A bright stone (a dome with a pointed top) standing on a bright holder
// bar along the bottom, and one pixel in fifty flipped to a random grey
// (the bottom-right anchor kept bright).
std::vector<uint8_t> Silhouette(int size)
{
    std::vector<uint8_t> image(static_cast<size_t>(size) * size, 20);
    // Small enough that the bright pixels stay below 65535, as the tracer
    // needs to keep the threshold.
    const double cx = size / 2.0, r = 150;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = (x - cx) / r, dy = (size - 1 - y) / (1.3 * r);
            if (dx * dx + dy * dy <= 1 && dy <= 1 - 0.6 * (dx < 0 ? -dx : dx))
                image[static_cast<size_t>(y) * size + x] = 220;
        }
    for (int y = size - 8; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image[static_cast<size_t>(y) * size + x] = 200;
    std::mt19937 draw(7);
    for (size_t i = 0; i < image.size(); ++i)
        if (draw() % 50 == 0)
            image[i] = static_cast<uint8_t>(draw() % 256);
    image.back() = 200;
    return image;
}

void BM_TraceImageRegion(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const std::vector<uint8_t> image = Silhouette(size);
    for (auto _ : state) {
        TRACE_RESULT r = TraceImageRegion(image.data(), size, size, 0, 0, 0, 0, 128);
        benchmark::DoNotOptimize(r.points.data());
        if (!r.closed)
            state.SkipWithError("the silhouette did not close");
    }
}
BENCHMARK(BM_TraceImageRegion)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
