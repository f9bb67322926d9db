// The largest inscribed circle by edge-line triples on regular polygons and
// on random star-shaped rings (a fixed seed) of 16 to 1024 points, beside
// the medial-axis search on the same rings. One thread.
#include "Geometry/base/Circles.h"
#include "Geometry/numeric/plane/PolygonInscribedCircle2D.h"
#include "scan/InscribedCircle.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

std::vector<DEVORU2> BenchRing(int k, bool star)
{
    // Seeding with the point count makes a size repeatable: both searches get the same star ring
    // at k = 256, though rings of different sizes are unrelated.
    std::mt19937 random(static_cast<unsigned>(k));
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<DEVORU2> ring;
    for (int i = 0; i < k; ++i) {
        const double a = 2 * std::numbers::pi * i / k;
        // The angle rises steadily and the radius stays between 0.6 and 1, so a star ring never
        // crosses itself. A regular ring draws no random number; its inscribed radius should be
        // cos(pi / k), about 0.981 for k = 16.
        const double r = star ? 0.6 + 0.4 * unit(random) : 1.0;
        ring.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return ring;
}

void BM_LargestInscribedCircle(benchmark::State& state, bool star)
{
    const int k = static_cast<int>(state.range(0));
    std::vector<DEVORU> ring;
    for (const DEVORU2& p : BenchRing(k, star))
        ring.emplace_back(p.x, p.y, 0);
    // The ring was lifted to z = 0, so this plane contains it, and the points run
    // counter-clockwise seen from the tip of its normal.
    const PLANE plane(DEVORU(0, 0, 1), 0);
    INSCRIBED_CIRCLE circle{};
    for (auto _ : state)
        benchmark::DoNotOptimize(LargestInscribedCircle(ring.data(), k, plane, circle, -1));
    state.counters["radius"] = circle.radius;
}
BENCHMARK_CAPTURE(BM_LargestInscribedCircle, regular, false)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargestInscribedCircle, star, true)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);

void BM_MedialAxisCircle(benchmark::State& state, bool star)
{
    const int k = static_cast<int>(state.range(0));
    const std::vector<DEVORU2> ring = BenchRing(k, star);
    CIRCLE2 circle{};
    for (auto _ : state) {
        // The circle is declared outside the loop so that the last result is still there for the
        // radius counter, which can be compared with the other search's at equal k.
        circle = LargestInscribedCircle2D(ring.data(), k);
        benchmark::DoNotOptimize(circle);
    }
    state.counters["radius"] = circle.radius;
}
BENCHMARK_CAPTURE(BM_MedialAxisCircle, regular, false)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MedialAxisCircle, star, true)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);

}  // namespace
