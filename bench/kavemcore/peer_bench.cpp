// The engine beside outside programs doing the same work on the same
// input, in one run: "<Subject>_Ours/<size>" and "<Subject>_Peer/<size>"
// pair up in the table of scripts/run-benchmarks, which prints the ratio
// of their medians. Every row here is a manual time of CPU seconds.
//
// Hull: convex hull of 10^4 to 10^6 points in a ball; ours the CPU time of
// this thread with its arrays made inside the timer, the peer's the hull
// computation's CPU time its own statistics report (after its input is
// read). StlRead: a binary STL file of a closed torus of 10^4 to 10^6
// facets read and its corners merged, ours (a program of the engine's
// reader alone) and the peer (exact edge matching, no other checks) each a
// fresh process on the same file, timed by the CPU time of the finished
// process. StlTextRead: the same as text.
#include "BenchInputs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using bench::Installed;
using bench::Scratch;

void Hull_Ours(benchmark::State& state)
{
    bench::TimeHull(state, bench::Cloud(static_cast<size_t>(state.range(0)), false));
}

void Hull_Peer(benchmark::State& state)
{
    bench::TimeQconvex(state, bench::Cloud(static_cast<size_t>(state.range(0)), false));
}

// A torus of about `facets` facets (m x m/2 quads, two facets each).
fs::path TorusFile(int64_t facets, bool text)
{
    const uint32_t m = static_cast<uint32_t>(std::lround(std::sqrt(double(facets))));
    const fs::path path = Scratch("torus" + std::to_string(m) + (text ? "t" : "b") + ".stl");
    return bench::SaveTorus(path.string(), m, text) ? path : fs::path();
}

void StlOurs(benchmark::State& state, bool text)
{
    const fs::path path = TorusFile(state.range(0), text);
    if (path.empty()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    const std::string command =
        std::string("'") + VT_STL_READER + "' " + (text ? "-t '" : "'") + path.string() + "' > /dev/null 2>&1";
    bench::TimeCommand(state, command, "the reading process failed");
    fs::remove(path);
}

void StlPeer(benchmark::State& state, bool text)
{
    if (!Installed("admesh")) {
        state.SkipWithError("admesh is not installed");
        return;
    }
    const fs::path path = TorusFile(state.range(0), text);
    if (path.empty()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    const std::string command = "admesh -c '" + path.string() + "' > /dev/null 2>&1";
    bench::TimeCommand(state, command, "admesh failed");
    fs::remove(path);
}

void StlRead_Ours(benchmark::State& state)
{
    StlOurs(state, false);
}

void StlRead_Peer(benchmark::State& state)
{
    StlPeer(state, false);
}

void StlTextRead_Ours(benchmark::State& state)
{
    StlOurs(state, true);
}

void StlTextRead_Peer(benchmark::State& state)
{
    StlPeer(state, true);
}

}  // namespace

BENCHMARK(Hull_Ours)->ArgName("points")->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(Hull_Peer)->ArgName("points")->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(StlRead_Ours)->ArgName("facets")->Arg(10000)->Arg(99856)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(StlRead_Peer)->ArgName("facets")->Arg(10000)->Arg(99856)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(StlTextRead_Ours)->ArgName("facets")->Arg(10000)->Arg(99856)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(StlTextRead_Peer)->ArgName("facets")->Arg(10000)->Arg(99856)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();
