// The bones of the standard brilliant split by a rough of about 500 sides,
// by the general rule and by the brilliant's shortcut, and the height
// search of inscribed cylinders in a convex body of about 200 sides, timed
// per probe. One thread.
#include "GeometryModels/BrilliantCut.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/Figures.h"
#include "scan/defects/BoneSplit.h"
#include "scan/defects/InscribedCylinder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace section_rings_bench {

// The rough: an ellipsoid hull about the stone's middle that cuts off its
// girdle and culet, with the side count asked for (or the next it gives).
struct BrilliantInRough {
    BRILLIANT_CUT prototype;
    std::unique_ptr<DIAMOND_PRICE> stone{prototype.cloneSelf()};
    std::unique_ptr<POLYHEDRON> rough;

    explicit BrilliantInRough(int sides)
    {
        DEVORU low(1e9, 1e9, 1e9), high(-1e9, -1e9, -1e9);
        for (int v = 0; v < stone->vertexCount; ++v) {
            const DEVORU& p = stone->vertices[v];
            low = DEVORU(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = DEVORU(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        const DEVORU half = (high - low) * 0.5, centre = (low + high) * 0.5;
        for (int points = sides / 2 + 2; points < 2 * sides; ++points) {
            rough.reset(MakeEllipsoidPolyhedron(half.x * 0.95, half.y * 0.95, half.z * 0.9, points));
            if (rough->sideCount >= sides)
                break;
        }
        for (int v = 0; v < rough->vertexCount; ++v)
            rough->vertices[v] = rough->vertices[v] + centre;
        rough->computeSidePlanes();
    }
};

void SplitBrilliantBones(benchmark::State& state, BONE_SPLIT_RULE rule)
{
    BrilliantInRough input(500);
    PLACED_POLYHEDRON model(input.stone.get(), BASIS()), body(input.rough.get(), BASIS());
    BONE_SPLIT_TABLE table(input.stone.get());
    for (auto _ : state) {
        SplitBonesByBody(table, model, &body, rule);
        benchmark::DoNotOptimize(table.rowCount());
    }
    state.counters["sides"] = input.rough->sideCount;
}

void SplitBonesByGeneralRule(benchmark::State& state) { SplitBrilliantBones(state, BONE_SPLIT_GENERAL); }
void SplitBonesByBrilliantShortcut(benchmark::State& state) { SplitBrilliantBones(state, BONE_SPLIT_BY_SHAPE); }

// The height search over three ratios on an ellipsoid hull of about 200
// sides standing across the plane z = -1.2; "probe" is the time of one
// probe (each probe scores once).
void SearchCylinderPositionsPerProbe(benchmark::State& state)
{
    std::unique_ptr<POLYHEDRON> body;
    for (int points = 102; points < 400; ++points) {
        body.reset(MakeEllipsoidPolyhedron(1, 1, 1.5, points));
        if (body->sideCount >= 200)
            break;
    }
    const PLANE base(DEVORU(0, 0, 1), 1.2);
    long probes = 0;
    const CYLINDER_SCORE volume = [&probes](double diameter, double, double height) {
        ++probes;
        return diameter * diameter * height;
    };
    std::vector<CYLINDER_CANDIDATE> records;
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchCylinderPositions(*body, base, volume, 0.1, 10, 0.3, 0.7, 2, records, nullptr));
    state.counters["sides"] = body->sideCount;
    state.counters["probe"] =
        benchmark::Counter(static_cast<double>(probes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(SplitBonesByGeneralRule)->Threads(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SplitBonesByBrilliantShortcut)->Threads(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchCylinderPositionsPerProbe)->Threads(1)->Unit(benchmark::kMillisecond);

}  // namespace section_rings_bench
