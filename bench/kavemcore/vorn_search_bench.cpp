// The tester-driven search engine on one thread: a brilliant grown inside
// the unit sphere from 100 starts (fixed seed), moves of axis mask 63 with
// pairs, in move frames 2 and 3; beside the same problem through the
// placement context's search with a pomarel answering the same sphere.
// Counts trials per second and trials per search.
#include "appraise/VornSearchEngine.h"

#include "GeometryModels/BrilliantCut.h"
#include "scan/PlacementContext.h"
#include "optimise/PomarelInterfaces.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// The largest factor keeping every vertex inside the unit sphere.
bool UnitSphereFactor(const std::vector<DEVORU>& vertices, const CONFORM& c, double* factor)
{
    // A vertex sits at f * u + shift, so the largest f solves uu f^2 + 2 ut f + tt - 1 = 0. With u
    // = (0.5, 0, 0) and shift = (0.2, 0, 0) the discriminant is 0.25 and f = (-0.1 + 0.5) / 0.25 =
    // 1.6, which puts the vertex at exactly 1.
    double best = INFINITY;
    for (const DEVORU& v : vertices) {
        const DEVORU u = c.scale * c.spin(v);
        const double uu = u | u, ut = u | c.shift, tt = c.shift | c.shift;
        const double disc = ut * ut - uu * (tt - 1);
        // Possible only with the shift outside the sphere, when the line through it along u misses
        // the sphere altogether.
        if (disc < 0)
            return false;
        // The tightest vertex decides. A vertex at the model's origin gives 0 / 0, and fmin drops
        // that NaN, so it sets no limit.
        best = std::fmin(best, (-ut + std::sqrt(disc)) / uu);
    }
    // Rejects a shift from which no positive factor works, and an empty vertex list, which leaves
    // best infinite. The caller's factor is untouched on failure.
    if (!(best > 0) || !std::isfinite(best))
        return false;
    *factor = best;
    return true;
}

class BenchSphereTester final : public PlacementTester {
public:
    // Nothing to release: the benchmark owns the tester on its stack and shares it among all its
    // engines.
    void free() override {}
    void setModel(DIAMOND_PRICE* model) override { setPoints(model->vertices, uint16_t(model->vertexCount)); }
    // Replaces the earlier points with a copy, so the caller's array need not outlive the call.
    void setPoints(const DEVORU* v, uint16_t n) override { vertices.assign(v, v + n); }
    bool largestScale(double* factor, const CONFORM& c, double) override
    {
        return UnitSphereFactor(vertices, c, factor);
    }
    std::vector<DEVORU> vertices;
};

class BenchSpherePomarel final : public IPomarel {
public:
    int GetInterfaceVersion() override { return 1; }
    // The sphere is the only boundary, so the model, restriction and bound calls are ignored; only
    // the calls that supply diamond vertices have an effect.
    void SetModel(const POLYHEDRON*) override {}
    void Corvane(const POLYHEDRON* p) override { ModifyDiamondVertex(p->vertices, p->vertexCount); }
    void ModifyDiamondVertex(const DEVORU* v, int n) override { vertices.assign(v, v + n); }
    void ClearRestrictions() override {}
    void AddPointInclusion(const DEVORU*, int) override {}
    void AddSphereInclusion(const DEVORU*, const double*, int) override {}
    void Add3DInclusion(void* const*, int) override {}
    void AddInclusion(IInclusion* const*, int) override {}
    void AddBound(const PLANE*, int) override {}
    void ApplyParameters() override {}
    // Same formula as the tester, so both searches get identical answers for identical placements.
    bool Pomarel(double* result, const CONFORM* c, double) override { return UnitSphereFactor(vertices, *c, result); }
    void Free() override {}
    std::vector<DEVORU> vertices;
};

// Both benchmarks use these two values; changing them for one alone would end the comparison.
constexpr double kVornBenchStep = 0.05;
constexpr double kVornBenchMinimum = 1e-4;

std::vector<CONFORM> VornBenchStarts()
{
    std::mt19937 random(246);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<CONFORM> starts;
    for (int i = 0; i < 100; ++i) {
        // The added 2 keeps the z component at 1 or more, so the axis is never the zero vector.
        const DEVORU axis(unit(random), unit(random), unit(random) + 2.0);
        // Each shift component is at most 0.3, so the squared length is at most 0.27 and every
        // start lies inside the sphere, where a positive factor exists.
        starts.emplace_back(SPIN(axis, unit(random)), 0.3 * DEVORU(unit(random), unit(random), unit(random)), 0.2);
    }
    return starts;
}

void BM_VornEngineSearch(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const std::vector<CONFORM> starts = VornBenchStarts();
    BRILLIANT_CUT prototype;
    std::unique_ptr<DIAMOND_PRICE> model(prototype.cloneSelf());
    BenchSphereTester tester;
    long long trials = 0, searches = 0;
    double mass = 0;
    for (auto _ : state) {
        for (const CONFORM& start : starts) {
            // A fresh engine for each start keeps moves and call counts from carrying over, so
            // testerCalls can be added up directly. Its set-up is timed along with the search.
            VornSearchEngine engine;
            engine.mode = mode;
            engine.bindModel(model.get(), start);
            engine.setMoveFlags(63, kVornBenchStep, kVornBenchMinimum);
            // Grows the start to the sphere before the search, so the model must be bound first.
            engine.bindAndInflate(&tester, engine.placement);
            engine.search(&tester, nullptr, kVornBenchStep, kVornBenchMinimum, 4.0, false, 0);
            trials += engine.testerCalls;
            ++searches;
            mass += engine.model->mass();
        }
    }
    state.counters["trials/s"] = benchmark::Counter(double(trials), benchmark::Counter::kIsRate);
    state.counters["trials/search"] = double(trials) / double(searches);
    // The mean final mass shows whether a faster mode or engine also ends with as large a stone;
    // trial rates alone would hide a search that stops early.
    state.counters["mass/search"] = mass / double(searches);
}
BENCHMARK(BM_VornEngineSearch)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ContextSearch(benchmark::State& state)
{
    const std::vector<CONFORM> starts = VornBenchStarts();
    BRILLIANT_CUT prototype;
    std::unique_ptr<DIAMOND_PRICE> model(prototype.cloneSelf());
    BenchSpherePomarel pomarel;
    long long trials = 0, searches = 0;
    double mass = 0;
    for (auto _ : state) {
        for (const CONFORM& start : starts) {
            PlacementContext context;
            context.assignDiamond(model.get(), start);
            context.buildMoveFlags(63, kVornBenchStep, kVornBenchMinimum);
            // Comes after assignDiamond, which supplies context.diamond, and before inscribe,
            // because the pomarel has no vertices until then and would refuse every placement.
            context.setPomarelDiamond(context.diamond, &pomarel);
            context.inscribe(&pomarel, false);
            // The search is given the inscribed placement as its working one, so this copy has to
            // come after inscribe.
            context.workingPlacement = context.placement;
            context.search(&pomarel, nullptr, kVornBenchStep, kVornBenchMinimum, 4.0, false);
            trials += context.pomarelCalls;
            ++searches;
            mass += context.diamond->mass();
        }
    }
    state.counters["trials/s"] = benchmark::Counter(double(trials), benchmark::Counter::kIsRate);
    state.counters["trials/search"] = double(trials) / double(searches);
    state.counters["mass/search"] = mass / double(searches);
}
BENCHMARK(BM_ContextSearch)->Unit(benchmark::kMillisecond);

}  // namespace
