// Cut plug-ins through their loaded exports on their default blocks: the
// vertex builder, the validity check, an optimiser step (a pavilion depth
// write, rebuild and check) and the "Star facets" write; one thread, then
// N threads on N instances.

#include "CutModuleCheck.h"

#include <benchmark/benchmark.h>

#include <thread>

using namespace cutcheck;

namespace {

const char* const kModules[] = {"cutcushion01", "cutcushion02", "cutcushion03"};

// Each thread works on a model of its own.
template <class Step>
void Run(benchmark::State& state, const char* name, Step step)
{
    CutModel model(LoadedModule(name));
    if (!model.valid()) {
        state.SkipWithError("module not loaded");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(step(model));
    }
}

void InitVertex(benchmark::State& state, const char* name)
{
    Run(state, name, [](CutModel& model) { return model.initVertex(); });
}

void IsCorrect(benchmark::State& state, const char* name)
{
    Run(state, name, [](CutModel& model) { return model.isCorrect(); });
}

void OptimiserStep(benchmark::State& state, const char* name)
{
    Run(state, name, [](CutModel& model) {
        const double depth = model.get(48);
        model.set(48, depth * 1.001);
        model.initVertex();
        return model.isCorrect();
    });
}

void StarFacetsWrite(benchmark::State& state, const char* name)
{
    Run(state, name, [](CutModel& model) {
        model.initDiamond();
        return model.set(4146, 0.55);
    });
}

const int kThreads = int(std::max(2u, std::thread::hardware_concurrency()));

const bool kRegistered = [] {
    for (const char* name : kModules) {
        const std::string prefix = std::string(name) + "/";
        benchmark::RegisterBenchmark((prefix + "InitVertex").c_str(), InitVertex, name)->Threads(1)->Threads(kThreads);
        benchmark::RegisterBenchmark((prefix + "IsCorrect").c_str(), IsCorrect, name)->Threads(1)->Threads(kThreads);
        benchmark::RegisterBenchmark((prefix + "OptimiserStep").c_str(), OptimiserStep, name)
            ->Threads(1)
            ->Threads(kThreads);
        benchmark::RegisterBenchmark((prefix + "StarFacetsWrite").c_str(), StarFacetsWrite, name)->Threads(1);
    }
    return true;
}();

}  // namespace
