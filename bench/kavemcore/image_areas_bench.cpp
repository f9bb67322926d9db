// Connected areas of 512 x 512 grey images (empty, sparse dust, noise) and
// a 100-image tracking series, in ms per image. Outside reference:
// ImageMagick's 8-connected components on the same images written as PGM
// files, as the peer of each image (it cannot run, and fails the
// benchmark run, when ImageMagick is not installed).
#include "Geometry/AreaLists.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum Kind { EMPTY, DUST, NOISE };

// Dust: 40 small blobs; noise: a third of the pixels bright.
std::vector<uint8_t> Picture(Kind kind, unsigned seed = 1)
{
    std::vector<uint8_t> image(AREA_IMAGE_BYTES, 10);
    std::mt19937 random(seed);
    if (kind == DUST) {
        std::uniform_int_distribution<int> at(10, 500);
        for (int i = 0; i < 40; ++i) {
            const int r = at(random), c = at(random);
            for (int y = r; y < r + 3; ++y)
                for (int x = c; x < c + 3; ++x)
                    image[y * AREA_IMAGE_SIDE + x] = 200;
        }
    } else if (kind == NOISE) {
        std::bernoulli_distribution bright(1.0 / 3);
        for (auto& p : image)
            p = bright(random) ? 200 : 10;
    }
    return image;
}

const char* Name(Kind kind)
{
    return kind == EMPTY ? "empty" : kind == DUST ? "dust" : "noise";
}

void FindImageAreas_Ours(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    const std::vector<uint8_t> source = Picture(kind);
    std::vector<uint8_t> work(source.size());
    for (auto _ : state) {
        state.PauseTiming();
        work = source;
        state.ResumeTiming();
        AREA_LIST* list = FindImageAreas(work.data(), 100);
        benchmark::DoNotOptimize(list);
        DeleteAreaList(list);
    }
    state.SetLabel(Name(kind));
}
BENCHMARK(FindImageAreas_Ours)->Arg(EMPTY)->Arg(DUST)->Arg(NOISE)->Unit(benchmark::kMillisecond);

// Dust drifting one pixel per image.
int DriftingDust(uint8_t* buffer, void*, int index)
{
    if (index >= 100)
        return 0;
    std::fill(buffer, buffer + AREA_IMAGE_BYTES, 10);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> at(20, 380);
    for (int i = 0; i < 40; ++i) {
        const int r = at(random) + index, c = at(random) + index;
        for (int y = r; y < r + 3; ++y)
            for (int x = c; x < c + 3; ++x)
                buffer[y * AREA_IMAGE_SIDE + x] = 200;
    }
    return 1;
}

void TrackAreasFromSource_Series(benchmark::State& state)
{
    std::vector<AREA_TRACK_OUT> out;
    for (auto _ : state) {
        const int tracks = TrackAreasFromSource(out, {100, 0.5, 3, 3, 50}, &DriftingDust, nullptr);
        benchmark::DoNotOptimize(tracks);
    }
    // Iteration time / 100: the time per image.
    state.counters["images"] = benchmark::Counter(100.0 * state.iterations(), benchmark::Counter::kIsRate);
    state.SetLabel("100 images; 1000 / images = ms per image");
}
BENCHMARK(TrackAreasFromSource_Series)->Unit(benchmark::kMillisecond);

bool ImageMagickInstalled()
{
    FILE* pipe = ::popen("convert -version 2>/dev/null", "r");
    if (!pipe)
        return false;
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    return read && std::string(line).find("Version: ImageMagick") != std::string::npos;
}

void FindImageAreas_Peer(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    if (!ImageMagickInstalled()) {
        state.SkipWithError("ImageMagick is not installed");
        return;
    }
    const fs::path input = fs::temp_directory_path() / (std::string("image_areas_bench_") + Name(kind) + ".pgm");
    {
        const std::vector<uint8_t> image = Picture(kind);
        std::ofstream out(input, std::ios::binary);
        out << "P5 " << AREA_IMAGE_SIDE << ' ' << AREA_IMAGE_SIDE << " 255\n";
        out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    }
    const std::string command = "convert '" + input.string() +
                                "' -threshold 39% -define connected-components:verbose=true"
                                " -connected-components 8 null: > /dev/null 2>&1";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("convert failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetLabel(Name(kind));
    fs::remove(input);
}
BENCHMARK(FindImageAreas_Peer)
    ->Arg(EMPTY)
    ->Arg(DUST)
    ->Arg(NOISE)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace
