// Range vertices (relative tolerance 0.007) and the slope polygon of the
// corner projections over the zone of a 16-facet ring at 360, 720 and
// 1,440 views. No outside program builds these, so there is no peer.
#include "../../tests/kavemcore/scan/RingZones.h"
#include "scan/ReconSolvers.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

ringzones::FacetRing Ring()
{
    std::vector<double> hw, hv;
    for (int j = 0; j < 16; ++j) {
        hw.push_back(1.0 + 0.05 * ((j * 7) % 5));
        hv.push_back(2.0 + 0.1 * ((j * 3) % 4));
    }
    return ringzones::FacetRing(hw, hv);
}

void BM_RangeVertices(benchmark::State& state)
{
    const auto zone = Ring().zone(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        LIST vertices;
        buildRangeVertices(zone->profile, vertices, 0.007);
        benchmark::DoNotOptimize(vertices.listSize);
    }
}
BENCHMARK(BM_RangeVertices)->Arg(360)->Arg(720)->Arg(1440)->Unit(benchmark::kMillisecond);

void BM_SlopePolygonFromCorners(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto zone = Ring().zone(n);
    LIST corners;
    for (int j = 0; j < 16; ++j) {
        auto* item = new LIST_ITEM;
        item->key = n / 16 * j;
        corners.addLast(item);
    }
    for (auto _ : state) {
        LIST edges;
        buildSlopePolygonFromCorners(zone->profile, corners, edges);
        if (edges.listSize != 16)
            state.SkipWithError("no slope polygon");
        benchmark::DoNotOptimize(edges.listSize);
    }
}
BENCHMARK(BM_SlopePolygonFromCorners)->Arg(360)->Arg(720)->Arg(1440)->Unit(benchmark::kMillisecond);

}  // namespace
