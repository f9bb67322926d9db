// The light ray tracer and the grid Fourier transforms, on one thread.
// Tracing: an 8 x 8 bundle of all 8 wavelengths, 100 generations,
// threshold 0.01, through the default brilliant and a 200-side rough (a
// 198-gon prism); items are the rays traced. Transforms: GridDFT from
// 16 x 16 to 64 x 64 and GridFFT from 64 x 64 to 1024 x 1024, beside
// FFTW's two-dimensional complex transform (planned with the same care)
// where it is installed, scaled to the unitary transform as ours; ours
// run through FFTW too.
#include "GeometryModels/BrilliantCut.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/FourierFilters.h"
#include "glue_vc/Print.h"
#include "ui/painters/LightTracer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#ifdef KAVEM_BENCH_FFTW
#include <fftw3.h>
#endif

namespace {

// The m-gon prism of radius 1 and height 1, outward loops.
std::unique_ptr<POLYHEDRON> Prism(int m)
{
    std::vector<uint16_t> loops;
    for (int i = m - 1; i >= 0; --i)
        loops.push_back(static_cast<uint16_t>(i));
    loops.push_back(static_cast<uint16_t>(m - 1));
    for (int i = 0; i < m; ++i)
        loops.push_back(static_cast<uint16_t>(m + i));
    loops.push_back(static_cast<uint16_t>(m));
    for (int i = 0; i < m; ++i) {
        const int j = (i + 1) % m;
        for (int v : {i, j, m + j, m + i, i})
            loops.push_back(static_cast<uint16_t>(v));
    }
    loops.push_back(0xFFFF);
    auto prism = std::make_unique<POLYHEDRON>(loops.data());
    for (int i = 0; i < m; ++i) {
        const double a = 2 * std::numbers::pi * (i + 0.3) / m;
        prism->vertices[i] = DEVORU(std::cos(a), std::sin(a), -0.5);
        prism->vertices[m + i] = DEVORU(std::cos(a), std::sin(a), 0.5);
    }
    prism->computeSidePlanes();
    return prism;
}

const double kWavelengths[] = {6.87e-7, 6.56e-7, 5.89e-7, 5.27e-7, 4.86e-7, 4.31e-7, 3.97e-7, 6.0e-7};

// Traces the bundle from above, slightly tilted, through the body.
void TraceBundle(benchmark::State& state, const POLYHEDRON& body, double halfWidth)
{
    DIAMOND_DISPERSION diamond;
    const FIGURE_INTERSECTOR intersector(&body, &diamond);
    const DEVORU direction(0.1, 0.05, -1);
    int64_t traced = 0;
    for (auto _ : state) {
        RAY_LIST start, drawn;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                for (double w : kWavelengths)
                    start.add(new DIRECTED_RAY(DEVORU(halfWidth * (i - 3.5) / 4, halfWidth * (j - 3.5) / 4, 5),
                                               direction, w, 1.0));
        TraceRays(intersector, start, drawn, 100, 0.01);
        traced += drawn.count();
        drawn.deleteAll();
    }
    state.SetItemsProcessed(traced);
}

void LightThroughBrilliant(benchmark::State& state)
{
    BRILLIANT_CUT prototype;
    std::unique_ptr<DIAMOND_PRICE> model(prototype.cloneSelf());
    state.counters["sides"] = model->sideCount;
    TraceBundle(state, *model, 0.4);
}

void LightThroughRough(benchmark::State& state)
{
    auto rough = Prism(198);
    state.counters["sides"] = rough->sideCount;
    TraceBundle(state, *rough, 0.8);
}

// The n x n input and output of both sides in one buffer, the output 4
// elements past the input's end (where the two lie in the heap changes
// the times by a sixth from run to run).
struct GRID_PAIR {
    explicit GRID_PAIR(int n_) : n(n_), values(2 * static_cast<size_t>(n) * n + 4) {}
    COMPLEX_VALUE* in() { return values.data(); }
    COMPLEX_VALUE* out() { return values.data() + static_cast<size_t>(n) * n + 4; }
    COMPLEX_GRID inGrid() { return {in(), 0, 0, n}; }
    COMPLEX_GRID outGrid() { return {out(), 0, 0, n}; }
    // The input's values (after any planning, which may overwrite them).
    void fill()
    {
        for (size_t k = 0; k < static_cast<size_t>(n) * n; ++k)
            in()[k] = {std::sin(0.37 * static_cast<double>(k)), std::cos(0.11 * static_cast<double>(k))};
    }
    int n;
    std::vector<COMPLEX_VALUE> values;
};

void GridDFT_Ours(benchmark::State& state)
{
    GRID_PAIR grids(static_cast<int>(state.range(0)));
    grids.fill();
    const int n = grids.n;
    const PRINT_FUNCTION saved = GetPrintFunction();
    SetPrintFunction(nullptr);
    // Its plan is made before the timing, as the peer's.
    GridDFT(grids.outGrid(), grids.inGrid(), n, n, false);
    for (auto _ : state) {
        GridDFT(grids.outGrid(), grids.inGrid(), n, n, false);
        benchmark::DoNotOptimize(grids.out());
    }
    SetPrintFunction(saved);
}

void GridFFT_Ours(benchmark::State& state)
{
    GRID_PAIR grids(static_cast<int>(state.range(0)));
    grids.fill();
    const int n = grids.n;
    // Its corner line is not part of the transform (the peer prints none).
    const PRINT_FUNCTION saved = GetPrintFunction();
    SetPrintFunction(nullptr);
    // Its plan is made before the timing, as the peer's (on a layout's
    // second call).
    for (int warm = 0; warm < 2; ++warm)
        GridFFT(grids.outGrid(), grids.inGrid(), n, false);
    for (auto _ : state) {
        GridFFT(grids.outGrid(), grids.inGrid(), n, false);
        benchmark::DoNotOptimize(grids.out());
    }
    SetPrintFunction(saved);
}

#ifdef KAVEM_BENCH_FFTW
void FftwTransform(benchmark::State& state)
{
    GRID_PAIR grids(static_cast<int>(state.range(0)));
    const int n = grids.n;
    // Planned as ours (patiently up to 64 x 64, by measuring above): FFTW
    // keeps what it learnt in the process, so a plan made with less care
    // would be as good as ours only where ours ran first.
    fftw_plan plan = fftw_plan_dft_2d(n, n, reinterpret_cast<fftw_complex*>(grids.in()),
                                      reinterpret_cast<fftw_complex*>(grids.out()), FFTW_FORWARD,
                                      n * n <= 64 * 64 ? FFTW_PATIENT : FFTW_MEASURE);
    grids.fill();
    // The unitary transform, as ours: FFTW's sums, then scaled (by a plain
    // loop; ours picks AVX2 for it when the processor has it).
    double* values = &grids.out()->re;
    const size_t count = 2 * static_cast<size_t>(n) * n;
    const double scale = 1.0 / n;
    for (auto _ : state) {
        fftw_execute(plan);
        for (size_t k = 0; k < count; ++k)
            values[k] *= scale;
        benchmark::DoNotOptimize(grids.out());
    }
    fftw_destroy_plan(plan);
}

void GridDFT_Peer(benchmark::State& state) { FftwTransform(state); }
void GridFFT_Peer(benchmark::State& state) { FftwTransform(state); }
#endif

}  // namespace

BENCHMARK(LightThroughBrilliant)->Threads(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LightThroughRough)->Threads(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GridDFT_Ours)->Threads(1)->RangeMultiplier(2)->Range(16, 64)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridFFT_Ours)->Threads(1)->RangeMultiplier(2)->Range(64, 1024)->Unit(benchmark::kMicrosecond);
#ifdef KAVEM_BENCH_FFTW
BENCHMARK(GridDFT_Peer)->Threads(1)->RangeMultiplier(2)->Range(16, 64)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridFFT_Peer)->Threads(1)->RangeMultiplier(2)->Range(64, 1024)->Unit(benchmark::kMicrosecond);
#endif
