// The parameter search pipeline: combinations per second on grids of 10^4
// and 10^2 points, with a cheap evaluator (queue overhead only) and with a
// parameter appraiser grading a generated Brilliant, at 1, 2 and 4
// evaluator threads; the reference runs the same grid in a plain loop.
#include "Diamond/BrilliantCut2.h"
#include "appraise/QualityBoundsTable.h"
#include "document/DiamondPrice.h"
#include "appraise/ParameterAppraiser.h"
#include "appraise/SearchPipeline.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A model without geometry.
class Token : public DIAMOND_PRICE {
public:
    int initVertex() override { return 0; }
    int cutKind() override { return 1; }
    DIAMOND_PRICE* cloneSelf() override { return new Token; }
    DIAMOND_PRICE* cloneCutting() override { return new Token; }
    int copyCutting(DIAMOND_PRICE*) override { return 0; }
};

class CheapEvaluator : public DiamondEvaluator {
public:
    CheapEvaluator() : DiamondEvaluator(nullptr, nullptr, nullptr, 1) {}
    DIAMOND_PRICE* evaluate(const double*, const int32_t*, int) override { return new Token; }
};

// Table 0.5-0.65 and crown angle 0.5-0.65 rad are Ideal, wider Good.
std::unique_ptr<ParameterAppraiser> Appraiser()
{
    auto appraiser = std::make_unique<ParameterAppraiser>(41, "Bench");
    const double values[] = {10, 20, 30};
    const char* names[] = {"Ideal", "Good", "Fair"};
    appraiser->setQualities(3, values, names, nullptr);
    auto table = std::make_unique<QUALITY_BOUNDS_TABLE>();
    const int ids[] = {7, 3};
    const MASS_RANGE group{0.0, 100.0};
    const int qualities[] = {1, 2};
    const double bounds[] = {0.5, 0.65, 0.5, 0.65, 0.45, 0.7, 0.45, 0.75};
    SetBoundsTable(*table, 2, ids, 1, &group, 2, qualities, bounds, nullptr);
    appraiser->registerTable(table.release(), "Brilliant", true);
    return appraiser;
}

GridGenerator Grid(int side)
{
    const int32_t ids[] = {7, 3};
    const double starts[] = {0.45, 0.45};
    const double ends[] = {0.7, 0.75};
    return GridGenerator(2, ids, nullptr, side, nullptr, starts, ends, false);
}

// range(0): grid side; range(1): evaluator threads, 0 for the plain loop;
// range(2): 1 with the appraiser on a Brilliant.
void BM_Search(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const bool real = state.range(2) != 0;
    std::unique_ptr<DIAMOND_PRICE> brilliant(new BRILLIANT_CUT2());
    brilliant->recalculate();
    auto appraiser = Appraiser();
    std::vector<std::unique_ptr<DiamondEvaluator>> evaluators;
    for (int i = 0; i < (threads > 0 ? threads : 1); ++i) {
        if (real)
            evaluators.push_back(std::make_unique<DiamondEvaluator>(brilliant.get(), appraiser.get(), nullptr, 2));
        else
            evaluators.push_back(std::make_unique<CheapEvaluator>());
    }
    for (auto _ : state) {
        BestMassCollector mass("mass");
        CollectorSet set;
        set.add(&mass);
        GridGenerator grid = Grid(side);
        if (threads > 0) {
            SearchPipeline pipeline(&grid, nullptr, &set);
            for (auto& e : evaluators)
                pipeline.addEvaluator(e.get());
            pipeline.run();
        } else {
            double values[2];
            int32_t ids[2];
            int n = 0;
            grid.reset();
            while (grid.next(values, ids, n, 2)) {
                std::unique_ptr<DIAMOND_PRICE> d(evaluators[0]->evaluate(values, ids, n));
                if (d)
                    set.offer(d.get(), values, ids, n);
            }
        }
        benchmark::DoNotOptimize(set.offered());
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

}  // namespace

BENCHMARK(BM_Search)
    ->ArgNames({"side", "threads", "brilliant"})
    ->ArgsProduct({{100, 10}, {0, 1, 2, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
