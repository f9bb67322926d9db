// Views through the table of the default brilliant (the stone seen through
// itself), per reflection depth: the time of one trace and the polygons it
// gives.
#include "GeometryModels/BrilliantCut.h"
#include "scan/FacetViews.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct FacetViewsBenchStone {
    POLYHEDRON stone;
    int table = 0;

    FacetViewsBenchStone()
    {
        BRILLIANT_CUT prototype;
        std::unique_ptr<DIAMOND_PRICE> model(prototype.cloneSelf());
        model->copyTo(stone);
        stone.computeSidePlanes();
        for (int s = 1; s < stone.sideCount; ++s)
            if (stone.sides[s].plane.normal.z > stone.sides[table].plane.normal.z)
                table = s;
    }
};

void FacetViewsThroughTable(benchmark::State& state)
{
    static const FacetViewsBenchStone brilliant;
    const int depth = static_cast<int>(state.range(0));
    std::vector<FacetPolygon> polygons;
    for (auto _ : state) {
        RefractedViewPolygons(brilliant.table, brilliant.stone, brilliant.stone, DEVORU(0.1, 0.05, 1), depth, 2.42,
                              polygons);
        benchmark::DoNotOptimize(polygons.data());
    }
    state.counters["facets"] = brilliant.stone.sideCount;
    state.counters["polygons"] = static_cast<double>(polygons.size());
}

}  // namespace

BENCHMARK(FacetViewsThroughTable)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
