// Star streaks: the streak image (three two-dimensional FFTs, up to
// 1024 x 1024) and the bright-spot search over a 1280 x 960 read-back. The
// 1024 x 1024 single-precision transform runs against FFTW's when the
// benchmark is built with it; the counters give our time, FFTW's and the
// ratio.
#include "radiel/effects/Streak.h"

#include <benchmark/benchmark.h>

#ifdef RADIEL_BENCH_FFTW
#include <fftw3.h>
#endif

#include <chrono>
#include <vector>

namespace {

// Times the parts of the star streak effect one by one: making the streak image for both values of
// the eye flag, the two-dimensional FFT alone, and the search for bright spots. The FFT runs on a
// synthetic pupil, a disc in a complex grid, and keeps its own clock so that it can be set beside
// FFTW on the same input. The spot search runs on a made-up picture, with its fourth argument at 1
// and at 4.
void BM_StreakGenerate(benchmark::State& state)
{
    const bool eye = state.range(0) != 0;
    qvl::SmartPtr<radiel::StreakGenerator> generator(new radiel::StreakGenerator);
    for (auto _ : state) {
        qvl::SimpleImage result;
        if (!generator->Generate(nullptr, 100, eye, 6, result))
            state.SkipWithError("no streak image");
        benchmark::DoNotOptimize(result.Row(256));
    }
}
BENCHMARK(BM_StreakGenerate)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Complex values as interleaved pairs, real part first; the imaginary parts stay 0. The disc is
// centred on (n/2, n/2) with radius n/5, rounded down: 204 for n = 1024.
std::vector<float> pupilGrid(int n)
{
    std::vector<float> grid(size_t(n) * size_t(n) * 2, 0.0f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int dy = y - n / 2, dx = x - n / 2;
            grid[(size_t(y) * size_t(n) + size_t(x)) * 2] = dx * dx + dy * dy < (n / 5) * (n / 5) ? 1.0f : 0.0f;
        }
    return grid;
}

double secondsOf(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FFT2D(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::vector<float> input = pupilGrid(n);
    std::vector<float> grid;
    double ours = 0;
    for (auto _ : state) {
        // The transform overwrites its input, so the grid is restored before each run with the
        // timer stopped.
        state.PauseTiming();
        grid = input;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        radiel::FFT2D(grid.data(), n, n);
        ours += secondsOf(start);
        benchmark::DoNotOptimize(grid.data());
    }
    const double perRun = ours / double(state.iterations());
    state.counters["ours_ms"] = perRun * 1e3;
#ifdef RADIEL_BENCH_FFTW
    // The same transform by FFTW, planned once outside the timing.
    auto* data = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * size_t(n) * size_t(n)));
    // Planning with FFTW_MEASURE overwrites the array, so the plan must be made before the input
    // is copied in.
    fftwf_plan plan = fftwf_plan_dft_2d(n, n, data, data, FFTW_FORWARD, FFTW_MEASURE);
    const int runs = 10;
    double peer = 0;
    for (int i = 0; i < runs; ++i) {
        // fftwf_complex is two floats, real then imaginary, the same layout as the grid. The
        // in-place transform needs a fresh copy for each run.
        std::copy(input.begin(), input.end(), reinterpret_cast<float*>(data));
        const auto start = std::chrono::steady_clock::now();
        fftwf_execute(plan);
        peer += secondsOf(start);
    }
    fftwf_destroy_plan(plan);
    fftwf_free(data);
    state.counters["fftw_ms"] = peer / runs * 1e3;
    // Above 1 our transform is the slower one: 30 ms against 20 ms gives 1.5.
    state.counters["ratio"] = perRun / (peer / runs);
#endif
}
BENCHMARK(BM_FFT2D)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_SpotSearch(benchmark::State& state)
{
    const int w = 1280, h = 960;
    const int n = int(state.range(0));
    std::vector<float> pixels(size_t(w) * size_t(h) * 3, 0.1f);
    // Scattered highlights and a few bright patches.
    for (size_t i = 0; i < pixels.size(); i += 3 * 97)
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 40.0f;
    // One patch of 80 x 40 pixels, drawn last, so it replaces the highlights inside it.
    for (int y = 400; y < 440; ++y)
        for (int x = 600; x < 680; ++x)
            std::fill_n(&pixels[(size_t(y) * w + size_t(x)) * 3], 3, 12.0f);
    std::vector<radiel::StreakSpot> spots;
    for (auto _ : state) {
        radiel::FindBrightSpots(pixels.data(), w, h, n, 5.0f, 1.0f, spots);
        benchmark::DoNotOptimize(spots.data());
    }
    state.counters["spots"] = double(spots.size());
}
BENCHMARK(BM_SpotSearch)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
