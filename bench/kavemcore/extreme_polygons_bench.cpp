// The exhaustive largest triangle (n^3) and quadrilateral (n^4) of a point
// list, on convex sets of 8 to 128 points: where they stay interactive.
#include "Geometry/numeric/plane/ExtremePolygons2D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// n points on an ellipse at sorted random angles: a convex,
// counter-clockwise set, the same for every run.
std::vector<DEVORU2> ConvexPointSet(int n)
{
    std::mt19937 random(1234u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
    std::vector<double> angles(static_cast<size_t>(n));
    for (double& a : angles)
        a = angle(random);
    std::sort(angles.begin(), angles.end());
    std::vector<DEVORU2> points;
    for (double a : angles)
        points.emplace_back(2 * std::cos(a), std::sin(a));
    return points;
}

void MaxAreaTriangleOfPoints(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<DEVORU2> points = ConvexPointSet(n);
    DEVORU2 triangle[3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(MaxAreaTriangleOfPoints2D(triangle, points.data(), n));
        benchmark::DoNotOptimize(triangle);
    }
    state.SetComplexityN(n);
}
BENCHMARK(MaxAreaTriangleOfPoints)->RangeMultiplier(2)->Range(8, 128)->Complexity(benchmark::oNCubed);

void MaxAreaQuadrilateralOfPoints(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<DEVORU2> points = ConvexPointSet(n);
    DEVORU2 quadrilateral[4];
    for (auto _ : state) {
        benchmark::DoNotOptimize(MaxAreaQuadrilateralOfPoints2D(quadrilateral, points.data(), n));
        benchmark::DoNotOptimize(quadrilateral);
    }
    state.SetComplexityN(n);
}
BENCHMARK(MaxAreaQuadrilateralOfPoints)
    ->RangeMultiplier(2)
    ->Range(8, 128)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity([](benchmark::IterationCount n) { return double(n) * n * n * n; });

}  // namespace
