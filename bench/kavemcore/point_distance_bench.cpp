// The signed squared distance from 100,000 seeded points to a torus of
// 1,000 quad sides, as a polyhedron and as the body made from it.
#include "BenchInputs.h"

#include "Geometry/Body.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Geometry/polyhedron/BodyConversions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int ROWS = 40;
constexpr int COLUMNS = 25;
constexpr int POINTS = 100000;

// The torus of radii 3 and 1, its sides and bones from the quad loops.
std::unique_ptr<POLYHEDRON> Torus()
{
    const std::vector<uint16_t> loops = bench::TorusLoops(ROWS, COLUMNS);
    auto torus = std::make_unique<POLYHEDRON>(loops.data());
    for (int i = 0; i < ROWS; ++i)
        for (int j = 0; j < COLUMNS; ++j) {
            const double u = 2 * M_PI * i / ROWS, v = 2 * M_PI * j / COLUMNS;
            const double r = 3 + std::cos(v);
            torus->vertices[i * COLUMNS + j] = DEVORU(r * std::cos(u), r * std::sin(u), std::sin(v));
        }
    torus->computeSidePlanes();
    return torus;
}

// Points in the box around the torus, the same on every run.
const std::vector<DEVORU>& Points()
{
    static const std::vector<DEVORU> points = [] {
        std::mt19937_64 g(2026);
        std::vector<DEVORU> p;
        p.reserve(POINTS);
        for (int i = 0; i < POINTS; ++i)
            p.emplace_back(10 * bench::Unit(g) - 5, 10 * bench::Unit(g) - 5, 4 * bench::Unit(g) - 2);
        return p;
    }();
    return points;
}

void PolyhedronDistance(benchmark::State& state)
{
    const auto torus = Torus();
    const std::vector<DEVORU>& points = Points();
    for (auto _ : state) {
        double sum = 0;
        for (const DEVORU& p : points)
            sum += PointDistanceToPolyhedron(torus.get(), p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(PolyhedronDistance)->Unit(benchmark::kMillisecond);

void BodyDistance(benchmark::State& state)
{
    const auto torus = Torus();
    BODY body;
    PolyhedronToBody(*torus, body);
    const std::vector<DEVORU>& points = Points();
    for (auto _ : state) {
        double sum = 0;
        for (const DEVORU& p : points) {
            double d = 0;
            NearestBodyFeature(body, p, &d);
            sum += d;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BodyDistance)->Unit(benchmark::kMillisecond);

}  // namespace
