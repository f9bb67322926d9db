// Tracing the outline of a stone silhouette with speckle noise, and the
// contour record of the most points it can hold.
#include "document/BoundaryTracer.h"
#include "document/Contour.h"
#include "document/MemoryStream.h"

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

// A contour of 65535 points, mostly unit steps with a far jump every
// 64 points, written as "CT07" and read back.
CONTOUR& FullContour()
{
    static CONTOUR contour;
    if (contour.points.empty()) {
        contour.setName("bench");
        contour.halfSize = 256;
        int x = 0, y = 0;
        for (int i = 0; i < 65535; ++i) {
            if (i % 64 == 0) {
                x = (x + 97) % 512;
                y = (y + 31) % 512;
            } else {
                x += i % 3 - 1;
                y += i % 5 == 0 ? 1 : 0;
            }
            contour.points.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
        }
    }
    return contour;
}

void BM_ContourRecordWrite(benchmark::State& state)
{
    CONTOUR& contour = FullContour();
    for (auto _ : state) {
        MEMORY_STREAM out(1 << 16);
        contour.write(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ContourRecordWrite)->Unit(benchmark::kMillisecond);

void BM_ContourRecordRead(benchmark::State& state)
{
    MEMORY_STREAM out(1 << 16);
    FullContour().write(out);
    for (auto _ : state) {
        MEMORY_STREAM in(out.size());
        in.write(out.data(), static_cast<int>(out.size()));
        CONTOUR back;
        back.read(in);
        if (back.points.size() != 65535)
            state.SkipWithError("the points did not read back");
    }
}
BENCHMARK(BM_ContourRecordRead)->Unit(benchmark::kMillisecond);

}  // namespace
