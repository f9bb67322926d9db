// The exposure merge of five 12-megapixel photographs against a plain
// single-threaded loop doing the same arithmetic. Counters report ns per
// sample (three per pixel).
#include "radiel/effects/ExposureMerge.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// Times two ways of merging the same synthetic exposures into float radiance: the merge engine
// filling an image, and a plain loop filling a vector. Both read their pixels from shots(), which
// builds the photographs on its first call and keeps them for the whole process, and take entry k
// of kTimes as the exposure of shot k. Both finish in perSample, so their counters compare
// directly.
constexpr int kW = 4000, kH = 3000, kShots = 5;
const std::vector<double> kTimes = {1.0 / 1000, 1.0 / 250, 1.0 / 60, 1.0 / 15, 1.0 / 4};

std::vector<qvl::SmartPtr<qvl::Image>>& shots()
{
    static std::vector<qvl::SmartPtr<qvl::Image>> images = [] {
        std::vector<qvl::SmartPtr<qvl::Image>> out;
        for (int k = 0; k < kShots; ++k) {
            qvl::SmartPtr<qvl::Image> p(new qvl::SimpleImage());
            p->Create(kW, kH, qvl::RGB, qvl::UInt8, qvl::BottomUp, 2.2);
            // Grey blocks of 8 x 8 pixels that double in value with each shot: a base of 100 gives
            // 25, 50, 100, 200 and 400, the last clamped to 255.
            for (int y = 0; y < kH; ++y)
                for (int i = 0; i < 3 * kW; ++i)
                    p->Row(y)[i] = uint8_t(std::min(255, ((y / 8 + i / 24) % 200) << k >> 2));
            out.push_back(p);
        }
        return out;
    }();
    return images;
}

void perSample(benchmark::State& state)
{
    // The inverted rate is time / (iterations x 0.036), seconds per 1e9 samples and so ns per
    // sample: a 36 ms merge shows 1.
    state.counters["ns/sample"] = benchmark::Counter(
        double(kW) * kH * 3 * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MergeEngine(benchmark::State& state)
{
    std::vector<const qvl::Image*> images;
    for (auto& s : shots())
        images.push_back(s.get());
    qvl::SimpleImage out;
    out.Create(kW, kH, qvl::RGB, qvl::Float, qvl::BottomUp, 2.2);
    radiel::ExposureMergeEngine engine;
    engine.Prepare(kW, kH);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Merge(kTimes, images, out));
    perSample(state);
}
// Wall time, because the main thread's CPU time would leave out work done on other threads.
BENCHMARK(BM_MergeEngine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainLoop(benchmark::State& state)
{
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = radiel::ExposureMergeEngine::Weight(i);
    std::vector<float> weightSum(size_t(kW) * kH * 3), radianceSum(weightSum.size()), result(weightSum.size());
    std::vector<uint8_t> bright(weightSum.size());
    const size_t row = size_t(kW) * 3;
    for (auto _ : state) {
        // The sums accumulate over the shots, so they must start from zero in each iteration.
        std::fill(weightSum.begin(), weightSum.end(), 0.f);
        std::fill(radianceSum.begin(), radianceSum.end(), 0.f);
        for (int k = 0; k < kShots; ++k) {
            const float inverse = float(1.0 / kTimes[size_t(k)]);
            for (int y = 0; y < kH; ++y) {
                const uint8_t* in = shots()[size_t(k)]->Row(kH - 1 - y);
                for (size_t i = 0; i < row; ++i) {
                    const size_t at = size_t(y) * row + i;
                    const float w = table[in[i]];
                    weightSum[at] += w;
                    radianceSum[at] += w * (float(in[i]) * inverse);
                    if (k == 0)
                        bright[at] = in[i] > 127;
                }
            }
        }
        const float shortest = float(kTimes[0]);
        // A sample without weight in any shot has no average: it becomes 255 / 0.001 = 255000 if
        // the shortest shot was bright there, else 0.
        for (size_t i = 0; i < result.size(); ++i)
            result[i] = weightSum[i] == 0 ? (bright[i] ? 255.f / shortest : 0.f) : radianceSum[i] / weightSum[i];
        benchmark::DoNotOptimize(result.data());
    }
    perSample(state);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
