// Photo texture regions of a synthetic stone: 20 inclusions outlined on 8
// grey photos of 1600 x 1200 through the faked viewer faces. Times the
// first computation of every region (crops, grey, JPEG at quality 93) and
// the steady case of a selection change: the export with packed textures
// and the upload of the record with regions present. The JPEG share is
// set beside tjbench on a crop of the same size where it is installed, both
// by CPU time: ours warm in process, this thread's CPU time of making the
// crop's image from its pixels and compressing it; the tool's CPU time per
// compression from two of its runs of different lengths (the CPU seconds
// the longer run takes more, over the compressions it does more, so that
// the start of the process cancels out).
#include "tests/rendering/RegionFakes.h"

#include "rendering/scene/InclusionArray.h"
#include "rendering/InclusionsSerializer.h"
#include "rendering/common/Message.h"
#include "rendering/inclusions/InclusionAtlas.h"
#include "rendering/inclusions/RegionManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>

using namespace region_fakes;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1600, kHeight = 1200, kPhotos = 8;

// The stone, its photos and inclusions, and a manager holding them.
struct Stone {
    Stone()
    {
        rendering::SetMessagePresenter([](const std::string&) {});
        inclusionAutomation.stone.reset(MakeBox(DEVORU(-2.5, -2.5, -2.5), DEVORU(2.5, 2.5, 2.5)));
        diamond.model.reset(MakeBox(DEVORU(-2.5, -2.5, -2.5), DEVORU(2.5, 2.5, 2.5)));
        std::vector<FakePhoto*> set;
        for (int p = 0; p < kPhotos; ++p) {
            photos.push_back(std::make_unique<FakePhoto>(kWidth, kHeight, uint16_t(p + 1), Identity()));
            set.push_back(photos.back().get());
        }
        collection.sets = {set};
        const std::vector<std::pair<double, double>> square = {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}};
        for (int k = 0; k < 20; ++k) {
            const double y = -1.6 + 0.8 * (k % 5), z = -1.2 + 0.8 * (k / 5);
            inclusions.push_back(std::make_unique<FakeInclusion>(uint32_t(k + 1)));
            FakeInclusion& i = *inclusions.back();
            i.typeId = GuidOf(rendering::GetGUIDLibrary().Kind(1 + k % 3));
            i.own.reset(MakeBox(DEVORU(-0.3, y - 0.3, z - 0.3), DEVORU(0.3, y + 0.3, z + 0.3)));
            i.projected = square;
            for (int p = 0; p < kPhotos; ++p) {
                Reference r;
                r.number = uint16_t(p + 1);
                r.outline = square;
                i.references.push_back(r);
            }
            inclusionAutomation.inclusions.push_back(&i);
        }
        automation.photos = &collection;
        automation.inclusions = &inclusionAutomation;
        manager.SetAutomation(&automation);
        manager.OnHostEvent(0);
    }
    ~Stone()
    {
        manager.OnHostEvent(1);
        rendering::SetMessagePresenter({});
    }

    std::vector<std::unique_ptr<FakePhoto>> photos;
    std::vector<std::unique_ptr<FakeInclusion>> inclusions;
    FakePhotoCollection collection;
    FakeInclusionAutomation inclusionAutomation;
    FakeAutomation automation;
    FakeDiamond diamond;
    rendering::CInclusionTextureRegionManager manager;
};

void RecomputeRegions(benchmark::State& state)
{
    Stone stone;
    for (auto _ : state) {
        stone.manager.DropComputedRegions();
        benchmark::DoNotOptimize(stone.manager.RecomputeRegions());
    }
    int regions = 0;
    for (const auto& i : stone.inclusions) {
        rendering::KindIdentifier id;
        std::memcpy(id.data(), &i->id, 16);
        if (const rendering::CInclusionRegionsSet* set = stone.manager.FindSet(id))
            regions += set->RecordCount();
    }
    state.counters["regions"] = regions;
}
BENCHMARK(RecomputeRegions)->Unit(benchmark::kMillisecond)->Iterations(3);

void SelectionChange(benchmark::State& state)
{
    Stone stone;
    stone.manager.RecomputeRegions();
    gemrender::CInclusionArray array;
    for (auto _ : state) {
        rendering::CInclusionsSerializer record;
        stone.manager.ExportInclusions(&record, &stone.diamond, rendering::kPackTextures);
        rendering::ApplyInclusionRecord(array, nullptr, record);
        benchmark::DoNotOptimize(array.Count());
    }
}
BENCHMARK(SelectionChange)->Unit(benchmark::kMillisecond);

// A region crop: the inclusion's 154-pixel box with its margins, aligned.
constexpr int kCrop = 208;

std::vector<uint8_t> CropPixels()
{
    std::vector<uint8_t> grey(size_t(kCrop) * kCrop);
    for (int y = 0; y < kCrop; ++y)
        for (int x = 0; x < kCrop; ++x)
            grey[size_t(y) * kCrop + size_t(x)] = uint8_t(x + 3 * y);
    return grey;
}

double ThreadSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double ChildrenSeconds()
{
    rusage use{};
    ::getrusage(RUSAGE_CHILDREN, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
}

void JpegCrop_Ours(benchmark::State& state)
{
    const std::vector<uint8_t> grey = CropPixels();
    for (auto _ : state) {
        const double start = ThreadSeconds();
        rendering::CInclusionImage image;
        image.SetPixels(grey.data(), kCrop, kCrop, 1, kCrop, rendering::CInclusionImage::kJpegGrey, false);
        benchmark::DoNotOptimize(image.Compress());
        state.SetIterationTime(ThreadSeconds() - start);
    }
    state.SetItemsProcessed(state.iterations() * kCrop * kCrop);
}
BENCHMARK(JpegCrop_Ours)->ArgName("square_px")->Arg(kCrop)->Unit(benchmark::kMicrosecond)->UseManualTime();

// One tjbench run of benchtime seconds: its CPU seconds and the
// compressions it did (its rate times its time); false when it fails.
bool RunTjbench(const fs::path& input, double benchtime, double& seconds, double& compressions)
{
    // A grey JPEG as ours, compression only.
    const std::string command = "tjbench '" + input.string() +
                                "' 93 -quiet -componly -nowrite -subsamp GRAY -benchtime " +
                                std::to_string(benchtime) + " -warmup 0 2>&1";
    const double start = ChildrenSeconds();
    FILE* pipe = ::popen(command.c_str(), "r");
    double mpixels = -1;
    char line[512];
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string a, b, c, d;
        int quality = 0, w = 0, h = 0;
        double perf = 0;
        if (fields >> a >> b >> c >> quality >> w >> h >> perf && quality == 93 && w == kCrop)
            mpixels = perf;
    }
    if (!pipe || ::pclose(pipe) != 0 || mpixels <= 0)
        return false;
    seconds = ChildrenSeconds() - start;
    compressions = mpixels * 1e6 * benchtime / (double(kCrop) * kCrop);
    return true;
}

void JpegCrop_Peer(benchmark::State& state)
{
    if (std::system("command -v tjbench > /dev/null 2>&1") != 0) {
        state.SkipWithError("tjbench is not installed");
        return;
    }
    const fs::path input = fs::temp_directory_path() / "region_bench_crop.pgm";
    {
        const std::vector<uint8_t> grey = CropPixels();
        std::ofstream out(input, std::ios::binary);
        out << "P5 " << kCrop << ' ' << kCrop << " 255\n";
        out.write(reinterpret_cast<const char*>(grey.data()), std::streamsize(grey.size()));
    }
    for (auto _ : state) {
        double shortSeconds = 0, shortCount = 0, longSeconds = 0, longCount = 0;
        if (!RunTjbench(input, 0.1, shortSeconds, shortCount) || !RunTjbench(input, 0.4, longSeconds, longCount) ||
            longCount <= shortCount || longSeconds <= shortSeconds) {
            state.SkipWithError("tjbench failed");
            break;
        }
        state.SetIterationTime((longSeconds - shortSeconds) / (longCount - shortCount));
    }
    state.SetItemsProcessed(state.iterations() * kCrop * kCrop);
    fs::remove(input);
}
BENCHMARK(JpegCrop_Peer)->ArgName("square_px")->Arg(kCrop)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3);

}  // namespace
