// The placement pattern search on one thread: a box grown inside the unit
// sphere from 100 starts (fixed seed), moves of axis mask 63 with pairs;
// counts the trials per second and the trials until the search ends.
// Also the fitting of a generated brilliant into a parameter appraiser's
// class ranges.
#include "optimise/PatternSearch.h"

#include "GeometryModels/BrilliantCut.h"
#include "appraise/ParameterAppraiser.h"
#include "appraise/QualityBoundsTable.h"
#include "scan/PlacementContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Growth of a box of half-sides (0.3, 0.2, 0.1) inside the unit sphere.
class SphereTrial final : public PlacementTrial {
public:
    // Applies the move to the placed box, then finds the largest factor by which the box can grow
    // about its new centre and still fit. The move's own scale is not used, and *out is written
    // only on success.
    bool tryMove(CONFORM* out, const CONFORM& move, const CONFORM& placed) override
    {
        const CONFORM trial(move.spin * placed.spin, placed.shift + move.shift, placed.scale);
        double best = INFINITY;
        for (int corner = 0; corner < 8; ++corner) {
            const DEVORU local((corner & 1 ? 0.3 : -0.3), (corner & 2 ? 0.2 : -0.2), (corner & 4 ? 0.1 : -0.1));
            const DEVORU u = trial.scale * trial.spin(local);
            const double uu = u | u, ut = u | trial.shift, tt = trial.shift | trial.shift;
            // For a corner at offset u from centre t, |k * u + t| = 1 is a quadratic in k whose
            // larger root is the factor at which that corner meets the sphere. A negative
            // discriminant means the corner's line misses the sphere, which takes a centre outside
            // it. The smallest factor over the eight corners decides.
            const double disc = ut * ut - uu * (tt - 1);
            if (disc < 0)
                return false;
            best = std::fmin(best, (-ut + std::sqrt(disc)) / uu);
        }
        // Requires a gain of more than about 0.0033 percent, so tiny improvements count as
        // failures and cannot prolong the search.
        if (!(best > 1.000033333 + 1e-14))
            return false;
        *out = CONFORM(trial.spin, trial.shift, trial.scale * best);
        return true;
    }
    double diameter() override { return 0.5; }
    SPIN referenceRotation() override { return SPIN().setIdentity(); }
};

std::vector<CONFORM> Starts()
{
    std::mt19937 random(243);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<CONFORM> starts;
    for (int i = 0; i < 100; ++i) {
        // The + 2.0 keeps the z component at 1 or more, so the axis cannot be a null vector.
        // Shifts stay within 0.52 of the centre and the box's corners within 0.15 of its own
        // middle, so every start lies inside the sphere.
        const DEVORU axis(unit(random), unit(random), unit(random) + 2.0);
        starts.emplace_back(SPIN(axis, unit(random)), 0.3 * DEVORU(unit(random), unit(random), unit(random)), 0.4);
    }
    return starts;
}

void BM_PatternSearchInSphere(benchmark::State& state)
{
    const std::vector<CONFORM> starts = Starts();
    SphereTrial trial;
    long long trials = 0, searches = 0;
    double worst = 1.0;
    for (auto _ : state) {
        for (const CONFORM& start : starts) {
            MoveFlagList list;
            BuildMoveFlagList(list, 63, true);
            // Fresh for each start, so no momentum carries over from one search to the next.
            CONFORM momentum, result;
            PatternSearchCounts counts;
            PatternSearch(&result, trial, nullptr, list, start, 0.05, 1e-6, true, momentum, &counts);
            trials += counts.trials;
            ++searches;
            // The box's half-diagonal is sqrt(0.09 + 0.04 + 0.01) = sqrt(0.14), so a centred box
            // just fits at scale 2.673 and the product is then 1. The minimum over all searches
            // shows how far the poorest one fell short.
            worst = std::fmin(worst, result.scale * std::sqrt(0.14));
        }
    }
    state.counters["trials/s"] = benchmark::Counter(double(trials), benchmark::Counter::kIsRate);
    state.counters["trials/search"] = double(trials) / double(searches);
    state.counters["worst scale/best"] = worst;
}
BENCHMARK(BM_PatternSearchInSphere)->Unit(benchmark::kMillisecond);

}  // namespace


namespace {

// Ranges of "Table", "Girdle (valley)", "Crown angle" and "Pavilion angle"
// for classes 1 .. 3 in one mass group; class 1 the narrowest.
QUALITY_BOUNDS_TABLE* MakeBrilliantRanges()
{
    const int ids[4] = {7, 2, 3, 4};
    const MASS_RANGE groups[1] = {{0, 100}};
    const int codes[3] = {1, 2, 3};
    const double centres[4] = {0.57, 0.03, 0.6, 0.72};
    const double widths[4] = {0.02, 0.005, 0.03, 0.01};
    std::vector<double> values;
    // The values run by class, then parameter, then low and high, 24 in all, with the parameters
    // in the order of ids. The first parameter gets 0.55..0.59 in class 1 and 0.51..0.63 in class
    // 3, so the ranges are nested.
    for (int q = 0; q < 3; ++q)
        for (int p = 0; p < 4; ++p) {
            values.push_back(centres[p] - (q + 1) * widths[p]);
            values.push_back(centres[p] + (q + 1) * widths[p]);
        }
    auto* table = new QUALITY_BOUNDS_TABLE();
    SetBoundsTable(*table, 4, ids, 1, groups, 3, codes, values.data(), nullptr);
    return table;
}

void BM_FitGradeClassBrilliant(benchmark::State& state)
{
    ParameterAppraiser appraiser(7, "Bench");
    appraiser.registerTable(MakeBrilliantRanges(), BrilliantCuttingName, true);
    BRILLIANT_CUT prototype;
    std::unique_ptr<DIAMOND_PRICE> model(prototype.cloneSelf());
    double listed = 0;
    for (auto _ : state) {
        PlacementContext context;
        // Each pass fits a new clone, so an earlier fit cannot give it a head start. The cloning
        // is part of the measured time.
        context.diamond = model->cloneSelf();
        context.fitGradeClass(0xF, false, 1, 4.0, nullptr, &appraiser, &appraiser);
        // Overwritten on each pass, so the counter reports the last fit, or 0 when it left no
        // list.
        listed = context.ranges.list ? context.ranges.list->count() : 0;
        benchmark::DoNotOptimize(context.diamond);
    }
    state.counters["parameters"] = listed;
}
BENCHMARK(BM_FitGradeClassBrilliant)->Unit(benchmark::kMicrosecond);

}  // namespace
