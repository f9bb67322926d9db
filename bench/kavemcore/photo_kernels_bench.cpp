// The scaled copies of a 512 x 512 photo (every table entry, a
// non-identity table, bytes of photo per second) against a plain per-pixel
// loop of the same rule, and the conversion chain with 1, 3 and 5 enabled
// 3 x 3 and 5 x 5 kinds at 512 and 1024 (frames per second), with one
// frequency-domain kind over a square of 512 apart. The pair
// PhotoConvolve_Ours/_Peer runs one 3 x 3 kernel ("HFF 2:") over the same
// 1024 x 1024 PGM file as a whole process, ours against ImageMagick's
// "convert -morphology Convolve" (skipped when it is not installed).

#include "Photo/PHOTOCVT.h"
#include "Photo/PHTRANSF/ScaleKernels.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "glue_vc/Print.h"

#include "BenchInputs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 512;

struct Frame {
    Frame() : pixels(kSide * kSide)
    {
        std::mt19937 random(512);
        for (auto& p : pixels)
            p = static_cast<unsigned char>(random());
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<unsigned char>(255 - i);
    }
    std::vector<unsigned char> pixels;
    unsigned char table[256];
};

const Frame& TheFrame()
{
    static const Frame frame;
    return frame;
}

void PhotoScaleKernel(benchmark::State& state)
{
    const PHOTO_SCALE_ENTRY& e = PhotoScaleKernels[state.range(0)];
    std::vector<unsigned char> out(static_cast<size_t>(e.width) * e.height);
    for (auto _ : state) {
        e.kernel(out.data(), TheFrame().pixels.data(), TheFrame().table);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(PhotoScaleKernel)->ArgName("entry")->DenseRange(0, PHOTO_SCALE_KERNEL_COUNT - 1);

// The plain loop: for every output pixel the mean of its source block (the
// block-mean entries 2, 4 and 7), as a reference of what a naive copy costs.
void PhotoScalePlain(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int out = kSide / n;
    std::vector<unsigned char> result(static_cast<size_t>(out) * out);
    const Frame& f = TheFrame();
    for (auto _ : state) {
        for (int y = 0; y < out; ++y)
            for (int x = 0; x < out; ++x) {
                int sum = 0;
                for (int dy = 0; dy < n; ++dy)
                    for (int dx = 0; dx < n; ++dx)
                        sum += f.pixels[static_cast<size_t>(y * n + dy) * kSide + x * n + dx];
                result[static_cast<size_t>(y) * out + x] = f.table[sum / (n * n)];
            }
        benchmark::DoNotOptimize(result.data());
    }
    state.SetBytesProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(PhotoScalePlain)->ArgName("block")->Arg(2)->Arg(4)->Arg(8);

// The chain: side, number of enabled entries; the kinds alternate between
// a 3 x 3 one ("Sobel 3", "HFF 1:", "La Plase 2:") and "Sobel 5'".
void PhotoConversionChain(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    const int kinds[] = {CONVERT_SOBEL3, CONVERT_SOBEL5B, CONVERT_HFF1, CONVERT_SOBEL5B, CONVERT_LAPLACE2};
    ViewChannelTable list;
    list.entries.clear();
    for (int i = 0; i < count; ++i)
        list.entries.push_back({kinds[i], 1});
    PHOTO_IMAGE image;
    image.resize(side, side);
    std::vector<unsigned char> source(static_cast<size_t>(side) * side);
    std::mt19937 random(1024);
    for (auto& p : source)
        p = static_cast<unsigned char>(random());
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(source.begin(), source.end(), image.getPixels());
        state.ResumeTiming();
        ConvertPhotoImage(&image, list);
        benchmark::DoNotOptimize(image.getPixels());
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PhotoConversionChain)
    ->ArgNames({"side", "kinds"})
    ->ArgsProduct({{512, 1024}, {1, 3, 5}})
    ->Unit(benchmark::kMillisecond);

// "Fourier" over the largest square of a 512 x 512 image with the first
// frame's margins at 0: f = 512.
void PhotoConversionFourier(benchmark::State& state)
{
    int left, top, right, bottom;
    GetFrame1Pixels(&left, &top, &right, &bottom);
    SetFrame1Pixels(1, 1, 1, 1);
    ViewChannelTable list;
    list.entries = {{CONVERT_FOURIER, 1}};
    PHOTO_IMAGE image;
    image.resize(kSide, kSide);
    const PRINT_FUNCTION saved = GetPrintFunction();
    SetPrintFunction(&PrintNothing);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(TheFrame().pixels.begin(), TheFrame().pixels.end(), image.getPixels());
        state.ResumeTiming();
        ConvertPhotoImage(&image, list);
        benchmark::DoNotOptimize(image.getPixels());
    }
    SetPrintFunction(saved);
    SetFrame1Pixels(left, top, right, bottom);
}
BENCHMARK(PhotoConversionFourier)->Unit(benchmark::kMillisecond)->Iterations(1);

namespace fs = std::filesystem;

constexpr int kConvolveSide = 1024;

// Started with KAVEM_BENCH_CONVOLVE naming a PGM file, this program runs
// "HFF 2:" over it, writes the result beside it and ends before its
// benchmarks.
const int kConvolveAndEnd = [] {
    const char* file = std::getenv("KAVEM_BENCH_CONVOLVE");
    if (!file)
        return 0;
    int w = 0, h = 0;
    std::vector<unsigned char> pixels;
    PHOTO_IMAGE image;
    if (!bench::ReadPgm(file, w, h, pixels, 8192) || w < 3 || h < 3 || !image.resize(w, h))
        std::_Exit(1);
    std::copy(pixels.begin(), pixels.end(), image.getPixels());
    ViewChannelTable list;
    list.entries = {{CONVERT_HFF2, 1}};
    ConvertPhotoImage(&image, list);
    const bool out = bench::WritePgm(std::string(file) + ".out.pgm", w, h, image.getPixels());
    std::_Exit(out ? 0 : 1);
}();

void TimeConvolve(benchmark::State& state, bool ours)
{
    if (!ours && !bench::Installed("convert")) {
        state.SkipWithError("ImageMagick is not installed");
        return;
    }
    const fs::path input = bench::Scratch("convolve.pgm");
    std::vector<unsigned char> picture(static_cast<size_t>(kConvolveSide) * kConvolveSide);
    std::mt19937 random(7);
    for (auto& p : picture)
        p = static_cast<unsigned char>(random());
    if (!bench::WritePgm(input.string(), kConvolveSide, kConvolveSide, picture.data())) {
        state.SkipWithError("cannot write the picture");
        return;
    }
    const std::string command =
        ours ? bench::ThisProgramWith("KAVEM_BENCH_CONVOLVE", input.string())
             : "convert '" + input.string() + "' -morphology Convolve '3x3: -1,-1,-1 -1,9,-1 -1,-1,-1' '" +
                   input.string() + ".out.pgm' > /dev/null 2>&1";
    bench::TimeCommand(state, command, ours ? "the conversion process failed" : "convert failed");
    fs::remove(input);
    fs::remove(input.string() + ".out.pgm");
}

void PhotoConvolve_Ours(benchmark::State& state)
{
    TimeConvolve(state, true);
}

void PhotoConvolve_Peer(benchmark::State& state)
{
    TimeConvolve(state, false);
}
BENCHMARK(PhotoConvolve_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(PhotoConvolve_Peer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
