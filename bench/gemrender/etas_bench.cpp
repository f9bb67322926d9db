// Light-cone facet entry over every crown facet of the test brilliant that
// faces an eye 600 above it, at depths 3, 5 and 9, on one thread: cones per
// second (the median of 10 runs) and the edges the cones take from the pool per pass. The pool is
// warm after the first pass; each pass gives the edges back.
#include "gemrender/Crystal.h"
#include "gemrender/Polyhedron.h"
#include "gemrender/etas/EtasTrace.h"
#include "gemrender/trace/ProjectedStone.h"

#include "Brilliant.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace gemrender;

namespace {

void BM_EtasEnterFacet(benchmark::State& state)
{
    std::string error;
    const std::unique_ptr<POLYHEDRON> brilliant = test::BrilliantPolyhedron(error);
    if (!brilliant) {
        state.SkipWithError(error.c_str());
        return;
    }
    ProjectedStone stone;
    ProjectStone(*brilliant, CONFORM(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1), stone);
    const FacetPlaneTable planes = BuildFacetPlanes(stone);
    const CIsotropicCrystal diamond;
    EtasSettings settings;
    settings.maxDepth = int(state.range(0));
    const DEVORU eye(0, 0, 600), table(0, 0, 1);
    std::vector<int> crown;
    for (int i = 0; i < stone.facetCount; ++i) {
        const ProjectedFacet& f = stone.facets[i];
        if ((f.normal | table) >= 0.1736 && (f.normal | eye) + f.offset >= 0.01)
            crown.push_back(i);
    }
    RList pool;
    // No minimum area: on a stone of girdle radius 1 the objective's 2 would
    // stop every reflection and leave the depth nothing to do.
    const EtasTrace trace{settings, stone, planes, DEVORU(0, 0, -1), pool, false, 0.01, 0};
    ConeList cones;
    long long made = 0, taken = 0;
    for (auto _ : state) {
        for (int f : crown)
            EtasEnterFacet(trace, diamond, f, eye, cones);
        made += cones.count;
        state.PauseTiming();
        for (Cone* c = cones.First(); c; c = ConeList::Next(c)) {
            taken += c->flashOutline.count;
            TarlList::MoveAllTo(c->flashOutline, pool);
        }
        cones.Clear();
        state.ResumeTiming();
    }
    state.counters["cones"] = benchmark::Counter(double(made), benchmark::Counter::kIsRate);
    state.counters["poolEdges"] = benchmark::Counter(double(taken), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_EtasEnterFacet)
    ->ArgName("depth")->Arg(3)->Arg(5)->Arg(9)
    ->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
