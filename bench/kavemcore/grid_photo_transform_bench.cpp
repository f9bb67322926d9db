// The photo transformation from a calibration grid photo: the whole build
// on 512 and 1024 pixel photos of 400 to 1600 cells, with the share of the
// cell tracing in it.
#include "Geometry/ImageTracer.h"
#include "Geometry/base/List.h"
#include "Photo/PhotoImage.h"
#include "document/Contour.h"
#include "document/PropertySet.h"
#include "scan/GridPhotoTransform.h"
#include "scan/PhotoTransformRef.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// side x side dark squares over the photo, slightly barrel-distorted, their
// edges grey by coverage.
std::unique_ptr<PHOTO_IMAGE> GridPhoto(int size, int side)
{
    auto photo = std::make_unique<PHOTO_IMAGE>();
    photo->resize(size, size);
    photo->resolution = size == 1024 ? 6 : 0;
    unsigned char* px = photo->getPixels();
    std::memset(px, 210, static_cast<size_t>(size) * size);
    const double step = 0.9 * size / side, half = step / 4, c = size / 2.0;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            double x = c + step * (i - (side - 1) / 2.0), y = c + step * (j - (side - 1) / 2.0);
            const double k = 1e-7 * ((x - c) * (x - c) + (y - c) * (y - c)) * 512.0 / size;
            x += k * (x - c);
            y += k * (y - c);
            for (int py = int(y - half) - 1; py <= int(y + half) + 1; ++py)
                for (int qx = int(x - half) - 1; qx <= int(x + half) + 1; ++qx) {
                    const double ox = std::max(0.0, std::min(qx + 0.5, x + half) - std::max(qx - 0.5, x - half));
                    const double oy = std::max(0.0, std::min(py + 0.5, y + half) - std::max(py - 0.5, y - half));
                    px[static_cast<size_t>(py) * size + qx] =
                        static_cast<unsigned char>(std::lround(210 - 195 * ox * oy));
                }
        }
    return photo;
}

void BM_BuildGridPhotoTransform(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0)), side = static_cast<int>(state.range(1));
    const std::unique_ptr<PHOTO_IMAGE> photo = GridPhoto(size, side);
    CONSTANT_THRESHOLD level(112);
    double traced = 0, total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            LIST cells;
            ExtractGridCells(*photo, 2, 2, 2, 2, level, cells);
            benchmark::DoNotOptimize(cells.listSize);
        }
        const auto t1 = std::chrono::steady_clock::now();
        PROPERTY_SET set;
        GRID_INPUTS in;
        in.photo = photo.get();
        in.levels = &level;
        in.left = in.right = in.top = in.bottom = 2;
        FillGridParameters(set, in);
        std::unique_ptr<PhotoTransformRef> ref(BuildGridPhotoTransform(set));
        const auto t2 = std::chrono::steady_clock::now();
        if (!ref)
            state.SkipWithError("no transformation");
        for (int id = GRID_SOURCE_CONTOUR; id <= GRID_CENTRE_CONTOUR; ++id) {
            void* p = nullptr;
            set.getValue(id, PROPERTY_POINTER, &p);
            delete static_cast<CONTOUR*>(p);
        }
        traced += std::chrono::duration<double>(t1 - t0).count();
        total += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["cells"] = side * side;
    state.counters["trace_share"] = total > 0 ? traced / total : 0;
}
BENCHMARK(BM_BuildGridPhotoTransform)
    ->Args({512, 20})
    ->Args({512, 40})
    ->Args({1024, 20})
    ->Args({1024, 40})
    ->Unit(benchmark::kMillisecond);

}  // namespace
