// Thinning 500 stored brilliants (57 facets) to distinct ones, and the
// price-step search with the built-in text appraiser at 0.3, 10 and
// 50,000 ct (counters: whether a step was found and the start price): with
// its own flat price tables the search ends at its first check; with
// falling prices per carat it prices every mass up to twice the start (5
// million at 50,000 ct). No outside reference.
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "GeometryModels/GradeTables.h"
#include "appraise/TextAppraiser.h"
#include "document/DiamondStorage.h"
#include "glue_vc/PtrArray.h"
#include "optimise/PriceStep.h"
#include "optimise/SolutionRanking.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// The search from a brilliant of range(0) / 10 ct priced by the appraiser.
void SearchPriceStep(benchmark::State& state, TextAppraiser* appraiser)
{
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

void BM_FindPriceStepUp(benchmark::State& state)
{
    static TextAppraiser* appraiser = MakeBuiltInAppraiser();
    SearchPriceStep(state, appraiser);
}

// The built-in text appraiser with prices per carat that fall at 1, 20 and
// 100,000 ct: no step up anywhere, so the search runs to its end.
TextAppraiser* FallingPriceAppraiser()
{
    TextAppraiser* appraiser = MakeBuiltInAppraiser();
    auto* prices = new GRADE_TABLE_SET;
    const int bands[4] = {1000, 900, 800, 700};
    AddGradeTable(*prices, 0, 0.999, 1.0, 1, 1, &bands[0]);
    AddGradeTable(*prices, 1.0, 19.999, 1.0, 1, 1, &bands[1]);
    AddGradeTable(*prices, 20, 99999.999, 1.0, 1, 1, &bands[2]);
    AddGradeTable(*prices, 100000, 1e9, 1.0, 1, 1, &bands[3]);
    appraiser->setPriceTable(prices);
    return appraiser;
}

void BM_FindPriceStepUpWholeRange(benchmark::State& state)
{
    static TextAppraiser* appraiser = FallingPriceAppraiser();
    SearchPriceStep(state, appraiser);
    const double mass = static_cast<double>(state.range(0)) / 10;
    state.counters["masses"] = (std::max(2 * mass, 1.0) - mass) * 100;
}

}  // namespace

BENCHMARK(BM_SelectDistinctDiamonds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPriceStepUp)->Arg(3)->Arg(100)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPriceStepUpWholeRange)->Arg(3)->Arg(100)->Arg(500000)->Unit(benchmark::kMillisecond);
