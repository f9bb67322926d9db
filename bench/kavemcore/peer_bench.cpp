// The engine beside outside programs doing the same work on the same
// input, in one run: "<Subject>_Ours/<size>" and "<Subject>_Peer/<size>"
// pair up in the table of scripts/run-benchmarks, which prints the ratio
// of their medians. Every row here is a manual time of CPU seconds.
//
// Hull: convex hull of 10^4 to 10^6 points in a ball; ours the CPU time of
// this thread with its arrays made inside the timer, the peer's the hull
// computation's CPU time its own statistics report (after its input is
// read). StlRead: a binary STL file of a closed torus of 10^4 to 10^6
// facets read and its corners merged, ours and the peer (exact edge
// matching, no other checks) each a fresh process on the same file, timed
// by the CPU time of the finished process. StlTextRead: the same as text.
#include "BenchInputs.h"
#include "Geometry/formats/StlBinary.h"
#include "Geometry/formats/StlText.h"
#include "Geometry/numeric/streams/StdioStream.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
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

// Started with KAVEM_BENCH_READ_STL (binary) or KAVEM_BENCH_READ_STL_TEXT
// naming a file, this program reads that file as the engine does and ends
// before its benchmarks: a fresh process of ours, timed like the peer's.
const int kReadStlAndEnd = [] {
    const char* binary = std::getenv("KAVEM_BENCH_READ_STL");
    const char* text = std::getenv("KAVEM_BENCH_READ_STL_TEXT");
    if (!binary && !text)
        return 0;
    STDIO_STREAM in(text ? text : binary, text ? "r" : "rb");
    STL_MESH mesh;
    uint32_t length = 0;
    const bool ok = text ? ReadStl(in, &length, nullptr, &mesh) : ReadStlBinary(in, &length, nullptr, &mesh);
    std::_Exit(ok ? 0 : 1);
}();

// CPU seconds (user and system) of the finished children so far.
double ChildrenSeconds()
{
    rusage use{};
    ::getrusage(RUSAGE_CHILDREN, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + 1e-6 * double(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
}

// Times the command as a whole process by its CPU time; false when it
// fails.
bool TimeCommand(benchmark::State& state, const std::string& command, const char* failure)
{
    for (auto _ : state) {
        const double start = ChildrenSeconds();
        const int status = std::system(command.c_str());
        const double took = ChildrenSeconds() - start;
        if (status != 0) {
            state.SkipWithError(failure);
            return false;
        }
        state.SetIterationTime(took);
    }
    return true;
}

void StlOurs(benchmark::State& state, bool text)
{
    const fs::path path = TorusFile(state.range(0), text);
    if (path.empty()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    const std::string command = std::string(text ? "KAVEM_BENCH_READ_STL_TEXT='" : "KAVEM_BENCH_READ_STL='") +
                                path.string() + "' /proc/" + std::to_string(::getpid()) + "/exe > /dev/null 2>&1";
    TimeCommand(state, command, "the reading process failed");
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
    TimeCommand(state, command, "admesh failed");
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
