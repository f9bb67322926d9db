// Making the bones of closed quad meshes (tori) from their side loops.
#include "BenchInputs.h"

#include "Geometry/polyhedron/Polyhedron.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// range(0): number of sides. A closed quad mesh has twice as many bones as
// sides, so beyond 32767 sides the 65535 bones run out and the run ends
// with the array full.
void MakeBones(benchmark::State& state)
{
    const int sides = static_cast<int>(state.range(0));
    const int columns = std::max(4, static_cast<int>(std::sqrt(static_cast<double>(sides))));
    const int rows = sides / columns;
    const std::vector<uint16_t> loops = bench::TorusLoops(rows, columns);
    const int capacity = std::min(2 * rows * columns, 0xFFFF);
    POLYHEDRON p(loops.data(), rows * columns, capacity, rows * columns);
    int made = 0;
    for (auto _ : state) {
        p.boneCount = static_cast<uint16_t>(capacity);
        made = p.makeBones();
        benchmark::DoNotOptimize(made);
    }
    state.counters["sides"] = rows * columns;
    state.counters["bones"] = made;
}

}  // namespace

BENCHMARK(MakeBones)->Arg(1000)->Arg(10000)->Arg(32760)->Arg(60000)->Unit(benchmark::kMillisecond);
