// Linking the faces of large triangle grids.
#include "Geometry/base/Face.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A grid of m x m squares, each split into two triangles: 2 m^2 faces.
void MakeGrid(FACE_SET& set, int m)
{
    const int side = m + 1;
    set.points.resize(side * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            set.points.data[y * side + x] = DEVORU(x, y, 0);
    set.faces.resize(2 * m * m);
    int f = 0;
    for (int y = 0; y < m; ++y) {
        for (int x = 0; x < m; ++x) {
            // With m = 2 (side 3), the square at x = 1, y = 0 has corners 1, 2, 4, 5 and gives
            // triangles 1 2 5 and 1 5 4. Both wind the same way, so they run along their shared
            // diagonal in opposite directions.
            const int a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            const int rings[2][3] = {{a, b, d}, {a, d, c}};
            for (const auto& r : rings) {
                FACE& face = set.faces.data[f++];
                face.setCount(3);
                for (int j = 0; j < 3; ++j)
                    face.indices.data[j] = r[j];
            }
        }
    }
}

void BM_LinkNeighbours(benchmark::State& state)
{
    // The argument is the wanted face count and 2 m^2 only comes near it: 100000 gives m = 224 and
    // 100352 faces, which is why the items below use the real count.
    const int m = static_cast<int>(std::lround(std::sqrt(state.range(0) / 2.0)));
    FACE_SET set;
    MakeGrid(set, m);
    for (auto _ : state) {
        set.linkNeighbours();
        benchmark::DoNotOptimize(set.faces.data[0].indices.data[4]);
    }
    state.SetItemsProcessed(state.iterations() * set.faces.count);
}

} // namespace

BENCHMARK(BM_LinkNeighbours)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
