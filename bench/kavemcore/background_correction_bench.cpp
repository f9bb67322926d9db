// One background correction by cells on a pair of backgrounds of the
// station's kind: a vignetted, slightly noisy empty field and a new one 3 %
// brighter with a dark patch lying in it (spoilt cells), at 512 x 512 and
// 2048 x 2048. Milliseconds per call; the counter is the share of cells
// rebuilt.

#include "Photo/BackgroundCorrection.h"
#include "Photo/PhotoImage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

void MakeBackgroundPair(PHOTO_IMAGE& previous, std::vector<unsigned char>& fresh, int side)
{
    previous.resize(side, side);
    fresh.resize(static_cast<size_t>(side) * side);
    std::mt19937 random(17);
    std::normal_distribution<double> noise(0.0, 2.0);
    const double c = side / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double r2 = ((x - c) * (x - c) + (y - c) * (y - c)) / (c * c);
            const double field = 200 - 60 * r2;
            const size_t at = static_cast<size_t>(y) * side + x;
            previous.getPixels()[at] = static_cast<unsigned char>(std::clamp(field + noise(random), 1.0, 255.0));
            fresh[at] = static_cast<unsigned char>(std::clamp(1.03 * field + noise(random), 1.0, 255.0));
        }
    // Something dark in the field of view: a disc of a tenth of the side.
    const int r = side / 20, cx = side / 3, cy = side / 2;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                fresh[static_cast<size_t>(y) * side + x] = 12;
}

void BM_CorrectBackground(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    PHOTO_IMAGE previous, image;
    std::vector<unsigned char> fresh;
    MakeBackgroundPair(previous, fresh, side);
    image.resize(side, side);
    double share = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(image.getPixels(), fresh.data(), fresh.size());
        state.ResumeTiming();
        benchmark::DoNotOptimize(CorrectBackground(share, &image, &previous));
    }
    state.counters["rebuilt"] = share;
}

}  // namespace

BENCHMARK(BM_CorrectBackground)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
