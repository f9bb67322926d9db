// Appraisal-by-size tables on one thread: building a table for the default
// brilliant priced by the built-in text appraiser (10,000 masses), and a
// million look-ups in ascending and in random order (seed 240) through the
// table's cursor, against a plain binary search over the same arrays.
#include "optimise/AppraisalBySize.h"

#include "Diamond/CuttingFigures.h"
#include "document/DiamondPrice.h"
#include "appraise/TextAppraiser.h"
#include "document/Figures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Times the building of a price table and four ways of looking prices up in it, all on one lazily
// built scene. TheScene makes the model, its table and two lists of the same masses on first use,
// before the timed loop of whichever benchmark asks first. Lookups then runs one list through
// either the table's own priceAt or SearchedPrice, which works on the table's arrays. The table is
// shared, so its cursor carries over between iterations and benchmarks.
constexpr int kLookups = 1000000;

struct Scene {
    Scene()
    {
        appraiser = MakeBuiltInAppraiser();
        figure.reset(MakeDefaultBrilliantFigure());
        // The price source goes in before the table is built, since the table is priced through
        // the model.
        figure->model->setPriceSource(appraiser);
        table.reset(MakeAppraisalBySizeTable2(*figure->model));
        ascending.resize(kLookups);
        // Masses run evenly from 0.005 to just under 99.995; i = 500000 gives 50.0. The product is
        // a double before the division, so nothing is truncated.
        for (int i = 0; i < kLookups; ++i)
            ascending[i] = 0.005 + 99.99 * i / kLookups;
        random = ascending;
        std::shuffle(random.begin(), random.end(), std::mt19937(240));
    }
    TextAppraiser* appraiser = nullptr;
    std::unique_ptr<DIAMOND_ENTRY> figure;
    std::unique_ptr<AppraisalBySizeTable2> table;
    std::vector<double> ascending, random;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// The same price through a binary search for the bracket.
double SearchedPrice(const double* sizes, const double* perCarat, int n, double m)
{
    // i is the last size not above m: with sizes 0, 1, 2 and m = 1.5, upper_bound stops at index 2
    // and i is 1. The max catches masses below the first size. The later read of sizes[i + 1]
    // stays within the n + 1 searched sizes while m is below sizes[n].
    const int i = std::max(0, static_cast<int>(std::upper_bound(sizes, sizes + n + 1, m) - sizes) - 1);
    if (i == 0)
        return m * perCarat[0];
    // d is half the width of the blend below the next size, held to a quarter of both neighbouring
    // gaps. With sizes 0.9, 1.0 and 1.5 it is 0.025, so the blend runs from 1.45 to 1.5. Equal
    // sizes give 0 and a plain step.
    const double d = std::min({0.05, 0.25 * (sizes[i] - sizes[i - 1]), 0.25 * (sizes[i + 1] - sizes[i])});
    if (d > 0 && m > sizes[i + 1] - 2 * d) {
        // t falls from 1 at the start of the blend to -1 at the next size.
        const double t = (sizes[i + 1] - d - m) / d;
        // The logistic goes from 0.01 to 0.99 over that range; dividing by 0.98 stretches it to
        // exactly 0 to 1, so the price has no jump at either end.
        const double w = 0.5 + (1 / (1 + std::pow(99.0, t)) - 0.5) / 0.98;
        return m * (perCarat[i] + w * (perCarat[i + 1] - perCarat[i]));
    }
    return m * perCarat[i];
}

void BM_BuildTable(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state) {
        std::unique_ptr<AppraisalBySizeTable2> table(MakeAppraisalBySizeTable2(*scene.figure->model));
        benchmark::DoNotOptimize(table->count());
    }
    state.counters["breaks"] = scene.table->count();
}

void Lookups(benchmark::State& state, const std::vector<double>& masses, bool searched)
{
    // The choice of method is made outside the inner loops, so it adds nothing to a single
    // look-up.
    AppraisalBySizeTable2& table = *TheScene().table;
    for (auto _ : state) {
        double sum = 0;
        if (searched)
            for (double m : masses)
                sum += SearchedPrice(table.sizes(), table.perCarat(), table.count(), m);
        else
            for (double m : masses)
                sum += table.priceAt(m);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(masses.size()));
}

void BM_CursorAscending(benchmark::State& state) { Lookups(state, TheScene().ascending, false); }
void BM_CursorRandom(benchmark::State& state) { Lookups(state, TheScene().random, false); }
void BM_SearchAscending(benchmark::State& state) { Lookups(state, TheScene().ascending, true); }
void BM_SearchRandom(benchmark::State& state) { Lookups(state, TheScene().random, true); }

}  // namespace

BENCHMARK(BM_BuildTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorAscending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAscending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchRandom)->Unit(benchmark::kMillisecond);
