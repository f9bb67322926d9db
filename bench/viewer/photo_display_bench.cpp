// The photo drawing of a scene: a 4000 x 3000 photo into an 800 x 600 view
// when the cache is dropped (the area-average stretch and the composition)
// against a repaint from the cache (a copy). Medians of 20 repetitions.
#include "viewer/photo/PhotoItem.h"
#include "viewer/scene/PhotoDisplay.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneViewport.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

class BenchHost final : public PhotoDisplayHost {
public:
    void GetClientSize(int* width, int* height) const override
    {
        *width = 800;
        *height = 600;
    }
    void PostScrollMessage() override {}
    void RequestRepaint() override {}
    void OutputEye(const OverlayBitmap& picture, int, int) override { benchmark::DoNotOptimize(picture.Bits().data()); }
};

struct Fixture {
    Fixture()
    {
        photo = CreatePhotoItem();
        photo->CreateRgb24(4000, 3000);
        photo->Lock();
        unsigned char* bits = photo->GetBits();
        const size_t size = static_cast<size_t>(4000) * 3 * 3000;
        for (size_t i = 0; i < size; ++i)
            bits[i] = static_cast<unsigned char>(i * 7 + i / 12000);
        photo->Unlock();
        display.SetImageZoom(0.2);  // the whole photo in the view
        display.SetImages(photo, nullptr, nullptr, false);
        display.ApplyScrollMessage();
    }
    ~Fixture()
    {
        display.SetImages(nullptr, nullptr, nullptr, false);
        photo->Release();
    }
    SceneManager manager;
    SceneViewport viewport{nullptr, &manager};
    BenchHost host;
    PhotoDisplay display{viewport, host};
    CPhotoItem* photo = nullptr;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_PhotoDrawingCacheMiss(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        f.display.InvalidatePhotoCache(0);
        benchmark::DoNotOptimize(f.display.Draw());
    }
}
BENCHMARK(BM_PhotoDrawingCacheMiss)->Unit(benchmark::kMillisecond)->Repetitions(20)->ReportAggregatesOnly(true);

void BM_PhotoDrawingCached(benchmark::State& state)
{
    Fixture& f = Shared();
    f.display.Draw();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.display.Draw());
}
BENCHMARK(BM_PhotoDrawingCached)->Unit(benchmark::kMillisecond)->Repetitions(20)->ReportAggregatesOnly(true);

}  // namespace
