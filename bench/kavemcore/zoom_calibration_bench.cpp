// The zoom calibration's calculation step: 5 cylinders over 40 cached
// 512 x 512 photos each (one set of photos shared by the cylinders, each
// measured at its own row), the widths traced by the photo width measurer,
// the automatic fit of up to 10 rounds. Counter "photos_per_second": the
// photo measurements made per second. The rate does not depend on the
// number of photos; 40 of them keep the row to a few seconds where the
// chain's 400 would take half a minute.

#include "Photo/PhotoImage.h"
#include "scan/ContourStation.h"
#include "ui/station/ZoomCalibration.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kPhotos = 40, kCylinders = 5, kSide = 512;

// A standing cone-like stone, darker than the background, a little wider
// lower down and moved a pixel per photo to and fro.
class PhotoSet : public CACHED_PHOTO_STATION {
public:
    PhotoSet()
    {
        for (int i = 0; i < kPhotos; ++i) {
            auto p = std::make_unique<PHOTO_IMAGE>();
            p->resize(kSide, kSide);
            unsigned char* px = p->getPixels();
            const int shift = i % 3 - 1;
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    const double half = 40 + y * 0.1;
                    const bool stone = y > 40 && y < 470 && x > 256 + shift - half && x < 256 + shift + half;
                    px[y * kSide + x] = stone ? 20 : 200;
                }
            photos_.push_back(std::move(p));
        }
    }
    int count() const override { return kPhotos; }
    const PHOTO_IMAGE* photo(int index) override
    {
        return index >= 0 && index < kPhotos ? photos_[index].get() : nullptr;
    }
    int taken() const override { return kPhotos; }

private:
    std::vector<std::unique_ptr<PHOTO_IMAGE>> photos_;
};

// Lends the shared set to a measurer without handing it over.
class SharedSet : public CACHED_PHOTO_STATION {
public:
    explicit SharedSet(PhotoSet* set) : set_(set) {}
    int count() const override { return set_->count(); }
    const PHOTO_IMAGE* photo(int index) override { return set_->photo(index); }
    int taken() const override { return set_->taken(); }

private:
    PhotoSet* set_;
};

struct Widths {
    PHOTO_WIDTH_MEASURER* measurer;
    long measured = 0;
};

bool Measure(int, int photo, double row, bool, double* value, double* weight, void* data)
{
    auto* w = static_cast<Widths*>(data);
    double out[2] = {0, 0};
    ++w->measured;
    if (!w->measurer->measure(out, &row, 1, photo, 0, 0))
        return false;
    *value = out[0];
    *weight = out[1];
    return true;
}

void BM_CylinderCalculation(benchmark::State& state)
{
    PhotoSet set;
    auto* measurer = new PHOTO_WIDTH_MEASURER(new SharedSet(&set), 110);
    Widths widths{measurer};
    ZOOM_CYLINDER_SETUP setup;
    for (int k = 0; k < kCylinders; ++k) {
        ZOOM_CYLINDER c;
        c.used = true;
        c.diameter = 2 + k;
        c.row = 80 + k * 80;
        c.photos = kPhotos;
        setup.cylinders.push_back(c);
    }
    setup.width = &Measure;
    setup.data = &widths;
    bool found = false;
    for (auto _ : state) {
        ZOOM_CYLINDER_RESULT result;
        found = CalculateZoomByCylinders(setup, result, nullptr) || found;
        benchmark::DoNotOptimize(result.zoom);
    }
    state.counters["photos_per_second"] =
        benchmark::Counter(static_cast<double>(widths.measured), benchmark::Counter::kIsRate);
    state.counters["found"] = found;
    measurer->destroy();
}
BENCHMARK(BM_CylinderCalculation)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
