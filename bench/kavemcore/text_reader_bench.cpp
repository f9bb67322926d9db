// The memory reader (load, then every readLine) beside the file reader on
// the same generated table text of 10 MB: key and value lines, comments,
// continuations and CRLF ends.

#include "mainlib/TextReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Times two text readers on one generated file, which is written on first use and shared by both
// benchmarks. TextReaderBenchRead takes the opening function as a parameter and, in every pass,
// opens a reader, pulls lines until none is left and destroys it. Loading into memory is therefore
// part of the memory reader's time.
const std::string& TextReaderBenchFile()
{
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / ("text_reader_bench_" + std::to_string(::getpid()) + ".txt"))
                .string();
        std::string text;
        text.reserve(10u << 20);
        char line[160];
        for (int i = 0; text.size() < (10u << 20); ++i) {
            // The test for 10 comes first, so i = 70 gives a comment, not a Values line. Of 70
            // successive numbers, 7 give comments, 9 continued values over two physical lines and
            // 54 keys.
            const int n = i % 10 == 0   ? std::snprintf(line, sizeof line, "; group %d\r\n", i / 10)
                          : i % 7 == 0  ? std::snprintf(line, sizeof line, "Values= %d %d.5 \\\n  %d\n", i, i, -i)
                                        : std::snprintf(line, sizeof line, "Key_%d= %d %.3f \"text %d\"\n", i, i,
                                                        i * 0.001, i);
            text.append(line, static_cast<size_t>(n));
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. Binary mode keeps the mixed line ends as generated.
        std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        return p;
    }();
    return path;
}

template <class OPEN>
void TextReaderBenchRead(benchmark::State& state, OPEN open)
{
    const std::string& path = TextReaderBenchFile();
    for (auto _ : state) {
        std::unique_ptr<TextReader> reader(open(path.c_str()));
        if (!reader) {
            state.SkipWithError("the generated file cannot be opened");
            return;
        }
        long lines = 0;
        while (reader->readLine())
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

void MemoryReader_LoadAndReadLines(benchmark::State& state)
{
    TextReaderBenchRead(state, [](const char* p) { return OpenMemoryReader(p, nullptr, nullptr, 0); });
}

void FileReader_ReadLines(benchmark::State& state)
{
    TextReaderBenchRead(state, [](const char* p) { return OpenFileReader(p); });
}

BENCHMARK(MemoryReader_LoadAndReadLines)->Unit(benchmark::kMillisecond);
BENCHMARK(FileReader_ReadLines)->Unit(benchmark::kMillisecond);

// The generated file goes when the program ends.
const struct TextReaderBenchCleanup {
    // Builds the name again because the static path, constructed later than this object, is
    // already destroyed when this runs.
    ~TextReaderBenchCleanup()
    {
        // With an error code, remove does not throw from the destructor; a file that was never
        // generated is no error.
        std::error_code e;
        std::filesystem::remove(
            std::filesystem::temp_directory_path() / ("text_reader_bench_" + std::to_string(::getpid()) + ".txt"), e);
    }
} kTextReaderBenchCleanup;

}  // namespace
