// Dense solvers at orders 3, 20, 80 and 500: LU with its condition estimate,
// Householder QR with column pivoting, Cholesky; each beside the same
// decomposition of Eigen (the _Peer rows) when Eigen is there.
#include "Geometry/numeric/DenseSolvers.h"

#include <benchmark/benchmark.h>

#ifdef KAVEM_BENCH_EIGEN
#include <Eigen/Cholesky>
#include <Eigen/LU>
#include <Eigen/QR>
#endif

#include <algorithm>
#include <random>
#include <vector>

namespace {

// An n x n matrix, diagonally dominant so that every factorisation holds,
// symmetric so that Cholesky applies too.
struct Square {
    int n;
    std::vector<double> block;
    // Pointers to the start of each row inside block. A copied Square would still point into the
    // block it was copied from, so a second matrix is constructed afresh, as in Qr_Ours.
    std::vector<double*> rows;

    explicit Square(int order) : n(order), block(static_cast<size_t>(order) * order), rows(static_cast<size_t>(order))
    {
        // The fixed seed makes every Square of one order identical, so the Eigen peers factor the
        // same numbers and Qr_Ours can restore one Square from another.
        std::mt19937 random(17);
        std::uniform_real_distribution<double> u(-1, 1);
        for (int i = 0; i < n; ++i)
            rows[i] = block.data() + static_cast<size_t>(i) * n;
        // Each pair is drawn once and written to both triangles. The diagonal lies between n - 1
        // and n + 1 and the other entries are at most 1 in size: at order 3, at least 2 against a
        // row sum of at most 2.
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

void Lu_Ours(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Square a(n);
    const std::vector<double> b = rightHandSide(n);
    std::vector<double> x(static_cast<size_t>(n));
    for (auto _ : state) {
        // Factoring and solving are both timed. The matrix is not refilled between rounds, so this
        // relies on the solver leaving it as it was.
        const LU_SOLVER lu(static_cast<unsigned>(n), a.rows.data());
        benchmark::DoNotOptimize(lu.condition);
        lu.solve(b.data(), x.data());
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(Lu_Ours)->ArgName("order")->Arg(3)->Arg(20)->Arg(80)->Arg(500);

void Qr_Ours(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Square original(n);
    Square a(n);
    MATRIX_N m(a.rows.data(), static_cast<unsigned>(n), n);
    const std::vector<double> b = rightHandSide(n);
    std::vector<double> x(static_cast<size_t>(n));
    // Each round restores the matrix (n^2 copies) that QR overwrites.
    for (auto _ : state) {
        // Both blocks have n * n elements, so the copy stays inside a.block's storage and the row
        // pointers that m was built from remain valid.
        std::copy(original.block.begin(), original.block.end(), a.block.begin());
        QR_SOLVER qr(m);
        qr.solve(b.data(), n, x.data(), n);
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(Qr_Ours)->ArgName("order")->Arg(3)->Arg(20)->Arg(80)->Arg(500);

void Cholesky_Ours(benchmark::State& state)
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
BENCHMARK(Cholesky_Ours)->ArgName("order")->Arg(3)->Arg(20)->Arg(80)->Arg(500);

#ifdef KAVEM_BENCH_EIGEN

// DECOMPOSITION copies m when constructed, so the loop needs no restore as in Qr_Ours; that copy
// falls inside the time, while filling m does not.
template <class DECOMPOSITION>
void EigenFactorAndSolve(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Square a(n);
    Eigen::MatrixXd m(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m(i, j) = a.rows[i][j];
    const std::vector<double> rhs = rightHandSide(n);
    const Eigen::VectorXd b = Eigen::Map<const Eigen::VectorXd>(rhs.data(), n);
    Eigen::VectorXd x(n);
    for (auto _ : state) {
        const DECOMPOSITION d(m);
        x = d.solve(b);
        benchmark::DoNotOptimize(x.data());
    }
}

// PartialPivLU estimates the condition only when rcond() is called, so this row leaves out the
// estimate that Lu_Ours includes.
void Lu_Peer(benchmark::State& state) { EigenFactorAndSolve<Eigen::PartialPivLU<Eigen::MatrixXd>>(state); }
void Qr_Peer(benchmark::State& state) { EigenFactorAndSolve<Eigen::ColPivHouseholderQR<Eigen::MatrixXd>>(state); }
void Cholesky_Peer(benchmark::State& state) { EigenFactorAndSolve<Eigen::LLT<Eigen::MatrixXd>>(state); }
BENCHMARK(Lu_Peer)->ArgName("order")->Arg(3)->Arg(20)->Arg(80)->Arg(500);
BENCHMARK(Qr_Peer)->ArgName("order")->Arg(3)->Arg(20)->Arg(80)->Arg(500);
BENCHMARK(Cholesky_Peer)->ArgName("order")->Arg(3)->Arg(20)->Arg(80)->Arg(500);

#endif

}  // namespace
