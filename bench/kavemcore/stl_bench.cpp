// Reading binary STL files of closed meshes: the vertex merging dominates.
#include "Geometry/formats/StlBinary.h"
#include "Geometry/formats/StlMesh.h"
#include "Geometry/numeric/streams/MemoryStreams.h"

#include "../../tests/common/TorusMesh.h"

#include <benchmark/benchmark.h>

namespace {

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
    state.counters["per_facet"] = benchmark::Counter(static_cast<double>(mesh.facetCount) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadStlBinary)->Arg(100)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
