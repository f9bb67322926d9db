// Connected areas of 512 x 512 grey images (empty, sparse dust, noise) and
// a 100-image tracking series, in ms per image. Outside reference:
// ImageMagick's 8-connected components on the same images written as PGM
// files (it cannot run, and fails the benchmark run, when ImageMagick is
// not installed). The pair FindImageAreas_Ours/_Peer is the same work on
// both sides: a fresh process that reads the PGM file and finds its areas,
// timed by the process's CPU time; FindImageAreas_InProcess is ours alone,
// warm, on an image in memory.
#include "BenchInputs.h"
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

void FindImageAreas_InProcess(benchmark::State& state)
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
BENCHMARK(FindImageAreas_InProcess)->Arg(EMPTY)->Arg(DUST)->Arg(NOISE)->Unit(benchmark::kMillisecond);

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

// The image of the kind as a PGM file; empty when it cannot be written.
fs::path PgmFile(Kind kind)
{
    const fs::path path = bench::Scratch(std::string("areas_") + Name(kind) + ".pgm");
    const std::vector<uint8_t> image = Picture(kind);
    std::ofstream out(path, std::ios::binary);
    out << "P5 " << AREA_IMAGE_SIDE << ' ' << AREA_IMAGE_SIDE << " 255\n";
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    return out ? path : fs::path();
}

// Started with KAVEM_BENCH_IMAGE_AREAS naming a PGM file of 512 x 512,
// this program finds that image's areas and ends before its benchmarks.
const int kFindAreasAndEnd = [] {
    const char* file = std::getenv("KAVEM_BENCH_IMAGE_AREAS");
    if (!file)
        return 0;
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, most = 0;
    in >> magic >> w >> h >> most;
    in.get();
    std::vector<uint8_t> image(AREA_IMAGE_BYTES);
    if (magic != "P5" || w != AREA_IMAGE_SIDE || h != AREA_IMAGE_SIDE || most != 255 ||
        !in.read(reinterpret_cast<char*>(image.data()), std::streamsize(image.size())))
        std::_Exit(1);
    AREA_LIST* list = FindImageAreas(image.data(), 100);
    DeleteAreaList(list);
    std::_Exit(0);
}();

void TimeAreasCommand(benchmark::State& state, bool ours)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    if (!ours && !ImageMagickInstalled()) {
        state.SkipWithError("ImageMagick is not installed");
        return;
    }
    const fs::path input = PgmFile(kind);
    if (input.empty()) {
        state.SkipWithError("cannot write the image");
        return;
    }
    const std::string command = ours ? bench::ThisProgramWith("KAVEM_BENCH_IMAGE_AREAS", input.string())
                                     : "convert '" + input.string() +
                                           "' -threshold 39% -define connected-components:verbose=true"
                                           " -connected-components 8 null: > /dev/null 2>&1";
    bench::TimeCommand(state, command, ours ? "the finding process failed" : "convert failed");
    fs::remove(input);
}

void FindImageAreas_Ours(benchmark::State& state)
{
    TimeAreasCommand(state, true);
}

void FindImageAreas_Peer(benchmark::State& state)
{
    TimeAreasCommand(state, false);
}

BENCHMARK(FindImageAreas_Ours)->ArgName("kind")->Arg(EMPTY)->Arg(DUST)->Arg(NOISE)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(FindImageAreas_Peer)->ArgName("kind")->Arg(EMPTY)->Arg(DUST)->Arg(NOISE)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
