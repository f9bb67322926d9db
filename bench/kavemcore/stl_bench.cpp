// Reading binary STL files of closed meshes: the vertex merging dominates.
#include "BenchInputs.h"
#include "Geometry/formats/StlBinary.h"
#include "Geometry/formats/StlFiles.h"
#include "Geometry/formats/StlMesh.h"
#include "Geometry/formats/StlText.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/numeric/streams/StdioStream.h"

#include "../../tests/common/TorusMesh.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Times the STL readers on torus meshes: binary from memory, binary from disk and text from disk.
// Each benchmark makes its input once before the loop, then opens a fresh stream and fills an
// empty mesh in every pass, so no merged vertices carry over. The two disk runs write a file to
// the temporary directory first and remove it after the last pass.
void BM_ReadStlBinary(benchmark::State& state)
{
    const auto m = static_cast<uint32_t>(state.range(0));
    STL_MESH mesh;
    vt_test::MakeTorusMesh(mesh, m, m / 2);
    CHAR_BUFFER bytes;
    CHAR_BUFFER_WRITE_STREAM out(&bytes);
    WriteStlBinary(out, 0, nullptr, &mesh);
    for (auto _ : state) {
        VIEW_READ_STREAM in(bytes.data, static_cast<int>(bytes.count));
        STL_MESH back;
        uint32_t length = 0;
        benchmark::DoNotOptimize(ReadStlBinary(in, &length, nullptr, &back));
    }
    state.counters["facets"] = mesh.facetCount;
    // Rate and invert together turn facets per second into seconds per facet: 10,000 facets read
    // in 10 ms show as 1 microsecond.
    state.counters["per_facet"] = benchmark::Counter(static_cast<double>(mesh.facetCount) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 316 is about 100 times the root of 10, so the facet counts grow roughly tenfold: 10,000, 99,856
// and 1,000,000.
BENCHMARK(BM_ReadStlBinary)->Arg(100)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same binary mesh read from a file written in set-up: real reads
// feeding the vertex merging; MB counts megabytes (10^6) a second.
void BM_LoadStlBinaryFile(benchmark::State& state)
{
    const auto m = static_cast<uint32_t>(state.range(0));
    const std::string path = (std::filesystem::temp_directory_path() / "kavem_stl_bench_binary.stl").string();
    if (!bench::SaveTorus(path, m, false)) {
        state.SkipWithError("cannot write the file");
        return;
    }
    // Taken while the file still exists; it is removed before the counters are set.
    const auto bytes = static_cast<double>(std::filesystem::file_size(path));
    for (auto _ : state) {
        STDIO_STREAM in(path.c_str(), "rb");
        STL_MESH back;
        uint32_t length = 0;
        // A failed read leaves by break, not return, so that the file is still removed below.
        if (!ReadStlBinary(in, &length, nullptr, &back)) {
            state.SkipWithError("the file did not read back");
            break;
        }
        benchmark::DoNotOptimize(back.vertexCount);
    }
    std::filesystem::remove(path);
    state.counters["facets"] = 2.0 * m * (m / 2);
    state.counters["MB"] = benchmark::Counter(bytes / 1e6 * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadStlBinaryFile)->Arg(1000)->Unit(benchmark::kMillisecond);

// A text file read from disk, character by character through the stream.
void BM_LoadStlTextFile(benchmark::State& state)
{
    const auto m = static_cast<uint32_t>(state.range(0));
    const std::string path = (std::filesystem::temp_directory_path() / "kavem_stl_bench.stl").string();
    if (!bench::SaveTorus(path, m, true)) {
        state.SkipWithError("cannot write the file");
        return;
    }
    for (auto _ : state) {
        STDIO_STREAM in(path.c_str(), "r");
        STL_MESH back;
        uint32_t length = 0;
        benchmark::DoNotOptimize(ReadStl(in, &length, nullptr, &back));
    }
    std::filesystem::remove(path);
    // The torus has two triangles per grid cell: m = 32 gives 2 x 32 x 16 = 1024.
    state.counters["facets"] = 2.0 * m * (m / 2);
}
BENCHMARK(BM_LoadStlTextFile)->Arg(32)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

}  // namespace
