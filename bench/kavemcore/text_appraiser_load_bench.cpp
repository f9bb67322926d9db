// loadAppraiser's reader on a 63 MB appraiser file: nine price tables of
// 1000 x 1000 cells amid comment lines. Besides the time, the counter
// peak_MB is the peak resident memory of one load beyond what the process
// held before it, the 36 MB of cells the appraiser keeps included; the
// target is below 64 MB.

#include "appraise/AppraiserRegistry.h"
#include "appraise/TextAppraiser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kTables = 9;
constexpr int kSide = 1000;

std::string AppraiserLoadBenchPath()
{
    return (std::filesystem::temp_directory_path() / ("appraiser_load_bench_" + std::to_string(::getpid()) + ".txt"))
        .string();
}

const std::string& AppraiserLoadBenchFile()
{
    static const std::string path = [] {
        const std::string p = AppraiserLoadBenchPath();
        std::ofstream out(p, std::ios::binary);
        out << "; a large appraiser\nTitle:\tLarge\nSerialNumber:\t5\n"
            << "GroupMass:\t1\nMass:\t0.000000,\t100.000000\nColor:\t2\nD\tE\t\nClarity:\t1\nIF\t\n"
            << "Price:\t" << kTables << "\n";
        std::string row;
        for (int c = 0; c < kSide; ++c)
            row += "\t" + std::to_string(100000 + c);
        row += "\n";
        for (int t = 0; t < kTables; ++t) {
            out << "Mass:\t" << t << ".000000,\t" << t + 1 << ".000000\t" << kSide << "\t" << kSide << "\n"
                << "Magnify:\t1.000000\n; table " << t << "\n";
            for (int r = 0; r < kSide; ++r)
                out << row;
        }
        out << "Quality:\t2\n\tUn\t60\n\tGood\t5\nDiamond:\t0\n";
        return p;
    }();
    return path;
}

// A value of /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1 unknown.
long AppraiserLoadBenchStatusKb(const std::string& key)
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

void TextAppraiser_LoadSixtyMegabytes(benchmark::State& state)
{
    const std::string& path = AppraiserLoadBenchFile();
    long peakKb = 0;
    for (auto _ : state) {
        // The peak resident size starts again from the present one.
        state.PauseTiming();
        if (!(std::ofstream("/proc/self/clear_refs") << "5")) {
            state.SkipWithError("the peak resident size cannot be reset here");
            return;
        }
        const long before = AppraiserLoadBenchStatusKb("VmRSS:");
        state.ResumeTiming();
        if (LoadTextAppraisers(path.c_str()) != 1) {
            state.SkipWithError("the generated appraiser did not load");
            return;
        }
        state.PauseTiming();
        peakKb = std::max(peakKb, AppraiserLoadBenchStatusKb("VmHWM:") - before);
        DestroyAllDiamondAppraisers();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

BENCHMARK(TextAppraiser_LoadSixtyMegabytes)->Unit(benchmark::kMillisecond);

// The generated file goes when the program ends.
const struct AppraiserLoadBenchCleanup {
    ~AppraiserLoadBenchCleanup()
    {
        std::error_code e;
        std::filesystem::remove(AppraiserLoadBenchPath(), e);
    }
} kAppraiserLoadBenchCleanup;

}  // namespace
