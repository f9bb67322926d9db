// Two copies of a 300-side rough of our own, 30 side groups each: the
// side-triple search with its ray measure over every triple, and the
// direct matching of the copies. Shape-fit evaluations on a 500-side
// rough along 266 directions, with the side order that keeps the side hit
// last in front and with a fresh order for every ray.
#include "Device/ShapeFit.h"
#include "Geometry/base/Face.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "document/Figures.h"
#include "mainlib/MainLoop.h"
#include "optimise/PolyhedronRays.h"
#include "scan/SideMatching.h"

#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

namespace {

POLYHEDRON_ENTRY* BenchRough(const BASIS& placement, int n = 152)
{
    FACE_SET set;
    set.makeEllipsoid(n, 5.0, 3.5, 2.5);
    auto* entry = new POLYHEDRON_ENTRY(FaceSetToPolyhedron(set));
    entry->placed->placement = placement;
    return entry;
}

const BASIS kBenchPlacement(SPIN(DEVORU(1, 2, 3), 0.7), DEVORU(0.7, -1.2, 0.4), 1.0, 3);

void BM_SideTripleSearch300(benchmark::State& state)
{
    POLYHEDRON_ENTRY* source = BenchRough(BASIS());
    POLYHEDRON_ENTRY* import = BenchRough(kBenchPlacement);
    SIDE_MATCH_INDEX index;
    index.setSource(source);
    index.setImport(import);
    index.setGrouping(0.04, 0.005, 0);
    index.setPairing(0.0, 0.3, 3.3);
    TRIPLE_SEARCH_CONTEXT c;
    c.pairing = &index.pairing();
    c.sourceGroups = &index.sourceGroups();
    c.importGroups = &index.importGroups();
    c.rayDirections = MakeDirectionProfile(source, import, 25 * 3.141592653589793 / 180);
    const int n = c.pairing->selectedSourceCount;
    long long triples = 0;
    size_t found = 0;
    for (auto _ : state) {
        TRIPLE_ENUMERATOR e;
        while (EnumerateSideTriples(&e, n, 3 * n, &MatchSideTriple, &c)) {
        }
        found = c.candidates.size();
        c.candidates.clear();
        triples += n * (n - 1) * (n - 2) / 6;
    }
    state.counters["groups"] = n;
    state.counters["candidates"] = static_cast<double>(found);
    state.counters["triples/s"] = benchmark::Counter(static_cast<double>(triples), benchmark::Counter::kIsRate);
    FreeDirectionProfile(c.rayDirections);
    index.setSource(nullptr);
    index.setImport(nullptr);
    delete import;
    delete source;
}
BENCHMARK(BM_SideTripleSearch300)->Unit(benchmark::kMillisecond);

void BM_MatchModelsDirect300(benchmark::State& state)
{
    // The shape fit places its figure on the main thread: this one.
    SetEngineMainThread();
    POLYHEDRON_ENTRY* source = BenchRough(BASIS());
    POLYHEDRON_ENTRY* import = BenchRough(kBenchPlacement);
    for (auto _ : state) {
        import->placed->placement = kBenchPlacement;
        benchmark::DoNotOptimize(MatchModelsDirect(source, import));
    }
    delete import;
    delete source;
}
BENCHMARK(BM_MatchModelsDirect300)->Unit(benchmark::kMillisecond);

// A 500-side rough and its turned and shifted copy, with the copy's
// profile along the base directions and one to each of the rough's 252
// vertices (angle 0).
struct FitScene {
    FitScene()
        : target(BenchRough(BASIS(), 252)),
          moved(BenchRough(BASIS(SPIN(DEVORU(0, 0, 1), 0.05), DEVORU(0.3, -0.2, 0.1), 1.0, 3), 252)),
          profile(MakeDirectionProfile(moved, target, 0))
    {
    }
    ~FitScene()
    {
        FreeDirectionProfile(profile);
        delete moved;
        delete target;
    }
    // The trial profile of the target at its own placement.
    int evaluate()
    {
        int count = 0;
        double *a = nullptr, *b = nullptr;
        ComputeDirectionProfile(&count, &a, &b, target->placed->placement, profile);
        benchmark::DoNotOptimize(b[0]);
        return count;
    }
    void report(benchmark::State& state, long long evaluations) const
    {
        state.counters["sides"] = target->placed->polyhedron->sideCount;
        state.counters["directions"] = profile->count;
        state.counters["evaluations/s"] =
            benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
    }
    POLYHEDRON_ENTRY* target;
    POLYHEDRON_ENTRY* moved;
    DIRECTION_PROFILE* profile;
};

// One evaluation of a shape fit: the trial profile along every direction
// (ComputeDirectionProfile), the side order kept from ray to ray.
void BM_ShapeFitEvaluations500(benchmark::State& state)
{
    FitScene scene;
    long long evaluations = 0;
    for (auto _ : state) {
        scene.evaluate();
        ++evaluations;
    }
    scene.report(state, evaluations);
}
BENCHMARK(BM_ShapeFitEvaluations500)->Unit(benchmark::kMicrosecond);

// The same rays, each cast with the sides in their stored order.
void BM_ShapeFitEvaluationsNoSideOrder500(benchmark::State& state)
{
    FitScene scene;
    const int count = scene.evaluate();  // the rotated directions
    POLYHEDRON* poly = scene.target->placed->polyhedron;
    const CONFORM c = ~static_cast<const CONFORM&>(scene.target->placed->placement) >>
                      static_cast<const CONFORM&>(scene.moved->placed->placement);
    const DEVORU origin = c(scene.moved->placed->polyhedron->vertexCentre());
    std::vector<int> order(poly->sideCount);
    std::vector<double> t(count);
    long long evaluations = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            std::iota(order.begin(), order.end(), 0);
            ShootRaysOut(&t[i], poly, order.data(), scene.profile->rotated + i, 1, origin);
        }
        benchmark::DoNotOptimize(t[0]);
        ++evaluations;
    }
    scene.report(state, evaluations);
}
BENCHMARK(BM_ShapeFitEvaluationsNoSideOrder500)->Unit(benchmark::kMicrosecond);

}  // namespace
