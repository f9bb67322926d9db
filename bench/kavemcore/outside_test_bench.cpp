// The outside panel's inside test: the default brilliant cut (a
// polyhedron of 89 sides) in a crystal of 500 triangular sides (the hull
// of 252 seeded points on a sphere of radius 10), once wholly inside and
// once with a vertex out. One thread.
#include "BenchInputs.h"

#include "GeometryModels/BrilliantCut.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/Figures.h"
#include "ui/figures/OutsidePanel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Scene {
    POLYHEDRON_ENTRY* crystal;
    POLYHEDRON_ENTRY* diamond;
};

// Made once; the figures live until the process ends.
const Scene& Figures()
{
    static const Scene scene = [] {
        std::vector<DEVORU> points = bench::Cloud(252, true);
        for (DEVORU& p : points)
            p = p * 10.0;
        BRILLIANT_CUT prototype;
        return Scene{new POLYHEDRON_ENTRY(ConvexHullOfPoints(static_cast<int>(points.size()), points.data())),
                     new POLYHEDRON_ENTRY(prototype.cloneSelf())};
    }();
    return scene;
}

void OutsideTest(benchmark::State& state)
{
    const Scene& scene = Figures();
    // Inside at the centre; at 9.6 along x the girdle reaches past the
    // crystal's surface.
    scene.diamond->placed->placement.shift = DEVORU(state.range(0) ? 9.6 : 0.0, 0, 0);
    int result = -1;
    for (auto _ : state) {
        result = TestDiamondInsideCrystal(scene.crystal, scene.diamond);
        benchmark::DoNotOptimize(result);
    }
    state.counters["crystal_sides"] = scene.crystal->placed->polyhedron->sideCount;
    state.counters["diamond_sides"] = scene.diamond->placed->polyhedron->sideCount;
    state.counters["outside"] = result;
}

}  // namespace

BENCHMARK(OutsideTest)->Arg(0)->Arg(1)->ArgName("moved_out");
