// Rays traced per second through a fixed stone under one lighting scene,
// on one thread.
#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"

#include "Stones.h"

#include <benchmark/benchmark.h>

using namespace gemrender;

// The stone, lights and rays are all built before the timed loop, so an iteration costs only its
// TraceFacetRay calls, one for each entry of rays.
static void BM_TraceFacetRay(benchmark::State& state)
{
    const POLYHEDRON stone = stones::roundStone(16);
    const CIsotropicCrystal crystal;
    const RenderBody body(CONFORM(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1), &stone, &crystal);
    const FacetPlaneTable table(stone);
    TestLight scene(8);
    // Light 0 stays as TestLight made it; lights 1 to 5 get angles from (60, -30) up to (300, 50).
    for (int i = 1; i < 6; ++i) {
        scene.SetLightFlags(i, LIGHT_ON | LIGHT_SOFT_EDGE);
        scene.SetLightAngles(i, 60.0 * i, 20.0 * i - 50);
        scene.SetLightRadius(i, 300);
    }
    scene.SortLights();
    const std::vector<stones::EyeRay> rays = stones::eyeRays(table.Facets(), 64);
    const TraceSpectrum white;
    double sum = 0;
    for (auto _ : state) {
        for (const stones::EyeRay& r : rays)
            sum += TraceFacetRay(crystal, r.direction, 12, r.facet, table.Facets(), body.Sides().data(), scene, white,
                                 r.point);
    }
    // Handing sum over here keeps the compiler from dropping traces whose results nothing else
    // reads.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(rays.size()));
    // kIsRate divides the total by the measured time; 10 iterations over 500 rays count as 5000
    // rays.
    state.counters["rays/s"] = benchmark::Counter(double(state.iterations()) * double(rays.size()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TraceFacetRay)->Unit(benchmark::kMillisecond);
