// The canvas kernels on a 1024 x 768 picture: long lines cut by the
// canvas, filled rectangles and a line of text, in nanoseconds per drawn
// pixel.

#include "mainlib/CanvasKernels.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/GrayImage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

struct CanvasBenchPicture {
    CanvasBenchPicture() : image(1024, 768), canvas(&image) { std::memset(image.data, 0, image.size); }
    GRAY_IMAGE image;
    IMAGE_CANVAS canvas;
};

// Pixels per second as the counter: its inverse is the time per pixel.
void CanvasBenchRate(benchmark::State& state, int64_t pixels)
{
    state.counters["ns_per_pixel"] =
        benchmark::Counter(static_cast<double>(pixels) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CanvasClippedLines(benchmark::State& state)
{
    CanvasBenchPicture p;
    // From far outside through the centre: each line is cut on both ends.
    auto each = [](auto&& draw) {
        for (int i = 0; i < 64; ++i) {
            const int d = (i - 32) * 3000;
            draw(512 - 100000, 384 - d, 512 + 100000, 384 + d);
        }
    };
    int64_t pixels = 0;
    each([&pixels](int x0, int y0, int x1, int y1) { WalkLine(x0, y0, x1, y1, 1024, 768, [&pixels](int, int) { ++pixels; }); });
    for (auto _ : state) {
        each([&p](int x0, int y0, int x1, int y1) { p.canvas.line(x0, y0, x1, y1); });
        benchmark::DoNotOptimize(p.image.data);
    }
    CanvasBenchRate(state, pixels);
}
BENCHMARK(BM_CanvasClippedLines);

void BM_CanvasFillRect(benchmark::State& state)
{
    CanvasBenchPicture p;
    p.canvas.setColor(37, CANVAS_XOR);
    for (auto _ : state) {
        p.canvas.fillRect(-10, -10, 2000, 2000);
        benchmark::DoNotOptimize(p.image.data);
    }
    CanvasBenchRate(state, 1024 * 768);
}
BENCHMARK(BM_CanvasFillRect);

void BM_CanvasText(benchmark::State& state)
{
    CreateEngineFonts();
    CanvasBenchPicture p;
    const char* line = "The quick brown fox jumps over 12345678.";  // 40 characters
    const FontMetrics* font = GetDefaultFont();
    int64_t covered = 0;
    for (unsigned char c : std::string_view(line))
        covered += static_cast<int64_t>(font ? font->charWidth(c) : 0) * (font ? font->getGlyph(c).height : 0);
    for (auto _ : state) {
        p.canvas.text(3, 300, line, font, 200);
        benchmark::DoNotOptimize(p.image.data);
    }
    CanvasBenchRate(state, covered);
}
BENCHMARK(BM_CanvasText);

}  // namespace
