// The rough-model alignment of two 300-side roughs (both stages), the
// side-triple search through all its trials, and one side matching of 50
// sides each.
#include "Geometry/base/Face.h"
#include "scan/RoughAlignment.h"

#include <benchmark/benchmark.h>

namespace {

const CONFORM kBenchMove(SPIN(DEVORU(1, 2, 3), 0.5), DEVORU(0.3, -0.2, 0.15), 1.0);

void BM_AlignRoughModels300(benchmark::State& state)
{
    FACE_SET a;
    a.makeEllipsoid(152, 1.0, 0.7, 0.5);
    for (auto _ : state) {
        FACE_SET b;
        b.setPoints(a.points);
        b.faces.assign(a.faces);
        TransformFaceSet(kBenchMove, b);
        CONFORM t;
        benchmark::DoNotOptimize(AlignRoughModels(a, b, true, true, t, nullptr));
    }
    state.counters["sides"] = a.faces.count;
}
BENCHMARK(BM_AlignRoughModels300)->Unit(benchmark::kMillisecond);

// A 300-side sphere-like rough against a flat one: no hypothesis makes enough
// sides meet, so every trial runs.
void BM_SideTriplesAllTrials(benchmark::State& state)
{
    FACE_SET a, b;
    a.makeEllipsoid(152, 1.0, 1.0, 1.0);
    b.makeEllipsoid(152, 1.0, 0.3, 0.2);
    SIDE_LIST la, lb;
    BuildSideList(a, la);
    BuildSideList(b, lb);
    const ALIGN_PARAMETERS p;
    bool found = false;
    for (auto _ : state) {
        CONFORM t;
        found = AlignBySideTriples(p, la, lb, t);
        benchmark::DoNotOptimize(t);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_SideTriplesAllTrials)->Unit(benchmark::kMillisecond);

void BM_CollectSidePairs50(benchmark::State& state)
{
    FACE_SET a;
    a.makeEllipsoid(60, 1.0, 1.0, 1.0);
    SIDE_LIST la;
    BuildSideList(a, la);
    SIDE_PAIR_LIST pairs;
    const ALIGN_PARAMETERS p;
    for (auto _ : state) {
        CollectSidePairs(p, la, la, pairs);
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
}
BENCHMARK(BM_CollectSidePairs50)->Unit(benchmark::kMicrosecond);

}  // namespace
