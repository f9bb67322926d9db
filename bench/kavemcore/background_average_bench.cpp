// The background page's average: 1000 simulated 512 x 512 photos of an
// empty holder (level 200, noise up to 2 either way) summed and averaged
// as the page does it. Photos per second.

#include "ui/station/BackgroundPage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

void BM_BackgroundAverage(benchmark::State& state)
{
    constexpr int kSide = 512, kPhotos = 1000, kKinds = 8;
    std::mt19937 random(5);
    std::uniform_int_distribution<int> noise(-2, 2);
    std::vector<std::vector<unsigned char>> photos(kKinds, std::vector<unsigned char>(kSide * kSide));
    for (auto& p : photos)
        for (unsigned char& v : p)
            v = static_cast<unsigned char>(200 + noise(random));
    std::vector<unsigned char> average(kSide * kSide);
    BACKGROUND_AVERAGE sum;
    for (auto _ : state) {
        sum.reset(kSide, kSide);
        for (int i = 0; i < kPhotos; ++i)
            sum.add(photos[i % kKinds].data());
        benchmark::DoNotOptimize(sum.average(average.data()));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPhotos);
}

}  // namespace

BENCHMARK(BM_BackgroundAverage)->Unit(benchmark::kMillisecond);
