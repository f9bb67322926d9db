// The resemblance measures of two rough models of about 300 sides each
// (two hulls and two intersections): Resemblance_Measure. The two hulls
// one by one, ours against qconvex's own compute time on the same points
// (Resemblance_Hulls_Ours/_Peer, CPU seconds set as manual times).
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "document/Figures.h"
#include "scan/Resemblance.h"

#include "BenchInputs.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace resemblance_bench {

// The two roughs: the hulls of 152 points on two ellipsoids (300 sides),
// the second turned a little and shifted.
std::unique_ptr<POLYHEDRON_ENTRY> Rough(int which)
{
    auto figure = std::make_unique<POLYHEDRON_ENTRY>(which == 0 ? MakeEllipsoidPolyhedron(1.0, 0.8, 0.6, 152)
                                                                : MakeEllipsoidPolyhedron(1.02, 0.78, 0.61, 152));
    if (which == 1)
        figure->move(BASIS(SPIN(DEVORU(1, 2, 3), 0.05), DEVORU(0.02, -0.01, 0.03), 1.0, 0));
    return figure;
}

std::vector<DEVORU> Points(const POLYHEDRON_ENTRY& figure)
{
    const POLYHEDRON& p = *figure.placed->polyhedron;
    return std::vector<DEVORU>(p.vertices, p.vertices + p.vertexCount);
}

void Resemblance_Measure(benchmark::State& state)
{
    auto a = Rough(0), b = Rough(1);
    RESEMBLANCE r;
    for (auto _ : state) {
        MeasureResemblance(a.get(), b.get(), nullptr, r);
        benchmark::ClobberMemory();
    }
    state.counters["sides"] = a->placed->polyhedron->sideCount;
    state.counters["modelMismatch"] = r.modelMismatching;
    state.counters["convexMismatch"] = r.convexMismatching;
    state.counters["massDiff"] = r.massDifference;
    state.counters["valid"] = r.valid;
}

// The hull of one rough (argument 0 and 1), ours and qconvex on the same
// points: the sum of the two rows is each side's time for the two hulls.
void Resemblance_Hulls_Ours(benchmark::State& state)
{
    auto rough = Rough(static_cast<int>(state.range(0)));
    USERDIAMOND hulls;
    for (auto _ : state) {
        const double start = bench::ThreadSeconds();
        std::unique_ptr<POLYHEDRON> hull(hulls.convexHull(rough->placed->polyhedron));
        benchmark::DoNotOptimize(hull.get());
        state.SetIterationTime(bench::ThreadSeconds() - start);
    }
}

void Resemblance_Hulls_Peer(benchmark::State& state)
{
    bench::TimeQconvex(state, Points(*Rough(static_cast<int>(state.range(0)))));
}

BENCHMARK(Resemblance_Measure)->Unit(benchmark::kMillisecond);
BENCHMARK(Resemblance_Hulls_Ours)->ArgName("rough")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(Resemblance_Hulls_Peer)->ArgName("rough")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace resemblance_bench
