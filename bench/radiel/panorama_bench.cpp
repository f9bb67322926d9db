// The panorama generator: a full panorama of 1024 x 512 and 4096 x 2048
// with the hemisphere bands and the light grid on, and a 215-wide preview
// rebuilt from the parts' caches; seconds per pixel (shown with SI
// prefixes: "12n" is 12 ns).
#include "radiel/environment/PanoramaGenerator.h"
#include "radiel/environment/PanoramaOptions.h"

#include <benchmark/benchmark.h>

namespace {

qvl::SmartPtr<PanoramaOptionsImpl> bandsAndGrid(int32_t width)
{
    qvl::SmartPtr<PanoramaOptionsImpl> options(new PanoramaOptionsImpl());
    options->SetPanoramaWidth(width);
    options->SetHemisphereEnabled(true);
    options->SetLightSourcesEnabled(true);
    return options;
}

void BM_GeneratePanorama(benchmark::State& state)
{
    const int32_t w = int32_t(state.range(0));
    qvl::SmartPtr<PanoramaOptionsImpl> options = bandsAndGrid(w);
    for (auto _ : state) {
        qvl::SmartPtr<skydomelib::PanoramaGenerator> generator(new skydomelib::PanoramaGenerator(options.get()));
        qvl::SmartPtr<qvl::Image> image = generator->Generate();
        benchmark::DoNotOptimize(image.get());
    }
    state.counters["s/pixel"] = benchmark::Counter(double(w) * (w / 2),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_GeneratePanorama)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// The preview once its parts are cached: only additions.
void BM_CachedPreview(benchmark::State& state)
{
    qvl::SmartPtr<PanoramaOptionsImpl> options = bandsAndGrid(1024);
    qvl::SmartPtr<skydomelib::PanoramaGenerator> generator(new skydomelib::PanoramaGenerator(options.get()));
    generator->GeneratePreview(215);
    for (auto _ : state) {
        qvl::SmartPtr<qvl::Image> image = generator->GeneratePreview(215);
        benchmark::DoNotOptimize(image.get());
    }
    state.counters["s/pixel"] = benchmark::Counter(215.0 * 107, benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_CachedPreview)->Unit(benchmark::kMicrosecond);

}  // namespace
