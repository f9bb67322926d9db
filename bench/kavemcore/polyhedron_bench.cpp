// Making the bones of closed quad meshes (tori) from their side loops.
#include "Geometry/DIAMOND/Polyhedron.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A torus of rows x columns quads.
std::vector<uint16_t> TorusLoops(int rows, int columns)
{
    std::vector<uint16_t> loops;
    auto at = [&](int i, int j) { return static_cast<uint16_t>((i % rows) * columns + j % columns); };
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            loops.insert(loops.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), at(i, j)});
        }
    }
    loops.push_back(0xFFFF);
    return loops;
}

// range(0): number of sides. A closed quad mesh has twice as many bones as
// sides, so beyond 32767 sides the 65535 bones run out and the run ends
// with the array full.
void MakeBones(benchmark::State& state)
{
    const int sides = static_cast<int>(state.range(0));
    const int columns = std::max(4, static_cast<int>(std::sqrt(static_cast<double>(sides))));
    const int rows = sides / columns;
    const std::vector<uint16_t> loops = TorusLoops(rows, columns);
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
