// The user diamond: generation, recalculation and clones of a fixed and an
// adjustable stone of about 80 sides at size 6.0; convex hulls and convex
// rebuilds of 500- and 5000-point clouds (qhull's qconvex on the same
// clouds is the yardstick to compare by hand).
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/formats/PolyhedronMakers.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<USERDIAMOND> Stone(bool adjustable)
{
    std::unique_ptr<POLYHEDRON> shape(MakeEllipsoidPolyhedron(1.0, 0.8, 0.6, 42));
    auto m = std::make_unique<USERDIAMOND>();
    m->setFromPolyhedron(shape.get(), nullptr, adjustable, false, false);
    m->setSizeSingle(6.0f);
    m->recalculate();
    return m;
}

void BM_InitVertex(benchmark::State& state)
{
    auto m = Stone(state.range(0) != 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(m->initVertex());
    }
    state.counters["sides"] = m->sideCount;
}

void BM_Recalculate(benchmark::State& state)
{
    auto m = Stone(state.range(0) != 0);
    for (auto _ : state) {
        m->recalculate();
    }
    state.counters["sides"] = m->sideCount;
}

void BM_CloneSelf(benchmark::State& state)
{
    auto m = Stone(state.range(0) != 0);
    for (auto _ : state) {
        std::unique_ptr<DIAMOND_PRICE> copy(m->cloneSelf());
        benchmark::DoNotOptimize(copy.get());
    }
}

// The hull polyhedron of a cloud on an ellipsoid.
std::unique_ptr<POLYHEDRON> Cloud(int points)
{
    return std::unique_ptr<POLYHEDRON>(MakeEllipsoidPolyhedron(1.0, 0.7, 0.5, points));
}

void BM_ConvexHull(benchmark::State& state)
{
    auto cloud = Cloud(static_cast<int>(state.range(0)));
    USERDIAMOND m;
    for (auto _ : state) {
        std::unique_ptr<POLYHEDRON> hull(m.convexHull(cloud.get()));
        benchmark::DoNotOptimize(hull.get());
    }
    state.counters["vertices"] = cloud->vertexCount;
}

void BM_ConvexRebuild(benchmark::State& state)
{
    auto cloud = Cloud(static_cast<int>(state.range(0)));
    USERDIAMOND m;
    for (auto _ : state) {
        std::unique_ptr<POLYHEDRON> rebuilt(m.convexRebuild(cloud.get()));
        benchmark::DoNotOptimize(rebuilt.get());
    }
    state.counters["sides"] = cloud->sideCount;
}

}  // namespace

BENCHMARK(BM_InitVertex)->ArgName("adjustable")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Recalculate)->ArgName("adjustable")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloneSelf)->ArgName("adjustable")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvexHull)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvexRebuild)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
