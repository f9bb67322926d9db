// The environment's light measurements on a 2048 x 1024 panorama: the
// dominant-light analysis with 10, 1000 and 10000 bright spots against the
// marker labelling alone, the colour table build, colour queries, and the
// filling of one cube-map face of 256, 1024 and 2048 pixels a side.
#include "pixbridge/primitives/Labelling.h"
#include "radiel/environment/ColourTable.h"
#include "radiel/environment/LightAnalysis.h"
#include "radiel/environment/TextureMaps.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Measures the environment code on a synthetic RGBA float panorama, dim everywhere except for a
// chosen number of bright pixels. The light analysis and the bare labelling step get identical
// panoramas for equal arguments, so their difference is the cost of the rest of the analysis.
// Tables, maps and work buffers are set up ahead of the timed loops, and rates count pixels,
// except for the colour queries, which count calls.
constexpr int kW = 2048, kH = 1024;

std::vector<float> spots(int count)
{
    std::vector<float> p(size_t(kW) * kH * 4, 0.2f);
    uint32_t seed = 7;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps at 2^32, and the fixed seed yields the same positions on each
        // run. The shift drops the low bits, the least random ones of such a generator. Positions
        // may repeat, so count is an upper limit on distinct spots.
        seed = seed * 1664525u + 1013904223u;
        const size_t at = (seed >> 8) % (size_t(kW) * kH);
        for (int c = 0; c < 3; ++c)
            p[at * 4 + size_t(c)] = 50.0f;
    }
    return p;
}

void BM_DominantLight(benchmark::State& state)
{
    const std::vector<float> p = spots(int(state.range(0)));
    // Kept across iterations, while the result object is fresh in each.
    radiel::LightAnalysisBuffers buffers;
    for (auto _ : state) {
        radiel::DominantLight light;
        radiel::AnalyseDominantLight(p.data(), kW, kH, buffers, light);
        benchmark::DoNotOptimize(light.found);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_DominantLight)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The labelling step alone on the same markers.
void BM_LabelMarkers(benchmark::State& state)
{
    const std::vector<float> p = spots(int(state.range(0)));
    std::vector<Ipp16u> markers(size_t(kW) * kH);
    int size = 0;
    ippiLabelMarkersGetBufferSize_16u_C1R({kW, kH}, &size);
    std::vector<Ipp8u> work(static_cast<size_t>(size));
    for (auto _ : state) {
        // Labelling overwrites the markers in place, so they must be refilled each time; the fill
        // is part of the measured time. The threshold 1.0 separates the background 0.2 from the
        // spots' 50.
        for (size_t i = 0; i < markers.size(); ++i)
            markers[i] = p[i * 4] > 1.0f ? 65000 : 0;
        int count = 0;
        // The row step is in bytes, two per marker. ippiNormInf joins diagonal neighbours too, and
        // labels are drawn from 1 to 65000, enough for 10000 separate spots.
        ippiLabelMarkers_16u_C1IR(markers.data(), kW * 2, {kW, kH}, 1, 65000, ippiNormInf, &count, work.data());
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_LabelMarkers)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ColourTableBuild(benchmark::State& state)
{
    const std::vector<float> p = spots(1000);
    radiel::EnvironmentColourTable table;
    for (auto _ : state)
        benchmark::DoNotOptimize(table.Build(p.data(), kW, kH));
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_ColourTableBuild)->Unit(benchmark::kMillisecond);

void BM_ColourQueries(benchmark::State& state)
{
    const std::vector<float> p = spots(1000);
    radiel::EnvironmentColourTable table;
    // Built ahead of the loop, so only the queries are timed.
    table.Build(p.data(), kW, kH);
    double a = 0;
    for (auto _ : state) {
        // A unit vector for any a, as 0.6 and 0.8 square to a sum of 1. Steps of 0.001 take about
        // 6283 iterations to go round the circle.
        const double d[3] = {std::cos(a), std::sin(a) * 0.6, std::sin(a) * 0.8};
        double c[3], h[3];
        table.DirectionColor(d, c);
        table.HemisphereColor(d, h);
        benchmark::DoNotOptimize(c[0] + h[0]);
        a += 0.001;
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ColourQueries);

// One face from the panorama (the texture upload is not counted).
void BM_CubeFaceFill(benchmark::State& state)
{
    static std::vector<float> p = spots(1000);
    radiel::CSphericMap map;
    map.AttachPixels(kW, kH, p.data());
    radiel::TMap face;
    const int32_t size = int32_t(state.range(0));
    face.CreateImage(size, size);
    for (auto _ : state)
        radiel::CubeMapRecord::FillFace(map, 0, face);
    // Counts the face's pixels, not the panorama's: 65536 per iteration at size 256. This keeps
    // rates comparable between sizes.
    state.SetItemsProcessed(state.iterations() * int64_t(size) * size);
}
BENCHMARK(BM_CubeFaceFill)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace
