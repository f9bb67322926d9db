// Facet light patterns of every facet of our round brilliant that faces the
// viewer (the view straight onto the table), depths 0 to 3, four lights:
// time per facet for the edge-plane and the polygon variant.
#include "GeometryModels/BrilliantCut.h"
#include "GeometryModels/FacetLightPatterns.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Builds one brilliant, picks the sides turned to the viewer and traces the pattern of each of
// them once per iteration. Both benchmarks go through Run, whose flag chooses the tracer; only the
// edge-plane one is given the planes that Stone prepared. The stone is a function static, built on
// the first run and shared by all depths, so its construction stays out of the measured loop.
struct Stone {
    std::unique_ptr<DIAMOND_PRICE> model;
    std::vector<int> front;
    SIDE_EDGE_PLANES planes = nullptr;

    Stone()
    {
        BRILLIANT_CUT prototype;
        model.reset(prototype.cloneSelf());
        for (int f = 0; f < model->sideCount; ++f) {
            // Keeps dot products above zero: a normal of (0, 0, -1), as the table has, gives 1,
            // while sides seen edge-on (0) or from behind are left out.
            if ((model->sides[f].plane.normal | kView) > 0) {
                front.push_back(f);
            }
        }
        planes = BuildSideEdgePlanes(model.get());
    }
    // The destructor body runs before the members go, so the planes are freed while the model they
    // were built from still exists.
    ~Stone() { FreeSideEdgePlanes(planes); }

    // Onto the table, which faces -z.
    static constexpr DEVORU kView{0, 0, -1};
};

// From the viewer's side, shining into the table.
const DEVORU kLights[4] = {DEVORU(0, 0, 1), DEVORU(0.4, 0, 0.9165151389911680),
                           DEVORU(-0.2, 0.3464101615137754, 0.9165151389911680),
                           DEVORU(-0.2, -0.3464101615137754, 0.9165151389911680)};

void Run(benchmark::State& state, bool byPolygons)
{
    static Stone stone;
    const int depth = static_cast<int>(state.range(0));
    // Capacity and array start empty and pass by address through every call, so one array can
    // serve all facets; it is deleted once, after the loop.
    uint32_t capacity = 0;
    PATTERN_PIECE* pieces = nullptr;
    size_t made = 0;
    for (auto _ : state) {
        for (int f : stone.front) {
            const uint32_t n =
                byPolygons ? TraceFacetPatternByPolygons(f, stone.model.get(), Stone::kView, depth, 2.42, 8, 4,
                                                         kLights, &capacity, &pieces)
                           : TraceFacetPattern(f, stone.model.get(), stone.planes, Stone::kView, depth, 2.42, 8, 4,
                                               kLights, &capacity, &pieces);
            made += n;
            // Must come before the next call, which is handed the same array; only the n pieces
            // just made are released.
            ReleasePatternPieceArrays(pieces, n);
        }
    }
    delete[] pieces;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * stone.front.size()));
    state.counters["facets"] = static_cast<double>(stone.front.size());
    state.counters["sides"] = stone.model->sideCount;
    state.counters["pieces/facet"] =
        static_cast<double>(made) / static_cast<double>(state.iterations() * stone.front.size());
    state.counters["us/facet"] = benchmark::Counter(static_cast<double>(stone.front.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void TraceFacetPattern_Brilliant(benchmark::State& state)
{
    Run(state, false);
}

void TraceFacetPatternByPolygons_Brilliant(benchmark::State& state)
{
    Run(state, true);
}

}  // namespace

BENCHMARK(TraceFacetPattern_Brilliant)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(TraceFacetPatternByPolygons_Brilliant)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
