// Photo segmentation on synthetic grey photos of 512 x 512 and 1024 x 1024
// (50 dark blobs on a bright background with noise, fixed seed), in ms
// per photo on one thread: region growing alone, the whole segmentation
// task per conversion and mode, and the contour tracer over the 50 blobs.
// Outside reference: with tolerance 0 and weight 1 the regions are the
// 8-connected equal-level components, which ImageMagick's
// `-connected-components 8` finds on the same image without its noise
// (a PGM file; its time includes its start and the file read). The peer's run prints our
// in-process time and the ratio as counters; it is skipped without
// ImageMagick.
#include "BenchInputs.h"
#include "Photo/PhotoImage.h"
#include "Photo/RegionGrowing.h"
#include "document/PropertySet.h"
#include "scan/defects/ContourTracer.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/PhotoSegmentation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// A filled disc with centre (x, y) and radius r, in pixels.
struct SegmentationBenchBlob {
    int x, y, r;
};

// The blobs of the photo of that side (fixed seed).
std::vector<SegmentationBenchBlob> SegmentationBenchBlobs(int side)
{
    std::mt19937 draw(11);
    // Centres keep 20 pixels from the border and radii reach at most 8, so each disc lies wholly
    // inside the photo and can be painted without bounds checks. For side 512 the largest centre
    // is 491 and the farthest pixel 499.
    std::uniform_int_distribution<int> at(20, side - 21), radius(2, 8);
    std::vector<SegmentationBenchBlob> blobs;
    // The braces fix the order of the draws as x, y, radius, so repeated calls with one side give
    // the same blobs. Nothing keeps the blobs apart, so they may overlap.
    for (int i = 0; i < 50; ++i)
        blobs.push_back({at(draw), at(draw), radius(draw)});
    return blobs;
}

// Background 200 with noise of +-3, blobs of level 30 with the same noise.
std::vector<uint8_t> SegmentationBenchPixels(int side, bool noise = true)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * side, 200);
    for (const SegmentationBenchBlob& b : SegmentationBenchBlobs(side))
        for (int y = b.y - b.r; y <= b.y + b.r; ++y)
            for (int x = b.x - b.r; x <= b.x + b.r; ++x)
                if ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y) <= b.r * b.r)
                    pixels[static_cast<size_t>(y) * side + x] = 30;
    if (noise) {
        // The noise has its own generator, so the blobs are the same with and without it. Levels
        // become 197 to 203 and 27 to 33, which cannot wrap around in a byte.
        std::mt19937 draw(5);
        std::uniform_int_distribution<int> shake(-3, 3);
        for (auto& p : pixels)
            p = static_cast<uint8_t>(p + shake(draw));
    }
    return pixels;
}

struct SegmentationBenchImage {
    std::vector<uint8_t> pixels;
    int side;
};

// The pixel reader handed to GrowRegions. It does not check x and y, so the box given there must
// end at side - 1.
int SegmentationBenchRead(void* data, int x, int y)
{
    const auto* image = static_cast<const SegmentationBenchImage*>(data);
    return image->pixels[static_cast<size_t>(y) * image->side + x];
}

int GrowAll(const SegmentationBenchImage& image, double tolerance, double weight)
{
    // One data pointer serves both callbacks: the reader takes it as a SegmentationBenchImage, the
    // counter as the whole struct. The image therefore has to stay the first member. It is a copy
    // of the pixels, made on each call and so part of the measured time.
    struct {
        SegmentationBenchImage image;
        int regions;
    } run{image, 0};
    // The box has inclusive corners. The second callback ignores the region it is given and only
    // counts the calls; it captures nothing, because decltype(run) does not evaluate run.
    GrowRegions({0, 0, image.side - 1, image.side - 1}, &SegmentationBenchRead,
                [](void* data, const int*, const int*, int, double, int) { ++static_cast<decltype(run)*>(data)->regions; },
                &run, {tolerance, 0, 1000000, weight}, nullptr, 0);
    return run.regions;
}

void BM_GrowRegions(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const SegmentationBenchImage image{SegmentationBenchPixels(side), side};
    int regions = 0;
    for (auto _ : state)
        regions = GrowAll(image, 10.0, 1.02);
    state.counters["regions"] = regions;
}
BENCHMARK(BM_GrowRegions)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

// Positive values are passed on as the "Convertor 1" setting. WINDOW and GROWING both run with
// convertor 0 and differ in the "Use segmentation" flag.
enum SegmentationBenchMode { SOBEL3 = 2, SOBEL5 = 3, SOBEL5B = 4, WINDOW = 0, GROWING = -1 };

void BM_SegmentationTask(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    PHOTO_IMAGE image;
    image.resize(side, side);
    image.resolution = side == 1024 ? 5 : 4;
    const std::vector<uint8_t> pixels = SegmentationBenchPixels(side);
    std::copy(pixels.begin(), pixels.end(), image.getPixels());
    // This reference keeps the settings alive through all passes. It is released after the loop,
    // which is also reached when no task could be made.
    auto* parameters = new PROPERTY_SET;
    parameters->addRef();
    parameters->addInt(5, "Convertor 1", mode > 0 ? mode : 0);
    // Convertor modes accept levels from 100 up to 1000000. The other two take 0 to 100, which
    // holds the blobs' 27 to 33 and leaves out the background's 197 to 203.
    parameters->addInt(10, "Level (min)", mode > 0 ? 100 : 0);
    parameters->addInt(11, "Level (max)", mode > 0 ? 1000000 : 100);
    parameters->addBool(26, "Use segmentation", mode == GROWING);
    int areas = 0;
    for (auto _ : state) {
        // A new photo for each pass, so the areas of one pass do not add to those of the next.
        auto* photo = new DF_PHOTO;
        photo->addRef();
        PHOTO_SEGMENTATION_TASK* task = MakePhotoSegmentationTask(photo, &image, parameters);
        if (!task) {
            state.SkipWithError("no task");
            photo->release();
            break;
        }
        // The work is done inside step(), which is called until it returns something other than 0.
        while (task->step() == 0) {
        }
        delete task;
        // The areas belong to the photo, not the task, so they can be read after the task is
        // deleted but must be read before the photo is released.
        areas = photo->areas.getCount();
        photo->release();
    }
    parameters->release();
    state.counters["areas"] = areas;
    state.SetLabel(mode == GROWING ? "growing" : mode == WINDOW ? "window" : mode == SOBEL3 ? "Sobel 3"
                                                                            : mode == SOBEL5 ? "Sobel 5" : "Sobel 5'");
}
BENCHMARK(BM_SegmentationTask)
    ->ArgsProduct({{512, 1024}, {SOBEL3, SOBEL5, SOBEL5B, WINDOW, GROWING}})
    ->Unit(benchmark::kMillisecond);

// What the tracer's callbacks share: the photo, the centre (sx, sy) of the blob being traced, and
// the count of edges reported so far.
struct SegmentationBenchMask {
    std::vector<uint8_t> pixels;
    int side;
    int sx, sy;
    int edges;
};

void BM_TraceContour(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    // Without noise the levels are exactly 30 and 200, so the threshold of 100 in the callbacks
    // separates blob from background.
    SegmentationBenchMask mask{SegmentationBenchPixels(side, false), side, 0, 0, 0};
    const std::vector<SegmentationBenchBlob> blobs = SegmentationBenchBlobs(side);
    CONTOUR_TRACE trace{
        [](int x, int y, void* data) {
            const auto* m = static_cast<SegmentationBenchMask*>(data);
            return m->pixels[static_cast<size_t>(y) * m->side + x] < 100 ? 1 : 0;
        },
        [](int* x, int* y, int* ox, int* oy, void* data) {
            auto* m = static_cast<SegmentationBenchMask*>(data);
            // From the blob's centre up to its top pixel.
            int top = m->sy;
            // The test top > 0 comes first and keeps the row index from going below 0. The walk
            // ends on a dark pixel with a bright one above it, and these two are the start handed
            // back. A lone blob with y = 100 and r = 5 gives rows 95 and 94.
            while (top > 0 && m->pixels[static_cast<size_t>(top - 1) * m->side + m->sx] < 100)
                --top;
            *x = m->sx, *y = top, *ox = m->sx, *oy = top - 1;
            return 1;
        },
        [](int, int, int, int, void* data) { ++static_cast<SegmentationBenchMask*>(data)->edges; },
        0, side - 1, side - 1, 0, &mask};
    for (auto _ : state) {
        // Reset on each pass, so the counter shows the edges of one pass over the 50 blobs. Where
        // blobs overlap, a shared outline can be counted more than once.
        mask.edges = 0;
        for (const SegmentationBenchBlob& b : blobs) {
            // The trace holds the address of mask, so setting the centre here is enough to move
            // its start to the next blob.
            mask.sx = b.x;
            mask.sy = b.y;
            TraceContour(trace);
        }
    }
    state.counters["edges"] = mask.edges;
}
BENCHMARK(BM_TraceContour)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_GrowRegions_PeerConnectedComponents(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    if (!bench::Installed("convert")) {
        state.SkipWithError("ImageMagick is not installed");
        return;
    }
    // Without the noise: ImageMagick refuses more than 65535 components,
    // and the noisy photo has more equal-level ones.
    const SegmentationBenchImage image{SegmentationBenchPixels(side, false), side};
    const auto path = bench::Scratch("segmentation_" + std::to_string(side) + ".pgm");
    {
        std::ofstream out(path, std::ios::binary);
        out << "P5 " << side << ' ' << side << " 255\n";
        out.write(reinterpret_cast<const char*>(image.pixels.data()), std::streamsize(image.pixels.size()));
    }
    const std::string command = "convert '" + path.string() +
                                "' -define connected-components:verbose=true -connected-components 8 null:"
                                " > /dev/null 2>&1";
    double peer = 0;
    int runs = 0;
    for (auto _ : state) {
        // std::system waits for the command to end, so the difference of the two readings is the
        // share of this one run.
        const double start = bench::ChildrenSeconds();
        const int status = std::system(command.c_str());
        const double took = bench::ChildrenSeconds() - start;
        if (status != 0) {
            state.SkipWithError("convert failed");
            break;
        }
        state.SetIterationTime(took);
        peer += took * 1e3;
        ++runs;
    }
    // Removed before the early return, so the file also goes when no run succeeded. That return
    // keeps the averages below from dividing by zero.
    std::filesystem::remove(path);
    if (runs == 0)
        return;
    // Ours on the same image: tolerance 0, weight 1, best of five.
    double ours = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(GrowAll(image, 0.0, 1.0));
        // Starts from 1e30 so that the first run always replaces it.
        ours = std::min(ours, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["peer_ms"] = peer / runs;
    state.counters["ours_ms"] = ours;
    // Above 1 means ours took less time. With 300 ms over 3 runs and our best at 20 ms, the ratio
    // is 100 / 20 = 5. The peer's figure is a mean, ours a minimum.
    state.counters["ratio"] = peer / runs / ours;
    std::printf("connected regions %d x %d: ours %.2f ms, ImageMagick %.2f ms, ratio %.2f\n", side, side, ours,
                peer / runs, peer / runs / ours);
}
BENCHMARK(BM_GrowRegions_PeerConnectedComponents)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
