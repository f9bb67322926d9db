// Cut plug-ins through their loaded exports on their default blocks: the
// vertex builder, the validity check, a read of every listed parameter, an
// optimiser step (a pavilion depth write, rebuild and check) and each
// cut's solver writes; one thread, then N threads on N instances. Each run
// counts the allocations made per call (none expected: the plug-ins work
// on the engine's records and their own stack).

#include "CutModuleCheck.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

using namespace cutcheck;

namespace {

// Allocations of the calling thread.
thread_local long tAllocations = 0;

}  // namespace

void* operator new(std::size_t size)
{
    ++tAllocations;
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A cut and the ids its writes solve for.
struct BenchCut {
    const char* module;
    std::vector<std::pair<int32_t, double>> writes;  // id, value
};

const BenchCut kCuts[] = {
    {"cutcushion01", {{4146, 0.55}}},
    {"cutcushion02", {{4146, 0.55}}},
    {"cutcushion03", {{4146, 0.55}}},
    {"cutcushion04", {{4146, 0.55}}},
    {"cutcushion05", {{4146, 0.55}}},
    {"cutcushion06", {{4146, 0.55}}},
    {"cutcushion07", {{4146, 0.55}}},
    {"cutcushion08", {{4146, 0.55}}},
    {"cutcushion09", {{4137, 0.55}}},
    {"cutcushion10", {{4146, 0.55}}},
    {"cutcushion11", {{4146, 0.55}}},
    {"cutcushion12", {{4146, 0.55}}},
    {"cutoctagon01", {{38, 0.2}, {48, 0.5}, {4139, 0.9}}},
    {"cutoctagon02", {{38, 0.2}, {48, 0.5}, {4138, 0.9}}},
    {"cutemerald01", {{38, 0.2}, {48, 0.5}, {4138, 4.0}}},
    // 4112 runs the model check twice.
    {"cutradiant01", {{48, 0.5}, {4139, 0.9}, {4112, 0.05}}},
    {"cutprincess01", {{7, 0.6}, {38, 0.13}, {43, 0.75}, {48, 0.5}}},
    {"cutprincess02", {{7, 0.6}, {38, 0.13}, {43, 0.75}, {48, 0.5}}},
    // "Star facets" from square table 0 to the value it has at 0.9.
    {"cutoval02", {{38, 0.12}, {48, 0.5}, {4109, 0.7}, {4107, 1.117904}}},
    {"cutoval01", {{48, 0.5}, {4109, 0.7}}},
    {"cutmarquise02", {{48, 0.5}, {4109, 0.7}}},
    {"cutpear01", {{48, 0.5}, {4107, 0.55}}},
    {"cutpear03", {{48, 0.5}, {4113, 0.55}}},
    {"pear", {{48, 0.5}, {43, 0.6}}},
    {"cutpear04", {{4110, 0.7}, {4114, 0.6}}},
    {"cutoval03", {{4109, 0.7}, {4111, 0.6}}},
    {"cutmarquise03", {{4110, 0.7}, {4112, 0.6}}},
    {"cutpear02", {{38, 0.12}, {48, 0.5}, {4109, 0.7}, {4107, 0.55}}},
    {"cutmarquise01", {{38, 0.12}, {48, 0.5}, {4109, 0.7}, {4107, 0.55}}},
};

// Each thread works on a model of its own and counts its own allocations
// over its timed calls.
template <class Step>
void Run(benchmark::State& state, const char* name, Step step)
{
    CutModel model(LoadedModule(name));
    if (!model.valid()) {
        state.SkipWithError("module not loaded");
        return;
    }
    const long before = tAllocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(step(model));
    }
    state.counters["allocs/call"] =
        benchmark::Counter(double(tAllocations - before) / double(state.iterations()), benchmark::Counter::kAvgThreads);
}

void InitVertex(benchmark::State& state, const char* name)
{
    Run(state, name, [](CutModel& model) { return model.initVertex(); });
}

void IsCorrect(benchmark::State& state, const char* name)
{
    Run(state, name, [](CutModel& model) { return model.isCorrect(); });
}

void ReadList(benchmark::State& state, const char* name)
{
    const std::vector<int32_t> ids = ListedIds(LoadedModule(name));
    std::vector<double> values(ids.size());
    Run(state, name, [&](CutModel& model) {
        return model.module().getParameter(values.data(), ids.data(), int32_t(ids.size()), &model.instance(), 1);
    });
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

void Write(benchmark::State& state, const char* name, int32_t id, double value)
{
    Run(state, name, [&](CutModel& model) {
        model.initDiamond();
        return model.set(id, value);
    });
}

const int kThreads = int(std::max(2u, std::thread::hardware_concurrency()));

const bool kRegistered = [] {
    for (const BenchCut& cut : kCuts) {
        const std::string prefix = std::string(cut.module) + "/";
        const char* name = cut.module;
        benchmark::RegisterBenchmark((prefix + "InitVertex").c_str(), InitVertex, name)->Threads(1)->Threads(kThreads);
        benchmark::RegisterBenchmark((prefix + "IsCorrect").c_str(), IsCorrect, name)->Threads(1)->Threads(kThreads);
        benchmark::RegisterBenchmark((prefix + "ReadList").c_str(), ReadList, name)->Threads(1);
        benchmark::RegisterBenchmark((prefix + "OptimiserStep").c_str(), OptimiserStep, name)
            ->Threads(1)
            ->Threads(kThreads);
        for (const auto& [id, value] : cut.writes) {
            benchmark::RegisterBenchmark((prefix + "Write" + std::to_string(id)).c_str(), Write, name, id, value)
                ->Threads(1);
        }
    }
    return true;
}();

}  // namespace
