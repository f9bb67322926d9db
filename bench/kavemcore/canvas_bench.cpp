// The canvas kernels on a 1024 x 768 picture: long lines cut by the
// canvas, solid and dotted, filled rectangles and a line of text, in
// nanoseconds per drawn pixel; and the clipped line walk in a 1280 x 1024
// box against a walk of every point with a bounds check, in points inside
// per second.

#include "mainlib/CanvasKernels.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/GrayImage.h"
#include "ui/painters/FigurePainter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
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

// From far outside through the centre: each line is cut on both ends.
template <class Draw>
void CanvasBenchEachLine(Draw&& draw)
{
    for (int i = 0; i < 64; ++i) {
        const int d = (i - 32) * 3000;
        draw(512 - 100000, 384 - d, 512 + 100000, 384 + d);
    }
}

void CanvasBenchLines(benchmark::State& state, bool dotted)
{
    CanvasBenchPicture p;
    int64_t pixels = 0;
    CanvasBenchEachLine([&pixels](int x0, int y0, int x1, int y1) {
        WalkLine(x0, y0, x1, y1, 1024, 768, [&pixels](int, int) { ++pixels; });
    });
    for (auto _ : state) {
        CanvasBenchEachLine([&p, dotted](int x0, int y0, int x1, int y1) {
            if (dotted)
                p.canvas.dottedLine(x0, y0, x1, y1);
            else
                p.canvas.line(x0, y0, x1, y1);
        });
        benchmark::DoNotOptimize(p.image.data);
    }
    CanvasBenchRate(state, pixels);
}

void BM_CanvasClippedLines(benchmark::State& state)
{
    CanvasBenchLines(state, false);
}
BENCHMARK(BM_CanvasClippedLines);

// Per pixel of the cut line, one in four drawn.
void BM_CanvasDottedLines(benchmark::State& state)
{
    CanvasBenchLines(state, true);
}
BENCHMARK(BM_CanvasDottedLines);

// 256 lines with random ends; a third of the ends lie outside the
// 1280 x 1024 box, up to three box sizes away.
struct ClippedLineBenchSet {
    ClippedLineBenchSet()
    {
        std::mt19937 random(414);
        auto coordinate = [&random](int size) {
            if (random() % 3 == 0)
                return static_cast<int>(random() % (6 * size)) - 2 * size - size / 2;
            return static_cast<int>(random() % size);
        };
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 2; ++k) {
                ends[i][2 * k] = coordinate(1280);
                ends[i][2 * k + 1] = coordinate(1024);
            }
    }
    int ends[256][4];
};

void ClippedLineBenchCount(void* count, int, int)
{
    ++*static_cast<int64_t*>(count);
}

// Every point of the whole line, each checked against the box.
void NaiveClippedLine(int x1, int y1, int x2, int y2, int64_t* inside)
{
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
    const bool yMajor = dx < dy;
    const int D = yMajor ? dy : dx, C = yMajor ? dx : dy;
    int x = x1, y = y1, error = D;
    for (int k = 0; k <= D; ++k) {
        if (x >= 0 && x < 1280 && y >= 0 && y < 1024)
            ++*inside;
        error -= 2 * C;
        if (error < 0) {
            (yMajor ? x : y) += yMajor ? sx : sy;
            error += 2 * D;
        }
        (yMajor ? y : x) += yMajor ? sy : sx;
    }
}

void ClippedLineBenchRate(benchmark::State& state, int64_t points)
{
    state.counters["points_per_second"] =
        benchmark::Counter(static_cast<double>(points) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_StepClippedLine(benchmark::State& state)
{
    const ClippedLineBenchSet set;
    int64_t inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (const auto& l : set.ends)
            StepClippedLine(l[0], l[1], l[2], l[3], 0, 0, 1279, 1023, &ClippedLineBenchCount, &inside);
        benchmark::DoNotOptimize(inside);
    }
    ClippedLineBenchRate(state, inside);
}
BENCHMARK(BM_StepClippedLine);

void BM_NaiveClippedLine(benchmark::State& state)
{
    const ClippedLineBenchSet set;
    int64_t inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (const auto& l : set.ends)
            NaiveClippedLine(l[0], l[1], l[2], l[3], &inside);
        benchmark::DoNotOptimize(inside);
    }
    ClippedLineBenchRate(state, inside);
}
BENCHMARK(BM_NaiveClippedLine);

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
