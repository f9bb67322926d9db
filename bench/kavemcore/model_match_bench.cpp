// One full model match (ten stages, with refinement) of a 200-side model
// against a turned and shifted copy, in both modes.

#include "crystal/ModelMatch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A double pyramid over an uneven 100-gon: 200 triangular sides.
void DoublePyramid(POLYHEDRON& out)
{
    constexpr int n = 100;
    std::vector<uint16_t> loops;
    // Each side is a closed loop that repeats its first index, and 0xFFFF ends the whole list. For
    // k = 0 the two loops are 100, 0, 1, 100 and 101, 1, 0, 101; the lower one takes the rim edge
    // in reverse so that both sides face outward.
    for (int k = 0; k < n; ++k) {
        const uint16_t a = uint16_t(k), b = uint16_t((k + 1) % n);
        loops.insert(loops.end(), {uint16_t(n), a, b, uint16_t(n)});
        loops.insert(loops.end(), {uint16_t(n + 1), b, a, uint16_t(n + 1)});
    }
    loops.push_back(0xFFFF);
    POLYHEDRON p(loops.data());
    for (int k = 0; k < n; ++k) {
        // The sine term shifts a point by at most 0.3 of a step, and neighbours stay over 0.7 of a
        // step apart, so the rim points keep their order and no side folds over.
        const double angle = 2 * 3.141592653589793 * (k + 0.3 * std::sin(double(k))) / n;
        p.vertices[k] = DEVORU(std::cos(angle), 1.1 * std::sin(angle), 0.02 * std::cos(3 * angle));
    }
    p.vertices[n] = DEVORU(0.1, 0.05, 0.8);
    p.vertices[n + 1] = DEVORU(-0.05, 0.1, -1.1);
    p.computeSidePlanes();
    p.copyTo(out);
}

struct Pair {
    POLYHEDRON* models[2];
};

POLYHEDRON* Provide(int which, void* user) { return static_cast<Pair*>(user)->models[which]; }

void BM_ModelMatchFullRun(benchmark::State& state)
{
    POLYHEDRON source, moved;
    DoublePyramid(source);
    source.copyTo(moved);
    MATRIX q;
    // 0.09 + 0.25 + 0.64 = 0.98, so the division makes the axis a unit vector.
    const DEVORU axis = DEVORU(0.3, -0.5, 0.8) / std::sqrt(0.98);
    AxisRotation(axis, std::cos(0.01), std::sin(0.01), q);
    for (int i = 0; i < moved.vertexCount; ++i)
        moved.vertices[i] = (q | moved.vertices[i]) + DEVORU(0.3, -0.1, 0.2);
    // The side planes still belong to the unturned vertices until they are recomputed here.
    moved.computeSidePlanes();
    Pair pair{{&source, &moved}};
    MatchInitConstants();
    MatchInitLimit();
    std::vector<DEVORU> dirs(2 + 16 * 7);
    double tableBytes = 0;
    for (auto _ : state) {
        SampleSphereDirections(dirs.data(), 16);
        MatchParameters par;
        par.directions = dirs.data();
        par.directionCount = int(dirs.size());
        par.refine = 1;
        par.mode = int(state.range(0));
        MatchResult result;
        MatchState st;
        // A nonzero return counts as failure, and the run starts only after a successful prepare.
        if (MatchPrepare(par, result, st, Provide, &pair) != 0 ||
            MatchRun(0, par, result, st, Provide, nullptr, &pair) != 0) {
            state.SkipWithError("no match");
            break;
        }
        // Reset in each pass, so the counter reports the last match and not a sum; the capacities
        // are read before MatchRelease.
        tableBytes = 0;
        for (const MatchModel& m : st.models)
            tableBytes += double(m.sideCentres.capacity() * sizeof(DEVORU) +
                                 m.sideAreas.capacity() * sizeof(double) +
                                 m.features.capacity() * sizeof(MatchFeature) +
                                 m.probe.capacity() * sizeof(double) + m.lastHit.capacity() * sizeof(int));
        benchmark::DoNotOptimize(result.score);
        MatchRelease(st);
    }
    state.counters["table_bytes"] = tableBytes;
    // The inverted rate divides the time by ten per iteration: a match of 50 ms shows as 5 ms.
    state.counters["per_stage"] =
        benchmark::Counter(10, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ModelMatchFullRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
