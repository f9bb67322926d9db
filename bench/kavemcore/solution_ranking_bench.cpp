// Thinning 500 stored brilliants (57 facets) to distinct ones, and the
// price-step search with the built-in text appraiser at 0.3, 10 and
// 50,000 ct (counters: whether a step was found and the start price). No
// outside reference.
#include "Diamond/CuttingRegistry.h"
#include "Geometry/DIAMOND/DiamondPrice.h"
#include "appraise/TextAppraiser.h"
#include "document/DiamondStorage.h"
#include "mainlib/PtrArray.h"
#include "optimise/PriceStep.h"
#include "optimise/SolutionRanking.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

void BM_SelectDistinctDiamonds(benchmark::State& state)
{
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> shift(-0.3, 0.3), price(100, 10000);
    std::vector<std::unique_ptr<DIAMOND_STORAGE>> storages;
    for (int i = 0; i < 500; ++i) {
        auto s = std::make_unique<DIAMOND_STORAGE>(MakeDefaultBrilliantModel());
        s->placement.shift = DEVORU(shift(random), shift(random), shift(random));
        s->price = price(random);
        storages.push_back(std::move(s));
    }
    int kept = 0;
    for (auto _ : state) {
        PtrArray array;
        for (auto& s : storages)
            array.add(s.get());
        kept = SelectDistinctDiamonds(array);
    }
    state.counters["kept"] = kept;
}

void BM_FindPriceStepUp(benchmark::State& state)
{
    static TextAppraiser* appraiser = MakeBuiltInAppraiser();
    std::unique_ptr<DIAMOND_PRICE> model(MakeDefaultBrilliantModel());
    model->setPriceSource(appraiser);
    const double mass = static_cast<double>(state.range(0)) / 10;
    DIAMOND_COPY sized(*model);
    sized.setMass(mass);
    int found = 0;
    for (auto _ : state) {
        double m = 0, p = 0, q = 0;
        found = FindPriceStepUp(sized, &m, &p, &q);
        benchmark::DoNotOptimize(m);
    }
    state.counters["found"] = found;
    state.counters["price"] = sized.price();
}

}  // namespace

BENCHMARK(BM_SelectDistinctDiamonds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPriceStepUp)->Arg(3)->Arg(100)->Arg(500000)->Unit(benchmark::kMillisecond);
