// Dense solvers at orders 3, 20 and 80: LU with its condition estimate,
// Householder QR, Cholesky.
#include "Geometry/numeric/DenseSolvers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// An n x n matrix, diagonally dominant so that every factorisation holds,
// symmetric so that Cholesky applies too.
struct Square {
    int n;
    std::vector<double> block;
    std::vector<double*> rows;

    explicit Square(int order) : n(order), block(static_cast<size_t>(order) * order), rows(static_cast<size_t>(order))
    {
        std::mt19937 random(17);
        std::uniform_real_distribution<double> u(-1, 1);
        for (int i = 0; i < n; ++i)
            rows[i] = block.data() + static_cast<size_t>(i) * n;
        for (int i = 0; i < n; ++i)
            for (int j = i; j < n; ++j)
                rows[i][j] = rows[j][i] = u(random) + (i == j ? n : 0);
    }
};

std::vector<double> rightHandSide(int n)
{
    std::vector<double> b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        b[i] = 1 + i % 5;
    return b;
}

void LuFactorAndSolve(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Square a(n);
    const std::vector<double> b = rightHandSide(n);
    std::vector<double> x(static_cast<size_t>(n));
    for (auto _ : state) {
        const LU_SOLVER lu(static_cast<unsigned>(n), a.rows.data());
        benchmark::DoNotOptimize(lu.condition);
        lu.solve(b.data(), x.data());
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(LuFactorAndSolve)->Arg(3)->Arg(20)->Arg(80);

void QrFactorAndSolve(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Square original(n);
    Square a(n);
    MATRIX_N m(a.rows.data(), static_cast<unsigned>(n), n);
    const std::vector<double> b = rightHandSide(n);
    std::vector<double> x(static_cast<size_t>(n));
    // Each round restores the matrix (n^2 copies) that QR overwrites.
    for (auto _ : state) {
        std::copy(original.block.begin(), original.block.end(), a.block.begin());
        QR_SOLVER qr(m);
        qr.solve(b.data(), n, x.data(), n);
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(QrFactorAndSolve)->Arg(3)->Arg(20)->Arg(80);

void CholeskyFactorAndSolve(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Square a(n);
    const std::vector<double> b = rightHandSide(n);
    std::vector<double> x(static_cast<size_t>(n));
    for (auto _ : state) {
        const CHOLESKY c(static_cast<unsigned>(n), a.rows.data());
        c.solve(b.data(), x.data());
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(CholeskyFactorAndSolve)->Arg(3)->Arg(20)->Arg(80);

}  // namespace
