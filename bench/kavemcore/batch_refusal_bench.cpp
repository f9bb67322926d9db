// run, call and RunEx of a file that is no batch: 2.6 MB of text and
// 100 KB of random bytes. Each is refused in one line; the target is well
// under 2 s a command.

#include "glue_vc/Print.h"
#include "mainlib/Console.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// Times how long the console takes to turn down files that are not batches. On first use
// BatchRefusalBenchFile writes both test files under names built here, with the process id in them
// so that concurrent runs do not collide. BatchRefusal then swaps the print function for a
// counter, runs the command line repeatedly and puts the old function back. A static object
// removes the files at exit.
std::string BatchRefusalBenchPath(const char* name)
{
    return (std::filesystem::temp_directory_path() /
            ("batch_refusal_bench_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

// Both statics are initialised on the first call whichever file is asked for, so the first
// benchmark writes both, ahead of its timed loop.
const std::string& BatchRefusalBenchFile(bool text)
{
    static const std::string longText = [] {
        const std::string p = BatchRefusalBenchPath("long.txt");
        std::string t;
        while (t.size() < 2600000)
            t += "Layer " + std::to_string(t.size()) + " of the long text a user may point at\n";
        // The temporary stream is flushed and closed at the end of this statement, before a
        // command can open the file.
        std::ofstream(p, std::ios::binary) << t;
        return p;
    }();
    static const std::string randomBytes = [] {
        const std::string p = BatchRefusalBenchPath("random.bin");
        std::mt19937 random(7);
        std::string bytes(100000, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }();
    return text ? longText : randomBytes;
}

// A global, because the print function is a plain function pointer and has nowhere to carry a
// count.
long gBatchRefusalPrinted = 0;

// Ignores the format and its arguments, so neither formatting nor terminal output enters the time.
int BatchRefusalCount(const char*, ...)
{
    ++gBatchRefusalPrinted;
    return 0;
}

// The counter lines is the printed lines a command: 1, the refusal.
void BatchRefusal(benchmark::State& state, const char* command, bool text)
{
    const std::string line = std::string(command) + " " + BatchRefusalBenchFile(text);
    const PRINT_FUNCTION saved = GetPrintFunction();
    SetPrintFunction(&BatchRefusalCount);
    gBatchRefusalPrinted = 0;
    for (auto _ : state)
        RunCommandLine(line.c_str(), 0);
    SetPrintFunction(saved);
    // kAvgIterations divides the total by the iterations; the count must therefore start from zero
    // on each run.
    state.counters["lines"] = benchmark::Counter(static_cast<double>(gBatchRefusalPrinted),
                                                 benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BatchRefusal, run_long_text, "run", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BatchRefusal, call_long_text, "call", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BatchRefusal, RunEx_long_text, "RunEx", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BatchRefusal, run_random_bytes, "run", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BatchRefusal, call_random_bytes, "call", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BatchRefusal, RunEx_random_bytes, "RunEx", false)->Unit(benchmark::kMillisecond);

// The generated files go when the program ends.
const struct BatchRefusalBenchCleanup {
    // Builds the paths afresh instead of asking BatchRefusalBenchFile, whose static strings are
    // initialised later than this object and so are destroyed before it. The error_code overload
    // keeps a failed removal from throwing out of a destructor.
    ~BatchRefusalBenchCleanup()
    {
        std::error_code e;
        std::filesystem::remove(BatchRefusalBenchPath("long.txt"), e);
        std::filesystem::remove(BatchRefusalBenchPath("random.bin"), e);
    }
} kBatchRefusalBenchCleanup;

}  // namespace
