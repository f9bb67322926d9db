// The Correction panel's "cutTest": 50 cuts of a 1000-side body, each a
// copy into a work body from recycled items, then the cut.
#include "BenchSphere.h"

#include "Geometry/Body.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Toy/CorrectionTests.h"
#include "glue_vc/Print.h"

#include <benchmark/benchmark.h>

namespace {

void CorrectionCutTest(benchmark::State& state)
{
    const auto sphere = BodyBenchSphere(24, 40);  // 40 x 25 = 1000 sides
    BODY body;
    PolyhedronToBody(*sphere, body);
    const PRINT_FUNCTION saved = GetPrintFunction();
    SetPrintFunction(nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(RunCutBenchmark(body));
    SetPrintFunction(saved);
    state.counters["sides"] = static_cast<double>(body.sides.listSize);
    state.SetItemsProcessed(state.iterations() * 50);
}

}  // namespace

BENCHMARK(CorrectionCutTest)->Unit(benchmark::kMillisecond);
