// The girdle outline of the default round brilliant (D = 6), sampled and
// simplified at the export's default accuracy of 0.001 mm and at its least
// allowed one of 1e-6 mm (the sampling step equals the accuracy). Counters:
// the samples handed to the simplifier and the outline points per run.
#include "Diamond/BrilliantCut2.h"
#include "Marking/solution/GirdleOutline.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class CountingSink : public GirdleSampleSink {
public:
    explicit CountingSink(double tolerance) : simplifier(tolerance) {}
    void begin(const DEVORU2& from, const DEVORU2& to) override
    {
        ++samples;
        simplifier.begin(from, to);
    }
    void add(const DEVORU2& point) override
    {
        ++samples;
        simplifier.add(point);
    }
    void end() override { simplifier.end(); }
    void finish(std::vector<DEVORU2>& out) override { simplifier.finish(out); }

    GirdleSimplifier simplifier;
    long samples = 0;
};

void GirdleOutlineOfBrilliant(benchmark::State& state)
{
    const double accuracy = state.range(0) == 0 ? 0.001 : 1e-6;
    BRILLIANT_CUT2 prototype;
    std::unique_ptr<DIAMOND_PRICE> model(prototype.cloneSelf());
    long samples = 0;
    size_t points = 0;
    for (auto _ : state) {
        CountingSink sink(accuracy);
        std::vector<DEVORU2> outline;
        ComputeGirdleOutline(outline, *model, sink, accuracy);
        benchmark::DoNotOptimize(outline.data());
        samples = sink.samples;
        points = outline.size();
    }
    state.counters["samples"] = double(samples);
    state.counters["outline_points"] = double(points);
    state.SetLabel(state.range(0) == 0 ? "accuracy 0.001 mm" : "accuracy 1e-6 mm");
}
BENCHMARK(GirdleOutlineOfBrilliant)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
