// Partial masses of a layer across a many-sided fragment: every call
// clears the cache, so each one clips the fragment twice.
#include "../../tests/common/CubePolyhedron.h"

#include "document/Figures.h"
#include "document/Layer.h"
#include "document/PolyhedronTools.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A ball of radius 1 bounded by n tangent planes (directions on a
// Fibonacci spiral), cut from a larger cube.
POLYHEDRON* Ball(int n)
{
    std::vector<PLANE> planes;
    const double golden = M_PI * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < n; ++i) {
        const double z = 1.0 - 2.0 * (i + 0.5) / n;
        const double r = std::sqrt(1.0 - z * z);
        planes.emplace_back(DEVORU(r * std::cos(golden * i), r * std::sin(golden * i), z), -1.0);
    }
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(2.0));
    POLYHEDRON* ball = IntersectPolyhedronWithPlanes(*cube, planes.data(), n);
    ball->computeSidePlanes();
    return ball;
}

void LayerMasses(benchmark::State& state)
{
    auto* fragment = new POLYHEDRON_ENTRY(Ball(static_cast<int>(state.range(0))));
    auto* layer = new OBJECT_LAYER(fragment);
    layer->plane1 = PLANE(DEVORU(0.6, 0, 0.8), -0.3);
    layer->plane2 = PLANE(DEVORU(0.6, 0, 0.8), 0.2);
    double beyond1 = 0, inside = 0, beyond2 = 0;
    for (auto _ : state) {
        layer->massesValid = 0;
        layer->masses(&beyond1, &inside, &beyond2);
        benchmark::DoNotOptimize(inside);
    }
    state.counters["sides"] = fragment->model->sideCount;
    delete layer;
    delete fragment;
}

}  // namespace

BENCHMARK(LayerMasses)->Arg(1000)->Unit(benchmark::kMicrosecond);
