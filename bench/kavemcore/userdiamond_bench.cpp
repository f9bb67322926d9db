// The user diamond: generation, recalculation and clones of a fixed and an
// adjustable stone of about 80 sides at size 6.0; convex hulls and convex
// rebuilds of ellipsoid clouds (every point a corner), with the growth
// exponent of each between 10^3 points and the largest cloud whose hull a
// polyhedron holds (its counts are 16 bits: 2 x 10^4 points make 6 x 10^4
// bones). UserDiamondHull_Ours/_Peer: the hull of points in the unit ball,
// up to the 65535 points a polyhedron holds, against qconvex's own compute
// time on the same points; UserDiamondSphereHull: the same with every point
// on the unit sphere (a corner of the hull). Both sides of a pair are CPU
// seconds of the hull alone, set as manual times.
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"

#include "BenchInputs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <memory>
#include <vector>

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
    if (!cloud) {
        state.SkipWithError("no cloud polyhedron");
        return;
    }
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
    if (!cloud) {
        state.SkipWithError("no cloud polyhedron");
        return;
    }
    USERDIAMOND m;
    for (auto _ : state) {
        std::unique_ptr<POLYHEDRON> rebuilt(m.convexRebuild(cloud.get()));
        benchmark::DoNotOptimize(rebuilt.get());
    }
    state.counters["sides"] = cloud->sideCount;
}

constexpr int kLargestCloud = 20000;
constexpr int kLargestBall = 65535;

// The exponent k of time ~ n^k between 10^3 points and the largest cloud,
// from one run of each size per iteration.
template <bool Hull>
void BM_Growth(benchmark::State& state)
{
    const int largest = kLargestCloud;
    auto small = Cloud(1000);
    auto large = Cloud(largest);
    if (!small || !large) {
        state.SkipWithError("no cloud polyhedron");
        return;
    }
    USERDIAMOND m;
    auto once = [&m](const POLYHEDRON* cloud) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<POLYHEDRON> made(Hull ? m.convexHull(cloud) : m.convexRebuild(cloud));
        benchmark::DoNotOptimize(made.get());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double exponent = 0;
    for (auto _ : state) {
        const double a = once(small.get());
        const double b = once(large.get());
        exponent = std::log(b / a) / std::log(largest / 1000.0);
    }
    state.counters["exponent"] = exponent;
}

void TimeUserDiamondHull(benchmark::State& state, bool sphere)
{
    const std::vector<DEVORU> points = bench::Cloud(static_cast<size_t>(state.range(0)), sphere);
    POLYHEDRON cloud(static_cast<int>(points.size()), 0, 0);
    std::copy(points.begin(), points.end(), cloud.vertices);
    USERDIAMOND m;
    for (auto _ : state) {
        const double start = bench::ThreadSeconds();
        std::unique_ptr<POLYHEDRON> hull(m.convexHull(&cloud));
        state.SetIterationTime(bench::ThreadSeconds() - start);
        if (!hull || hull->vertexCount == 0) {
            state.SkipWithError("no hull");
            break;
        }
    }
}

void UserDiamondHull_Ours(benchmark::State& state)
{
    TimeUserDiamondHull(state, false);
}

void UserDiamondHull_Peer(benchmark::State& state)
{
    bench::TimeQconvex(state, bench::Cloud(static_cast<size_t>(state.range(0)), false));
}

void UserDiamondSphereHull_Ours(benchmark::State& state)
{
    TimeUserDiamondHull(state, true);
}

void UserDiamondSphereHull_Peer(benchmark::State& state)
{
    bench::TimeQconvex(state, bench::Cloud(static_cast<size_t>(state.range(0)), true));
}

// The convex rebuild of an ellipsoid cloud's polyhedron (its side planes
// intersected, as the stone set-up does) against qhalf intersecting the
// same planes about the centre; both the CPU seconds of the intersection.
void UserDiamondRebuild_Ours(benchmark::State& state)
{
    auto cloud = Cloud(static_cast<int>(state.range(0)));
    if (!cloud) {
        state.SkipWithError("no cloud polyhedron");
        return;
    }
    USERDIAMOND m;
    for (auto _ : state) {
        const double start = bench::ThreadSeconds();
        std::unique_ptr<POLYHEDRON> rebuilt(m.convexRebuild(cloud.get()));
        state.SetIterationTime(bench::ThreadSeconds() - start);
        if (!rebuilt) {
            state.SkipWithError("no rebuild");
            break;
        }
    }
}

void UserDiamondRebuild_Peer(benchmark::State& state)
{
    auto cloud = Cloud(static_cast<int>(state.range(0)));
    if (!cloud) {
        state.SkipWithError("no cloud polyhedron");
        return;
    }
    std::vector<PLANE> planes;
    for (int j = 0; j < cloud->sideCount; ++j)
        planes.push_back(cloud->sides[j].plane);
    bench::TimeQhalf(state, planes, DEVORU(0, 0, 0));
}

}  // namespace

BENCHMARK(BM_InitVertex)->ArgName("adjustable")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Recalculate)->ArgName("adjustable")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloneSelf)->ArgName("adjustable")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvexHull)->Arg(1000)->Arg(5000)->Arg(kLargestCloud)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvexRebuild)->Arg(1000)->Arg(5000)->Arg(kLargestCloud)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Growth<true>)->Name("BM_ConvexHullGrowth")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Growth<false>)->Name("BM_ConvexRebuildGrowth")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(UserDiamondHull_Ours)->ArgName("points")->Arg(5000)->Arg(kLargestBall)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(UserDiamondHull_Peer)->ArgName("points")->Arg(5000)->Arg(kLargestBall)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(UserDiamondSphereHull_Ours)->ArgName("points")->Arg(5000)->Arg(kLargestCloud)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(UserDiamondSphereHull_Peer)->ArgName("points")->Arg(5000)->Arg(kLargestCloud)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(UserDiamondRebuild_Ours)->ArgName("points")->Arg(1000)->Arg(5000)->Arg(kLargestCloud)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(UserDiamondRebuild_Peer)->ArgName("points")->Arg(1000)->Arg(5000)->Arg(kLargestCloud)->Unit(benchmark::kMillisecond)->UseManualTime();
