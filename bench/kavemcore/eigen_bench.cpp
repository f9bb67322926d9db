// Jacobi eigenvalues of small symmetric matrices.
#include "Geometry/base/Eigen.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Times 3 x 3 symmetric eigenvalue solves, one per iteration, over 1024 matrices drawn with a
// fixed seed, so that repeated runs of one build see the same input.
struct Symmetric3 {
    double a[3][3];
};

std::vector<Symmetric3> randomMatrices(size_t count)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<Symmetric3> matrices(count);
    for (Symmetric3& m : matrices)
        for (int i = 0; i < 3; ++i)
            for (int j = i; j < 3; ++j)
                m.a[i][j] = m.a[j][i] = u(random);
    return matrices;
}

void JacobiEigen3(benchmark::State& state)
{
    const std::vector<Symmetric3> matrices = randomMatrices(1024);
    size_t next = 0;
    for (auto _ : state) {
        // The solver gets writable row pointers, so it works on a copy and the pool stays as
        // drawn; the copy is timed too, and iteration 1024 starts again at matrix 0.
        Symmetric3 m = matrices[next++ % matrices.size()];
        double v[3][3], d[3];
        double* rows[3] = {m.a[0], m.a[1], m.a[2]};
        double* vRows[3] = {v[0], v[1], v[2]};
        JacobiEigen(3, rows, d, vRows);
        benchmark::DoNotOptimize(d);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(JacobiEigen3);

}  // namespace
