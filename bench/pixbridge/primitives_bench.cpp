// The image-primitives layer's heavy filters on 2048 x 2048 images, on one
// thread and on all of them, beside the plain loops the tests take as their
// reference. Counters report time per pixel.
#include "pixbridge/primitives/Filters.h"
#include "pixbridge/primitives/Geometry.h"
#include "pixbridge/primitives/Segmentation.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Times image filters on one synthetic picture, twice over: as calls into the ippi layer, and as
// hand-written loops that visit each pixel on the calling thread. The picture is built on first
// use and then shared read-only; the 8-bit filters and loops read it through a pointer set inside
// its frame, so neighbourhoods may reach past the region's edge. A layer benchmark takes a thread
// argument, sets the thread count, prepares its buffers and only then enters the timed loop. Each
// benchmark ends by publishing time per pixel, which makes rows of either kind comparable.
constexpr int kSide = 2048;
constexpr int kFrame = 4;  // pixels around the region for the plain forms
// 2048 + 2 * 4 = 2056 pixels from one row to the next. For 8-bit data this is also the step in
// bytes that the ippi calls take.
constexpr int kStride = kSide + 2 * kFrame;

// A framed 8-bit image: smooth shading with some texture and a few edges.
const std::vector<Ipp8u>& image8()
{
    static const std::vector<Ipp8u> pixels = [] {
        std::vector<Ipp8u> p(size_t(kStride) * kStride);
        // Squares of 256 pixels alternate by 90 levels, which gives the edges; x * y % 17 is the
        // texture. At x = 300, y = 10 the terms are 100 + 2 + 8 + 90 = 200. Larger sums wrap at
        // 256.
        for (int y = 0; y < kStride; ++y)
            for (int x = 0; x < kStride; ++x)
                p[size_t(y) * kStride + x] = Ipp8u((x / 3 + y / 5 + (x * y) % 17 + ((x / 256 + y / 256) % 2) * 90) % 256);
        return p;
    }();
    return pixels;
}

// Starts 4 * 2056 + 4 = 8228 bytes in. A filter may read up to kFrame pixels beyond the region on
// each side; the 5 x 5 windows need two, so a wider window than 9 x 9 would need a larger frame.
const Ipp8u* region8() { return image8().data() + kFrame * kStride + kFrame; }

const std::vector<Ipp32f>& image32()
{
    static const std::vector<Ipp32f> pixels = [] {
        std::vector<Ipp32f> p(size_t(kSide) * kSide);
        // Copies by running index, not by row and column: rows here hold 2048 values against 2056
        // there, so the picture shears by 8 pixels per row. Values end up in 0..1. There is no
        // frame, because the filter that reads this image replicates its border.
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = Ipp32f(image8()[i % image8().size()]) / 255.0f;
        return p;
    }();
    return pixels;
}

void perPixel(benchmark::State& state)
{
    // The rate is pixels times iterations over time, and kInvert turns it into seconds per pixel.
    // An iteration of 4.194304 ms over the 4194304 pixels shows as 1 ns.
    state.counters["per_pixel"] = benchmark::Counter(double(kSide) * kSide,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// Argument 0 stands for every processor OpenMP reports; other values are taken as the thread count
// itself.
int threadsOf(const benchmark::State& state) { return state.range(0) == 0 ? omp_get_num_procs() : int(state.range(0)); }

// Wall-clock time: the work runs on threads other than the timing one.
void threadArgs(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Arg(0)->ArgName("threads(0=all)")->Unit(benchmark::kMillisecond)->UseRealTime();
}

// ---- The layer

void BM_FilterGauss5x5(benchmark::State& state)
{
    ippSetNumThreads(threadsOf(state));
    std::vector<Ipp8u> out(size_t(kSide) * kSide);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ippiFilterGauss_8u_C1R(region8(), kStride, out.data(), kSide, {kSide, kSide}, ippMskSize5x5));
    perPixel(state);
}
BENCHMARK(BM_FilterGauss5x5)->Apply(threadArgs);

void BM_FilterGaussBorder32f(benchmark::State& state)
{
    ippSetNumThreads(threadsOf(state));
    int bytes = 0;
    // The size query must get the same region and kernel size, 7, as the filter call below, since
    // the work buffer is allocated from its answer.
    ippiFilterGaussGetBufferSize_32f_C1R({kSide, kSide}, 7, &bytes);
    std::vector<Ipp8u> buffer(static_cast<size_t>(bytes));
    std::vector<Ipp32f> out(size_t(kSide) * kSide);
    for (auto _ : state)
        benchmark::DoNotOptimize(ippiFilterGaussBorder_32f_C1R(image32().data(), kSide * 4, out.data(), kSide * 4,
                                                               {kSide, kSide}, 7, 1.5f, ippBorderRepl, 0, buffer.data()));
    perPixel(state);
}
BENCHMARK(BM_FilterGaussBorder32f)->Apply(threadArgs);

void BM_FilterMedian5x5(benchmark::State& state)
{
    ippSetNumThreads(threadsOf(state));
    std::vector<Ipp8u> out(size_t(kSide) * kSide);
    // Anchor {2, 2} is the centre of the 5 x 5 mask, so the window covers two pixels to each side,
    // as in the plain median.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ippiFilterMedian_8u_C1R(region8(), kStride, out.data(), kSide, {kSide, kSide}, {5, 5}, {2, 2}));
    perPixel(state);
}
BENCHMARK(BM_FilterMedian5x5)->Apply(threadArgs);

void BM_FilterSobel3x3(benchmark::State& state)
{
    ippSetNumThreads(threadsOf(state));
    std::vector<Ipp16s> out(size_t(kSide) * kSide);
    // Steps are in bytes: the 16-bit output needs kSide * 2, while the 8-bit source uses kStride
    // as it is.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ippiFilterSobelVert_8u16s_C1R(region8(), kStride, out.data(), kSide * 2, {kSide, kSide}, ippMskSize3x3));
    perPixel(state);
}
BENCHMARK(BM_FilterSobel3x3)->Apply(threadArgs);

void BM_FilterBilateral5x5(benchmark::State& state)
{
    ippSetNumThreads(threadsOf(state));
    int bytes = 0;
    // Order matters: query the size, allocate the block, initialise the spec inside it, then
    // filter. The spec lives in the block, so the block has to outlast the loop, and the mask size
    // must agree in all three calls.
    ippiFilterBilateralGetBufSize_8u_C1R(ippiFilterBilateralGauss, {kSide, kSide}, {5, 5}, &bytes);
    std::vector<Ipp8u> block(static_cast<size_t>(bytes));
    auto* s = reinterpret_cast<IppiFilterBilateralSpec*>(block.data());
    // 400 and 4 are squared sigmas, 20 grey levels and 2 pixels. The plain loop writes them
    // doubled, as 800 and 8; change both places together.
    ippiFilterBilateralInit_8u_C1R(ippiFilterBilateralGauss, {5, 5}, 400.0f, 4.0f, 1, s);
    std::vector<Ipp8u> out(size_t(kSide) * kSide);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ippiFilterBilateral_8u_C1R(region8(), kStride, out.data(), kSide, {kSide, kSide}, {5, 5}, s));
    perPixel(state);
}
BENCHMARK(BM_FilterBilateral5x5)->Apply(threadArgs);

void resizeBench(benchmark::State& state, int interpolation)
{
    ippSetNumThreads(threadsOf(state));
    // 2048 x 2048 out of a 1433 x 1433 source (factor 1.43).
    const int src = 1433;
    std::vector<Ipp8u> out(size_t(kSide) * kSide);
    for (auto _ : state)
        benchmark::DoNotOptimize(ippiResize_8u_C1R(region8(), {src, src}, kStride, {0, 0, src, src}, out.data(), kSide,
                                                   {kSide, kSide}, double(kSide) / src, double(kSide) / src,
                                                   interpolation));
    // Counts destination pixels, 2048 x 2048, not the 1433 x 1433 that are read.
    perPixel(state);
}
void BM_ResizeLinear(benchmark::State& state) { resizeBench(state, IPPI_INTER_LINEAR); }
void BM_ResizeCubic(benchmark::State& state) { resizeBench(state, IPPI_INTER_CUBIC); }
BENCHMARK(BM_ResizeLinear)->Apply(threadArgs);
BENCHMARK(BM_ResizeCubic)->Apply(threadArgs);

void BM_DistanceTransform(benchmark::State& state)
{
    ippSetNumThreads(threadsOf(state));
    std::vector<Ipp8u> src(size_t(kSide) * kSide);
    // With a 64-bit size_t the product does not overflow, so the zeros fall at multiples of 997:
    // columns 0, 997 and 1994 in row 0, then 943 and 1940 in row 1. These 4207 zeros are the
    // pixels that distances are measured to.
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = (i * 2654435761u) % 997 == 0 ? 0 : 255;
    Ipp32s metrics[2];
    // Fills the two step costs of a 3 x 3 mask, straight and diagonal, which the transform takes
    // as input.
    ippiGetDistanceTransformMask_32s(3, ippiNormL2, metrics);
    std::vector<Ipp16u> out(size_t(kSide) * kSide);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ippiDistanceTransform_3x3_8u16u_C1R(src.data(), kSide, out.data(), kSide * 2, {kSide, kSide}, metrics));
    perPixel(state);
}
BENCHMARK(BM_DistanceTransform)->Apply(threadArgs);

// ---- The plain loops the tests compare with

void BM_PlainGauss5x5(benchmark::State& state)
{
    // The weights add up to 571 (30 + 128 + 255 + 128 + 30), the divisor used below.
    static const int k[5][5] = {{2, 7, 12, 7, 2}, {7, 31, 52, 31, 7}, {12, 52, 127, 52, 12}, {7, 31, 52, 31, 7}, {2, 7, 12, 7, 2}};
    std::vector<Ipp8u> out(size_t(kSide) * kSide);
    const Ipp8u* s = region8();
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                int sum = 0;
                for (int j = -2; j <= 2; ++j)
                    for (int i = -2; i <= 2; ++i)
                        sum += k[j + 2][i + 2] * s[(y + j) * kStride + x + i];
                // Adding 285, half of 571, rounds to nearest: a sum of 1000 gives 1285 / 571 = 2.
                // A flat area of 255 stays 255, so the cast cannot overflow.
                out[size_t(y) * kSide + x] = Ipp8u((sum + 285) / 571);
            }
        benchmark::DoNotOptimize(out.data());
    }
    perPixel(state);
}
// Registered without threadArgs, so the body must not ask for state.range(0). The rate is taken
// from CPU time here, not wall-clock time.
BENCHMARK(BM_PlainGauss5x5)->Unit(benchmark::kMillisecond);

void BM_PlainMedian5x5(benchmark::State& state)
{
    std::vector<Ipp8u> out(size_t(kSide) * kSide);
    const Ipp8u* s = region8();
    for (auto _ : state) {
        std::vector<int> window;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Clearing keeps the capacity, so the window stops allocating once it has held 25
                // values.
                window.clear();
                for (int j = -2; j <= 2; ++j)
                    for (int i = -2; i <= 2; ++i)
                        window.push_back(s[(y + j) * kStride + x + i]);
                std::sort(window.begin(), window.end());
                // Index 12 is the middle of 25 sorted values.
                out[size_t(y) * kSide + x] = Ipp8u(window[12]);
            }
        benchmark::DoNotOptimize(out.data());
    }
    perPixel(state);
}
BENCHMARK(BM_PlainMedian5x5)->Unit(benchmark::kMillisecond);

void BM_PlainSobel3x3(benchmark::State& state)
{
    std::vector<Ipp16s> out(size_t(kSide) * kSide);
    const Ipp8u* s = region8();
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const Ipp8u* p = s + y * kStride + x;
                // Left column minus right column, the middle row counted twice. With 100 on the
                // left and 20 on the right the result is 400 - 80 = 320; the extremes are -1020
                // and 1020, hence the signed 16-bit output.
                out[size_t(y) * kSide + x] = Ipp16s((p[-kStride - 1] + 2 * p[-1] + p[kStride - 1]) -
                                                    (p[-kStride + 1] + 2 * p[1] + p[kStride + 1]));
            }
        benchmark::DoNotOptimize(out.data());
    }
    perPixel(state);
}
BENCHMARK(BM_PlainSobel3x3)->Unit(benchmark::kMillisecond);

void BM_PlainBilateral5x5(benchmark::State& state)
{
    std::vector<Ipp8u> out(size_t(kSide) * kSide);
    const Ipp8u* s = region8();
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int c = s[y * kStride + x];
                double sum = 0, weights = 0;
                for (int j = -2; j <= 2; ++j)
                    for (int i = -2; i <= 2; ++i) {
                        const int v = s[(y + j) * kStride + x + i];
                        // Nearness in space times nearness in grey level. A neighbour one pixel
                        // aside and 20 levels off weighs exp(-1/8) * exp(-1/2), about 0.54. The
                        // centre weighs 1, so the division below never meets zero.
                        const double w = std::exp(-(i * i + j * j) / 8.0) * std::exp(-double(v - c) * (v - c) / 800.0);
                        sum += w * v;
                        weights += w;
                    }
                out[size_t(y) * kSide + x] = Ipp8u(std::nearbyint(sum / weights));
            }
        benchmark::DoNotOptimize(out.data());
    }
    perPixel(state);
}
BENCHMARK(BM_PlainBilateral5x5)->Unit(benchmark::kMillisecond);

void BM_PlainResizeLinear(benchmark::State& state)
{
    const int src = 1433;
    const double f = double(kSide) / src;
    std::vector<Ipp8u> out(size_t(kSide) * kSide);
    const Ipp8u* s = region8();
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Maps pixel centres to pixel centres. For x = 0 this gives cx of about -0.15,
                // hence x0 = -1 and tx = 0.85; floor is needed because a plain cast would give x0
                // = 0 and a negative weight.
                const double cx = (x + 0.5) / f - 0.5, cy = (y + 0.5) / f - 0.5;
                const int x0 = int(std::floor(cx)), y0 = int(std::floor(cy));
                const double tx = cx - x0, ty = cy - y0;
                // Clamping repeats the source's edge pixels, so x0 = -1 and x0 + 1 = 1433 read
                // columns 0 and 1432. Without it, pixels outside the 1433 x 1433 source would
                // blend in.
                const auto px = [&](int a, int b) {
                    return double(s[std::clamp(b, 0, src - 1) * kStride + std::clamp(a, 0, src - 1)]);
                };
                out[size_t(y) * kSide + x] = Ipp8u(std::nearbyint(
                    (1 - ty) * ((1 - tx) * px(x0, y0) + tx * px(x0 + 1, y0)) +
                    ty * ((1 - tx) * px(x0, y0 + 1) + tx * px(x0 + 1, y0 + 1))));
            }
        benchmark::DoNotOptimize(out.data());
    }
    perPixel(state);
}
BENCHMARK(BM_PlainResizeLinear)->Unit(benchmark::kMillisecond);

}  // namespace
