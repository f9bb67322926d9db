// Loading and saving large projects through the engine host's console:
// projects of 10 to 3,000 copies of the planning sample's irregular rough
// (each on its marking panel), or of its rough with 10 to 3,000
// solutions, written by our own writer (make_large_project). Each host
// run is taken three times and its median kept (once at the largest size,
// so that its row stays within the runner's bound of a row): "load" alone (open_s: that
// less an empty host run, what a user waits for), "load" then k more loads
// (load_s: the difference per load, a clear and a load) and "load" then k
// saves (save_s: the difference per save), k from 300 at 10 items down to
// one at 3,000. peak_MB is the highest peak memory of a host that loads
// once (and saves), KB_per_item that beyond an empty host's per rough or
// solution. The last row measures load_s and save_s itself at 100 and
// 1,000 items (one host run each) and gives their growth exponents. A host
// run over 30 s is stopped and its row reports that.

#include "HostRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace large_project_bench {

using bench_runs::Folder;
using bench_runs::HostRun;
using bench_runs::Run;

std::string WriteInput(const std::string& name, const std::string& text)
{
    const std::string path = (Folder() / name).string();
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    return path;
}

constexpr int kRuns = 3;
constexpr int kLargest = 3000;

// The host run the times given on the input: the median time, the highest
// peak memory; not ok when any run failed or went over the bound.
HostRun MedianRun(const std::string& input, int times = kRuns)
{
    std::vector<HostRun> runs;
    for (int i = 0; i < times; ++i) {
        runs.push_back(Run({VT_ENGINE_HOST}, input));
        if (!runs.back().ok)
            return runs.back();
    }
    std::sort(runs.begin(), runs.end(), [](const HostRun& a, const HostRun& b) { return a.seconds < b.seconds; });
    HostRun median = runs[runs.size() / 2];
    for (const HostRun& r : runs)
        median.peakMegabytes = std::max(median.peakMegabytes, r.peakMegabytes);
    return median;
}

// A host run with nothing to do: its time and peak memory.
const HostRun& EmptyHost()
{
    static const HostRun empty = MedianRun(WriteInput("empty.txt", "\n"));
    return empty;
}

// The loads or saves one host run repeats at size n: enough that a small
// project's time stands above the jitter of a process start.
int Repeats(int n)
{
    return std::clamp(3000 / std::max(n, 1), 1, 300);
}

// One size's host runs: the load once, then repeated loads, then repeated
// saves, each the median of times runs.
struct SIZE_RUNS {
    bool written = false;  // the project
    HostRun once, again, save;
    int repeats = 1;

    bool overBound() const { return once.overBound || again.overBound || save.overBound; }
    bool ok() const { return once.ok && again.ok && save.ok; }
    // A load into a host that holds the project replaces it: its time is
    // that of a clear and a load.
    double loadSeconds() const { return std::max(1e-4, (again.seconds - once.seconds) / repeats); }
    double saveSeconds() const { return std::max(1e-4, (save.seconds - once.seconds) / repeats); }
};

// The host runs of the project of n items of the kind; none when the
// project was not written.
SIZE_RUNS MeasureSize(const std::string& kind, int n, int times)
{
    SIZE_RUNS runs;
    const std::string project = bench_runs::LargeProject(VT_LARGE_PROJECT_WRITER, kind, n);
    if (project.empty())
        return runs;
    runs.written = true;
    runs.repeats = Repeats(n);
    const std::string saved = (Folder() / (kind + std::to_string(n) + "-saved.mmd")).string();
    const std::string loadLine = "load " + project + "\n";
    std::string loads = loadLine, saves = loadLine;
    for (int i = 0; i < runs.repeats; ++i) {
        loads += loadLine;
        saves += "save " + saved + "\n";
    }
    const std::string loadOnce = WriteInput("load.txt", loadLine);
    const std::string loadAgain = WriteInput("loads.txt", loads);
    const std::string loadSave = WriteInput("save.txt", saves);
    runs.once = MedianRun(loadOnce, times);
    if (runs.once.ok) {
        runs.again = MedianRun(loadAgain, times);
        runs.save = MedianRun(loadSave, times);
    }
    return runs;
}

void LoadSave(benchmark::State& state, const std::string& kind)
{
    const int n = static_cast<int>(state.range(0));
    SIZE_RUNS runs;
    for (auto _ : state) {
        runs = MeasureSize(kind, n, n >= kLargest ? 1 : kRuns);
        state.SetIterationTime(runs.once.seconds);
    }
    if (runs.overBound()) {
        state.SkipWithError("a host run took over 30 s");
        return;
    }
    if (!runs.ok()) {
        state.SkipWithError(runs.written ? "the engine host failed" : "the project was not written");
        return;
    }
    // A load reads the whole file before it replaces the project: a host
    // that loads again holds both for a while (reload_peak_MB).
    const double peak = std::max(runs.once.peakMegabytes, runs.save.peakMegabytes);
    state.counters["reload_peak_MB"] = runs.again.peakMegabytes;
    state.counters["open_s"] = std::max(0.0, runs.once.seconds - EmptyHost().seconds);
    state.counters["load_s"] = runs.loadSeconds();
    state.counters["save_s"] = runs.saveSeconds();
    state.counters["peak_MB"] = peak;
    // Beyond the empty host's.
    state.counters["KB_per_item"] = n > 0 ? 1024.0 * (peak - EmptyHost().peakMegabytes) / n : 0;
}

void LargeProjectRoughs(benchmark::State& state)
{
    LoadSave(state, "roughs");
}
void LargeProjectSolutions(benchmark::State& state)
{
    LoadSave(state, "solutions");
}

// The sizes the growth row measures itself (it runs in a process of its
// own), one host run each, so that it stays within seconds.
constexpr int kGrowthFrom = 100, kGrowthTo = 1000;

// log(t(kGrowthTo) / t(kGrowthFrom)) / log(kGrowthTo / kGrowthFrom) of the
// load and the save of each kind.
void LargeProjectGrowth(benchmark::State& state)
{
    std::map<std::string, double> exponents;
    for (auto _ : state) {
        for (const char* kind : {"roughs", "solutions"}) {
            const SIZE_RUNS from = MeasureSize(kind, kGrowthFrom, 1);
            const SIZE_RUNS to = from.ok() ? MeasureSize(kind, kGrowthTo, 1) : SIZE_RUNS{};
            if (from.overBound() || to.overBound()) {
                state.SkipWithError("a host run took over 30 s");
                return;
            }
            if (!from.ok() || !to.ok()) {
                state.SkipWithError("the engine host failed or a project was not written");
                return;
            }
            const double span = std::log(double(kGrowthTo) / kGrowthFrom);
            exponents[std::string("exp_") + kind + "_load"] = std::log(to.loadSeconds() / from.loadSeconds()) / span;
            exponents[std::string("exp_") + kind + "_save"] = std::log(to.saveSeconds() / from.saveSeconds()) / span;
        }
    }
    for (const auto& [name, exponent] : exponents)
        state.counters[name] = exponent;
    state.counters["from_items"] = kGrowthFrom;
    state.counters["to_items"] = kGrowthTo;
}

BENCHMARK(LargeProjectRoughs)->Arg(10)->Arg(100)->Arg(1000)->Arg(kLargest)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LargeProjectSolutions)->Arg(10)->Arg(100)->Arg(1000)->Arg(kLargest)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LargeProjectGrowth)->Iterations(1);

}  // namespace large_project_bench
