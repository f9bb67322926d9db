// Tracing the silhouette of a dark disk with a soft edge on a bright
// background, straight into the tracer, with a constant threshold and
// with one that grows with the local gradient.
#include "Geometry/ImageTracer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A disk of radius 0.4 size in the middle, its edge a ramp of 3 pixels.
std::vector<uint8_t> Disk(int size)
{
    std::vector<uint8_t> image(static_cast<size_t>(size) * size);
    const double c = size / 2.0, r = 0.4 * size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - c, y - c) - r;
            const double t = std::fmin(std::fmax((d + 1.5) / 3.0, 0.0), 1.0);
            image[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(20 + 200 * t);
        }
    return image;
}

class GradientThreshold final : public CONTOUR_THRESHOLD {
public:
    int threshold(int, int) override { return 110; }
    int threshold2(int, int) override { return 220; }
    double gradientWeight() override { return 0.25; }
    void correct(const OBJECT*) override {}
};

void BM_TraceDisk(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const bool adaptive = state.range(1) != 0;
    const std::vector<uint8_t> image = Disk(size);
    CONSTANT_THRESHOLD constant(110);
    GradientThreshold gradient;
    CONTOUR_THRESHOLD& threshold = adaptive ? static_cast<CONTOUR_THRESHOLD&>(gradient) : constant;
    CONTOUR_MARGINS margins;
    margins.left = margins.right = margins.top = margins.bottom = 4;
    size_t points = 0;
    for (auto _ : state) {
        TRACED_CONTOUR contour;
        TraceImageContour(contour, image.data(), size, size, threshold, margins);
        points = contour.points.size();
        benchmark::DoNotOptimize(contour.points.data());
    }
    state.counters["points"] = static_cast<double>(points);
    state.SetLabel(adaptive ? "adaptive" : "constant");
}

}  // namespace

BENCHMARK(BM_TraceDisk)->Args({512, 0})->Args({512, 1})->Args({4096, 0})->Args({4096, 1})->Unit(benchmark::kMillisecond);
