// The cut evaluator's price at scale on a brilliant, from a warm grid cell
// (measured once) and from a cold one (the unit mass rebuilt each time),
// and FitParameterRange on 1, 4 and 8 threads with every call a cache
// miss (the target mass changes each call).
#include "Diamond/BrilliantCut2.h"
#include "Marking/placement/ParametricDiamond.h"
#include "../../tests/common/GradingStub.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFitBenchParameter = 7;

// Grade class 1 while the parameter lies in the middle of its range.
class FitBenchAppraiser final : public vt_test::GradingStub {
public:
    int query(int& inout, int kind, DIAMOND_PRICE* model) override
    {
        double v = 0;
        if (kind != 9 || !model->getValue(kFitBenchParameter, &v))
            return 0;
        inout = v >= low && v <= high ? 1 : 3;
        return 1;
    }
    double low = 0, high = 0;
};

std::unique_ptr<DIAMOND_PRICE> FitBenchModel()
{
    BRILLIANT_CUT2 prototype;
    return std::unique_ptr<DIAMOND_PRICE>(prototype.cloneSelf());
}

void BM_PriceAtScale(benchmark::State& state)
{
    const bool warm = state.range(0) != 0;
    auto model = FitBenchModel();
    const int ids[] = {kFitBenchParameter};
    std::unique_ptr<ParametricCutEvaluator> e(MakeParametricDiamond(model.get(), ids, 1, 1.0, 2));
    if (e->parameterCount() == 1) {
        e->minimum[0] *= 0.9;  // a range apart, so that cells differ
        e->maximum[0] *= 1.1;
    }
    double t = 0.5;
    for (auto _ : state) {
        if (!warm)
            t = t < 0.9 ? t + 1.0 / 32 : 0.0;  // a new cell each call (the cache holds 33)
        benchmark::DoNotOptimize(e->evaluate(&t, 1.2));
        if (!warm) {
            state.PauseTiming();
            e.reset(MakeParametricDiamond(model.get(), ids, 1, 1.0, 2));
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PriceAtScale)->Arg(1)->Arg(0)->ArgName("warm");

void BM_FitParameterRange(benchmark::State& state)
{
    static FitBenchAppraiser appraiser;
    auto model = FitBenchModel();
    double value = 0;
    model->getValue(kFitBenchParameter, &value);
    appraiser.low = value * 0.95;
    appraiser.high = value * 1.05;
    if (state.thread_index() == 0)
        ClearFitCache();
    double target = 1.0 + state.thread_index();
    for (auto _ : state) {
        double lower = value * 0.8, upper = value * 1.2;
        target += 1e-3;
        benchmark::DoNotOptimize(
            FitParameterRange(lower, upper, model.get(), kFitBenchParameter, target, 2, &appraiser, nullptr));
        model->setValue(kFitBenchParameter, &value);
        model->recalculate();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FitParameterRange)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace
