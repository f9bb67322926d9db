// Loading and saving large projects through the engine host's console:
// projects of 10 to 10,000 copies of the planning sample's irregular rough
// (each on its marking panel), or of its rough with 10 to 10,000
// solutions, written by our own writer (make_large_project). Each row is
// one host process: "load" alone gives the load time (less an empty host
// run's), "load" then three saves the save time (less the load run's, per
// save); peak memory is the host's, and the memory per rough or solution
// that beyond an empty host's. The last row gives the growth exponent of each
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

// The fastest of three host runs with nothing to do: its time and peak
// memory.
const HostRun& EmptyHost()
{
    static const HostRun empty = [] {
        const std::string input = WriteInput("empty.txt", "\n");
        HostRun best;
        best.seconds = 1e9;
        for (int i = 0; i < 3; ++i)
            if (const HostRun run = Run({VT_ENGINE_HOST}, input); run.ok && run.seconds < best.seconds)
                best = run;
        return best;
    }();
    return empty;
}

constexpr int kSaves = 3;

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
    const std::string saved = (Folder() / (kind + std::to_string(n) + "-saved.mmd")).string();
    const std::string loadOnly = WriteInput("load.txt", "load " + project + "\n");
    std::string saves = "load " + project + "\n";
    for (int i = 0; i < kSaves; ++i)
        saves += "save " + saved + "\n";
    const std::string loadSave = WriteInput("save.txt", saves);
    const double empty = EmptyHost().seconds;
    HostRun load, save;
    for (auto _ : state) {
        load = Run({VT_ENGINE_HOST}, loadOnly);
        save = load.ok ? Run({VT_ENGINE_HOST}, loadSave) : HostRun{};
        state.SetIterationTime(load.seconds);
    }
    if (load.overBound || save.overBound) {
        state.SkipWithError("a host run took over 30 s");
        return;
    }
    if (!load.ok || !save.ok) {
        state.SkipWithError("the engine host failed");
        return;
    }
    const double loadSeconds = std::max(1e-4, load.seconds - empty);
    const double saveSeconds = std::max(1e-4, (save.seconds - load.seconds) / kSaves);
    Measured()[kind + " load"][n] = loadSeconds;
    Measured()[kind + " save"][n] = saveSeconds;
    state.counters["load_s"] = loadSeconds;
    state.counters["save_s"] = saveSeconds;
    state.counters["peak_MB"] = std::max(load.peakMegabytes, save.peakMegabytes);
    // Beyond the empty host's.
    state.counters["KB_per_item"] =
        n > 0 ? 1024.0 * (std::max(load.peakMegabytes, save.peakMegabytes) - EmptyHost().peakMegabytes) / n : 0;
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

BENCHMARK(LargeProjectRoughs)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LargeProjectSolutions)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LargeProjectGrowth)->Iterations(1);

}  // namespace large_project_bench
