// Two copies of a 300-side rough of our own, 30 side groups each: the
// side-triple search with its ray measure over every triple, and the
// direct matching of the copies.
#include "Device/ShapeFit.h"
#include "Geometry/base/Face.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "document/Figures.h"
#include "scan/SideMatching.h"

#include <benchmark/benchmark.h>

namespace {

POLYHEDRON_ENTRY* BenchRough(const BASIS& placement)
{
    FACE_SET set;
    set.makeEllipsoid(152, 5.0, 3.5, 2.5);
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

}  // namespace
