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
// solution. The last row gives the growth exponent of load_s and save_s
// between 100 and the largest size that ran. A host run over 30 s is
// stopped and its row reports that.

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

// The seconds of each kind, operation and size measured, for the last row.
std::map<std::string, std::map<int, double>>& Measured()
{
    static std::map<std::string, std::map<int, double>> measured;
    return measured;
}

void LoadSave(benchmark::State& state, const std::string& kind)
{
    const int n = static_cast<int>(state.range(0));
    const std::string project = bench_runs::LargeProject(VT_LARGE_PROJECT_WRITER, kind, n);
    if (project.empty()) {
        state.SkipWithError("the project was not written");
        return;
    }
    const int repeats = Repeats(n);
    const std::string saved = (Folder() / (kind + std::to_string(n) + "-saved.mmd")).string();
    const std::string loadLine = "load " + project + "\n";
    std::string loads = loadLine, saves = loadLine;
    for (int i = 0; i < repeats; ++i) {
        loads += loadLine;
        saves += "save " + saved + "\n";
    }
    const std::string loadOnce = WriteInput("load.txt", loadLine);
    const std::string loadAgain = WriteInput("loads.txt", loads);
    const std::string loadSave = WriteInput("save.txt", saves);
    const int times = n >= kLargest ? 1 : kRuns;
    HostRun once, again, save;
    for (auto _ : state) {
        once = MedianRun(loadOnce, times);
        again = once.ok ? MedianRun(loadAgain, times) : HostRun{};
        save = once.ok ? MedianRun(loadSave, times) : HostRun{};
        state.SetIterationTime(once.seconds);
    }
    if (once.overBound || again.overBound || save.overBound) {
        state.SkipWithError("a host run took over 30 s");
        return;
    }
    if (!once.ok || !again.ok || !save.ok) {
        state.SkipWithError("the engine host failed");
        return;
    }
    // A load into a host that holds the project replaces it: its time is
    // that of a clear and a load.
    const double loadSeconds = std::max(1e-4, (again.seconds - once.seconds) / repeats);
    const double saveSeconds = std::max(1e-4, (save.seconds - once.seconds) / repeats);
    // A load reads the whole file before it replaces the project: a host
    // that loads again holds both for a while (reload_peak_MB).
    const double peak = std::max(once.peakMegabytes, save.peakMegabytes);
    state.counters["reload_peak_MB"] = again.peakMegabytes;
    Measured()[kind + " load"][n] = loadSeconds;
    Measured()[kind + " save"][n] = saveSeconds;
    state.counters["open_s"] = std::max(0.0, once.seconds - EmptyHost().seconds);
    state.counters["load_s"] = loadSeconds;
    state.counters["save_s"] = saveSeconds;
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

// log(t(largest) / t(100)) / log(largest / 100) of each series.
void LargeProjectGrowth(benchmark::State& state)
{
    for (auto _ : state) {
    }
    for (const auto& [series, times] : Measured()) {
        const auto from = times.find(100);
        if (from == times.end() || times.rbegin()->first <= 100)
            continue;
        const auto& [n, seconds] = *times.rbegin();
        std::string name = "exp_" + series;
        for (char& c : name)
            c = c == ' ' ? '_' : c;
        state.counters[name] = std::log(seconds / from->second) / std::log(n / 100.0);
        state.counters[name + "_to"] = n;
    }
}

BENCHMARK(LargeProjectRoughs)->Arg(10)->Arg(100)->Arg(1000)->Arg(kLargest)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LargeProjectSolutions)->Arg(10)->Arg(100)->Arg(1000)->Arg(kLargest)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LargeProjectGrowth)->Iterations(1);

}  // namespace large_project_bench
