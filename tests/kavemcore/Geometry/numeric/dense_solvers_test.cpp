// Dense matrices, small arrays and the dense linear solvers.
#include "Geometry/numeric/DenseSolvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace dense_solvers_test {

// Checks a dense linear algebra header by building small or seeded matrices, handing their row
// pointers to the containers and solvers, and comparing results with known solutions, plain
// reference factorisations or pinned hashes. Matrices live in a helper that owns one block plus
// row pointers, and most solvers receive it as raw rows or as a non-owning view, so a solver that
// works in place changes the test's own matrix. Output arrays are often pre-filled with this
// sentinel, so a refused call can be shown to have written nothing. Random tests draw from one
// seeded generator, so the order of draws decides their matrices.
constexpr double UNTOUCHED = -12345.5;

// A rows x columns matrix with the row pointers the solvers take.
class Rows {
public:
    // Members are initialised in declaration order, so the zero-filled block exists before the row
    // pointers are aimed into it. The product is formed in size_t, and the block must keep its
    // storage afterwards or the pointers would dangle.
    Rows(int rows, int columns)
        : columns_(columns), block_(static_cast<size_t>(rows) * columns, 0.0), pointers_(static_cast<size_t>(rows))
    {
        for (int i = 0; i < rows; ++i)
            pointers_[i] = block_.data() + static_cast<size_t>(i) * columns;
    }
    // The width comes from the first row, so at least one row is needed. A shorter later row keeps
    // trailing zeros, while a longer one would run on into the next row's storage.
    Rows(std::initializer_list<std::initializer_list<double>> values)
        : Rows(static_cast<int>(values.size()), static_cast<int>(values.begin()->size()))
    {
        int i = 0;
        for (const auto& row : values) {
            int j = 0;
            for (double v : row)
                pointers_[i][j++] = v;
            ++i;
        }
    }
    // Copying the members one by one would leave the new row pointers aimed at the other object's
    // block. Delegating first builds own pointers, and assigning a block of equal size then fills
    // the existing storage without moving it.
    Rows(const Rows& other) : Rows(other.rowCount(), other.columns_) { block_ = other.block_; }

    double** rows() { return pointers_.data(); }
    double* operator[](int i) { return pointers_[i]; }
    const double* operator[](int i) const { return pointers_[i]; }
    int rowCount() const { return static_cast<int>(pointers_.size()); }
    int columnCount() const { return columns_; }
    // The view borrows the row pointers, so this object must outlive it, and whatever a solver
    // writes through the view lands in this block.
    MATRIX_N view() { return MATRIX_N(rows(), static_cast<unsigned>(rowCount()), columns_); }
    const std::vector<double>& block() const { return block_; }

    // Plain matrix-vector product, used to make right-hand sides from a chosen solution; x needs
    // at least as many entries as there are columns.
    std::vector<double> times(const std::vector<double>& x) const
    {
        std::vector<double> y(pointers_.size(), 0.0);
        for (int i = 0; i < rowCount(); ++i)
            for (int j = 0; j < columns_; ++j)
                y[i] += pointers_[i][j] * x[j];
        return y;
    }

private:
    int columns_;
    std::vector<double> block_;
    std::vector<double*> pointers_;
};

// Entries are drawn row by row from the caller's generator, which moves on. Adding or reordering a
// call therefore changes the later matrices of the same test. The sequence of
// uniform_real_distribution may differ between standard libraries, so tests on these matrices
// compare with tolerances.
Rows randomRows(int rows, int columns, std::mt19937& random)
{
    std::uniform_real_distribution<double> u(-1, 1);
    Rows a(rows, columns);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            a[i][j] = u(random);
    return a;
}

std::vector<double> randomVector(int n, std::mt19937& random)
{
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> v(static_cast<size_t>(n));
    for (double& x : v)
        x = u(random);
    return v;
}

// B B^T + n I: symmetric positive definite.
Rows randomPositiveDefinite(int n, std::mt19937& random)
{
    const Rows b = randomRows(n, n, random);
    Rows a(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // The n on the diagonal lifts the smallest eigenvalue to at least n, since B B^T alone
            // has none below zero. The matrix is thus well away from singular whatever was drawn.
            double s = i == j ? n : 0;
            for (int k = 0; k < n; ++k)
                s += b[i][k] * b[j][k];
            a[i][j] = s;
        }
    return a;
}

// Hilbert matrices are symmetric and notoriously ill-conditioned, which gives the condition
// estimate and the refinement something to show. Entry (1, 2) is 1 / 4; the 1.0 keeps the division
// out of integers.
Rows hilbert(int n)
{
    Rows a(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[i][j] = 1.0 / (i + j + 1);
    return a;
}

// Euclidean norm of b - A x, measured against the original matrix and not the factors.
double residualNorm(const Rows& a, const std::vector<double>& x, const std::vector<double>& b)
{
    const std::vector<double> ax = a.times(x);
    double s = 0;
    for (size_t i = 0; i < b.size(); ++i)
        s += (b[i] - ax[i]) * (b[i] - ax[i]);
    return std::sqrt(s);
}

void expectVectorNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance)
{
    // A fatal assertion in a helper leaves just the helper, so the calling test runs on after a
    // size mismatch; what it prevents is reading past the shorter vector.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// Tells whether a data pointer falls in the half-open byte range of the object itself, which
// separates inline storage from a heap block.
bool storedInside(const void* object, size_t objectSize, const void* data)
{
    const char* begin = static_cast<const char*>(object);
    const char* p = static_cast<const char*>(data);
    return p >= begin && p < begin + objectSize;
}

// ---------------------------------------------------------------------------
// Containers

TEST(SmallArray, KeepsUpToNInsideAndTakesHeapBeyond)
{
    SMALL_ARRAY<int, 4> a;
    EXPECT_EQ(a.count, 0);
    // A count equal to N still fits inside; 5 is the first count that needs the heap.
    a.resize(4);
    EXPECT_TRUE(storedInside(&a, sizeof a, a.data));
    for (int i = 0; i < 4; ++i)
        a.data[i] = i;
    a.resize(4);  // same count: nothing happens
    EXPECT_EQ(a.data[3], 3);

    a.resize(5);
    EXPECT_EQ(a.count, 5);
    EXPECT_FALSE(storedInside(&a, sizeof a, a.data));
    for (int i = 0; i < 5; ++i)
        a.data[i] = 10 + i;  // the heap block holds five
    // Keeping the address shows that resizing to the current count neither reallocates nor moves
    // the elements.
    int* heap = a.data;
    a.resize(5);
    EXPECT_EQ(a.data, heap);

    a.resize(2);  // back inside; the heap block is freed
    EXPECT_TRUE(storedInside(&a, sizeof a, a.data));
    a.resize(0);
    EXPECT_EQ(a.count, 0);
    // A negative count is refused before the state changes, so the count is still 0 afterwards.
    EXPECT_THROW(a.resize(-1), std::length_error);
    EXPECT_EQ(a.count, 0);
}

TEST(MatrixN, OwnedMatrixIsOneZeroedBlockAndCopiesDeep)
{
    MATRIX_N m(3, 4);
    ASSERT_TRUE(m.ownsRows());
    EXPECT_EQ(m.rowCount, 3u);
    EXPECT_EQ(m.columnCount, 4);
    for (unsigned i = 0; i < 3; ++i) {
        // Row starts lie exactly 4 doubles apart, which proves a single contiguous block and not
        // one allocation per row.
        EXPECT_EQ(m.rows[i], m.rows[0] + 4 * i);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(m.rows[i][j], 0.0);
    }
    m.rows[2][3] = 5;

    MATRIX_N copy(m);
    EXPECT_TRUE(copy.ownsRows());
    EXPECT_NE(copy.rows[0], m.rows[0]);
    EXPECT_EQ(copy.rows[2][3], 5);
    // Writing to the copy and reading the source again shows that the two have separate blocks.
    copy.rows[2][3] = 6;
    EXPECT_EQ(m.rows[2][3], 5);

    MATRIX_N moved(std::move(copy));
    EXPECT_TRUE(moved.ownsRows());
    // The source must give up ownership on a move, otherwise both destructors would free the same
    // block.
    EXPECT_FALSE(copy.ownsRows());
    EXPECT_EQ(moved.rows[2][3], 6);

    // Reordered row pointers are still freed correctly.
    std::swap(moved.rows[0], moved.rows[2]);

    // Zero rows or zero columns are legal shapes; a negative column count throws.
    MATRIX_N empty(0, 5);
    EXPECT_EQ(empty.rowCount, 0u);
    MATRIX_N narrow(2, 0);
    EXPECT_EQ(narrow.columnCount, 0);
    EXPECT_THROW(MATRIX_N(2, -1), std::length_error);
}

TEST(MatrixN, CopyOfViewViewsTheSameRows)
{
    Rows a{{1, 2}, {3, 4}};
    const MATRIX_N view = a.view();
    MATRIX_N copy(view);
    EXPECT_FALSE(copy.ownsRows());
    // The copy holds no values of its own: a write through it shows up in the matrix behind the
    // view.
    copy.rows[1][0] = 9;
    EXPECT_EQ(a[1][0], 9);
    copy = MATRIX_N(2, 2);  // assigning an owned matrix leaves the old rows alone
    EXPECT_EQ(a[1][0], 9);
    // The assigned matrix brings its own zeroed block, so the 9 written earlier is no longer seen
    // through this object.
    EXPECT_EQ(copy.rows[1][0], 0);
}

TEST(MatrixView, AddressesRowMajorBlockAndSubViews)
{
    double block[12];
    for (int i = 0; i < 12; ++i)
        block[i] = i;
    const MATRIX_VIEW v(block, 3, 4);
    EXPECT_EQ(v.size, 12);
    // Row 2 starts at 2 * 4 = 8, so element [2][1] is block[9], which holds 9.
    EXPECT_EQ(v[2][1], 9);
    // The second argument is an offset in doubles into the block, followed by the rows and columns
    // of the part seen.
    const MATRIX_VIEW sub(block, 4, 2, 3);
    EXPECT_EQ(sub.data, block + 4);
    EXPECT_EQ(sub.size, 6);
    EXPECT_EQ(sub[1][2], 9);  // block[4 + 3 + 2]
}

TEST(CopyDoubles, CopiesTheShorterCount)
{
    const double from[3] = {1, 2, 3};
    double to[4] = {0, 0, 0, 0};
    CopyDoubles(to, 4, from, 3);
    EXPECT_EQ(to[2], 3);
    EXPECT_EQ(to[3], 0);
    double shortTo[2] = {0, 0};
    // With room for two and three offered, two are copied; the smaller count protects both arrays.
    CopyDoubles(shortTo, 2, from, 3);
    EXPECT_EQ(shortTo[1], 2);
    CopyDoubles(to, -1, from, 3);  // nothing
    EXPECT_EQ(to[0], 1);
}

// ---------------------------------------------------------------------------
// LU

TEST(LuSolver, EdgeCasesOfConditionAndDeterminant)
{
    Rows identity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const LU_SOLVER lu(3, identity.rows());
    // The identity gives exactly 1, the smallest condition the estimate is expected to report.
    EXPECT_EQ(lu.condition, 1);
    EXPECT_EQ(lu.determinant(), 1);

    Rows singular{{1, 2}, {2, 4}};
    const LU_SOLVER slu(2, singular.rows());
    // 1e32 is the marker for a singular matrix. Here row (2, 4) is the pivot row and 2 - 0.5 * 4
    // leaves exactly 0 as the last pivot.
    EXPECT_EQ(slu.condition, 1e32);
    double x[2] = {UNTOUCHED, UNTOUCHED};
    const double b[2] = {1, 2};
    // Both ways of solving must test the marker before writing, so x keeps its sentinel.
    EXPECT_FALSE(slu.solve(b, x));
    EXPECT_FALSE(slu.solveRefined(singular.rows(), b, x));
    EXPECT_EQ(x[0], UNTOUCHED);
    EXPECT_EQ(slu.determinant(), 0);

    Rows exchange{{0, 1}, {1, 0}};
    const LU_SOLVER elu(2, exchange.rows());
    // One row exchange turns the product of the pivots, 1 * 1, into -1.
    EXPECT_EQ(elu.determinant(), -1);
    // Step 0 took its pivot from row 1. The last entry is no row index but the parity of the
    // exchanges: 1 for even, 0 for odd.
    EXPECT_EQ(elu.pivots.data[0], 1);
    EXPECT_EQ(elu.pivots.data[1], 0);  // odd number of exchanges

    // A zero column stops the elimination before the last step.
    Rows zeroColumn{{0, 1, 2}, {0, 3, 4}, {0, 5, 7}};
    const LU_SOLVER zlu(3, zeroColumn.rows());
    EXPECT_EQ(zlu.condition, 1e32);
    EXPECT_EQ(zlu.determinant(), 0);
}

// A zero of the pivot row leaves the entries below it as they are, signed
// zeros included; rows without zeros take the plain update.
TEST(LuSolver, ZerosOfThePivotRowAddNothing)
{
    Rows zeroBelow{{2, 0}, {-1, -0.0}};
    const LU_SOLVER zlu(2, zeroBelow.rows());
    // The multiplier is -1 * (-1 / 2) = 0.5. Adding 0 * 0.5 to -0.0 would give +0.0 and lose the
    // sign, so a set sign bit shows the update was skipped.
    EXPECT_TRUE(std::signbit(zlu.factors[1][1]));
    EXPECT_EQ(zlu.determinant(), 0);

    // The counterpart without zeros: a random 12 x 12 system must still come out with the solution
    // its right-hand side was built from.
    std::mt19937 random(9);
    Rows dense = randomRows(12, 12, random);
    const std::vector<double> expected = randomVector(12, random);
    const std::vector<double> b = dense.times(expected);
    const LU_SOLVER dlu(12, dense.rows());
    std::vector<double> x(12);
    ASSERT_TRUE(dlu.solve(b.data(), x.data()));
    expectVectorNear(x, expected, 1e-10);
}

// A matrix of order n from a fixed generator: multiples of 1/256 in
// [-4, 4), a third of them zero when sparse, n added on the diagonal when
// dominant.
std::vector<double> GoldenMatrix(unsigned n, uint64_t seed, bool sparse, bool dominant)
{
    // The standard fixes the output of mt19937_64, and no distribution is used, so the same
    // arguments give the same matrix on any platform, as pinned hashes require.
    std::mt19937_64 g(seed);
    std::vector<double> m(static_cast<size_t>(n) * n);
    for (double& x : m) {
        // The cast to int comes before the subtraction because the generator's type is unsigned
        // and would wrap below zero. A remainder of 0 gives -4 and 2047 gives 3.99609375; division
        // by 256 is exact.
        x = static_cast<double>(static_cast<int>(g() % 2048) - 1024) / 256;
        // The short circuit draws a second number just for sparse matrices, so sparse and general
        // matrices of one seed part ways after the first entry.
        if (sparse && g() % 3 == 0)
            x = 0;
    }
    if (dominant)
        for (unsigned i = 0; i < n; ++i)
            m[static_cast<size_t>(i) * n + i] += n;
    return m;
}

// FNV-1a over the factors' bits, the pivots and the condition estimate.
uint64_t LuFingerprint(unsigned n, const std::vector<double>& m)
{
    std::vector<const double*> rows(n);
    for (unsigned i = 0; i < n; ++i)
        rows[i] = &m[static_cast<size_t>(i) * n];
    const LU_SOLVER lu(n, rows.data());
    uint64_t h = 1469598103934665603ull;
    // Hashes raw bytes, so a changed last bit or a changed sign of zero gives another value. The
    // unsigned product wraps modulo 2^64 as FNV-1a intends.
    auto add = [&h](const void* data, size_t size) {
        const unsigned char* b = static_cast<const unsigned char*>(data);
        for (size_t k = 0; k < size; ++k)
            h = (h ^ b[k]) * 1099511628211ull;
    };
    for (unsigned i = 0; i < n; ++i)
        add(lu.factors[static_cast<int>(i)], n * sizeof(double));
    // This includes the last entry, the parity of the exchanges. The order of factors, pivots and
    // condition is part of the pinned value.
    add(lu.pivots.data, n * sizeof(int));
    add(&lu.condition, sizeof lu.condition);
    return h;
}

// The factorisation bit for bit: factors, pivots and condition estimate of
// a general, a sparse, a dominant and a larger sparse matrix, pinned by
// fingerprints of a known build. Any change in the order of the sums of an
// element, or in which zeros add nothing, shows here.
TEST(LuSolver, FactorsStayBitForBit)
{
    struct CASE {
        unsigned n;
        uint64_t seed;
        bool sparse, dominant;
        uint64_t fingerprint;
    };
    // A fingerprint belongs to its exact order, seed and flags; changing one of these, or the way
    // the generator draws, makes the constant meaningless.
    const CASE cases[] = {
        {37, 1, false, false, 0x569f2eb3dd009811ull},
        {24, 2, true, false, 0x246e05f4bcb7a449ull},
        {80, 3, false, true, 0x959cee4e6737d07bull},
        {61, 4, true, false, 0x454ccf46eced1ffeull},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(LuFingerprint(c.n, GoldenMatrix(c.n, c.seed, c.sparse, c.dominant)), c.fingerprint) << "order " << c.n;
}

// One elimination step at a time over the whole rows: the factorisation
// the blocked one must equal. Returns the step whose pivot is zero, or n - 1.
int PlainLu(int n, std::vector<double>& a, std::vector<int>& pivot)
{
    // Row-major access to the matrix, which is overwritten with its factors.
    const auto at = [&](int i, int j) -> double& { return a[static_cast<size_t>(i) * n + j]; };
    pivot.assign(static_cast<size_t>(n), 0);
    // The last entry starts at 1, meaning an even number of exchanges, and flips with each one. No
    // step writes it as a row index because the steps end at n - 2; n must be at least 1.
    pivot[n - 1] = 1;
    for (int k = 0; k < n - 1; ++k) {
        int e = k;
        // The strict comparison keeps the topmost of equally large entries. A different tie rule
        // would give other pivots and break the exact comparison.
        for (int l = k + 1; l < n; ++l)
            if (std::fabs(at(l, k)) > std::fabs(at(e, k)))
                e = l;
        // Recorded before the zero test, so the step that stops the elimination still has its
        // pivot row on record.
        pivot[k] = e;
        // The largest entry being zero means the whole rest of the column is zero, and nothing can
        // be eliminated with it.
        if (at(e, k) == 0)
            return k;
        // Exchanges column k alone; the columns to its right follow in the loop below. Multipliers
        // in columns to the left stay where they were written, which is the layout the solver's
        // factors are compared with.
        if (e != k) {
            pivot[n - 1] = 1 - pivot[n - 1];
            std::swap(at(e, k), at(k, k));
        }
        // Multipliers are stored negated, so the update below adds. A pivot of 2 above an entry of
        // 3 stores -1.5.
        const double scale = -1 / at(k, k);
        for (int l = k + 1; l < n; ++l)
            at(l, k) *= scale;
        // Each column gets its pending exchange before its update, because the update reads the
        // pivot row's new entry. Without an exchange the swap is of an element with itself.
        for (int j = k + 1; j < n; ++j) {
            std::swap(at(e, j), at(k, j));
            // An element collects its contributions in increasing k. Floating-point sums depend on
            // that order, so it must be kept for the bits to agree.
            for (int l = k + 1; l < n; ++l)
                if (at(k, j) != 0)
                    at(l, j) += at(k, j) * at(l, k);
        }
    }
    return n - 1;
}

// The factors, bit for bit (signed zeros too), and the pivots against the
// plain factorisation: orders at every remainder of the steps taken in
// blocks of four, general and sparse matrices (zeros of a pivot row add
// nothing), and a zero pivot at every place of a block, which leaves the
// factors as the plain steps leave them.
TEST(LuSolver, StepsMatchPlainFactorisation)
{
    struct CASE {
        unsigned n;
        bool sparse;
        int zeroColumn;  // -1: none
    };
    std::vector<CASE> cases;
    // From order 2 to 9 and then 10 and 13, the number of steps left over after blocks of four
    // takes each value from 0 to 3, for general and for sparse matrices.
    for (unsigned n : {2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 13u, 38u, 64u, 101u})
        for (bool sparse : {false, true})
            cases.push_back({n, sparse, -1});
    // Columns 4 to 7 are the four places within the second block of four, and 8 is the first place
    // of the third.
    for (int c : {4, 5, 6, 7, 8})
        cases.push_back({11, false, c});
    cases.push_back({11, true, 6});
    for (const CASE& c : cases) {
        std::vector<double> m = GoldenMatrix(c.n, 40 + c.n, c.sparse, false);
        const int n = static_cast<int>(c.n);
        // A zeroed column has a zero in each pivot row, so the updates skip it and it stays zero.
        // The elimination therefore stops at exactly that step, unless an earlier pivot vanishes,
        // which the assertion on the stop rules out.
        if (c.zeroColumn >= 0)
            for (int i = 0; i < n; ++i)
                m[static_cast<size_t>(i) * n + c.zeroColumn] = 0;
        std::vector<const double*> rows(c.n);
        for (int i = 0; i < n; ++i)
            rows[i] = &m[static_cast<size_t>(i) * n];
        const LU_SOLVER lu(c.n, rows.data());
        // The reference works in place and so gets its own copy of the matrix.
        std::vector<double> plain = m;
        std::vector<int> pivot;
        const int stop = PlainLu(n, plain, pivot);
        const std::string where = "order " + std::to_string(n) + (c.sparse ? " sparse" : "") + " zero column " +
                                  std::to_string(c.zeroColumn);
        ASSERT_EQ(stop, c.zeroColumn >= 0 ? c.zeroColumn : n - 1) << where;
        // The plain loop ends before looking at the last diagonal element, so a zero there has to
        // be checked here to know whether the matrix is singular.
        const bool singular = c.zeroColumn >= 0 || plain[static_cast<size_t>(n) * n - 1] == 0;
        EXPECT_EQ(lu.condition == 1e32, singular) << where;
        // memcmp tells -0.0 from 0.0, which == would not. Counting the differences gives one
        // failure per matrix instead of one per element.
        int differing = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                differing += std::memcmp(&lu.factors[i][j], &plain[static_cast<size_t>(i) * n + j], sizeof(double)) != 0;
        EXPECT_EQ(differing, 0) << where;
        // After an early stop the later entries of the reference are mere filler, so the
        // comparison ends at the stopping step. The last entry is left out as it holds the parity.
        for (int k = 0; k <= stop && k < n - 1; ++k)
            EXPECT_EQ(lu.pivots.data[k], pivot[k]) << where << " step " << k;
        // The parity is compared when no column was zeroed.
        if (c.zeroColumn < 0) {
            EXPECT_EQ(lu.pivots.data[n - 1], pivot[n - 1]) << where;
        }
    }
}

TEST(LuSolver, OrdersZeroAndOne)
{
    // Order 0 accepts null rows but counts as singular, with determinant 0. CHOLESKY and LDLT
    // treat order 0 as valid with determinant 1.
    const LU_SOLVER empty(0, nullptr);
    EXPECT_EQ(empty.condition, 1e32);
    EXPECT_EQ(empty.pivots.count, 0);
    double x = UNTOUCHED;
    EXPECT_FALSE(empty.solve(&x, &x));
    EXPECT_EQ(empty.determinant(), 0);

    Rows one{{4}};
    const LU_SOLVER lu(1, one.rows());
    // With a single nonzero element the condition is 1 whatever its size, here 4.
    EXPECT_EQ(lu.condition, 1);
    const double b = 2;
    ASSERT_TRUE(lu.solve(&b, &x));
    EXPECT_EQ(x, 0.5);
    EXPECT_EQ(lu.determinant(), 4);

    Rows zero{{0}};
    const LU_SOLVER zlu(1, zero.rows());
    EXPECT_EQ(zlu.condition, 1e32);
    EXPECT_FALSE(zlu.solve(&b, &x));
}

TEST(LuSolver, SolvesRandomSystemsAndGivesTheirDeterminant)
{
    std::mt19937 random(11);
    for (int n : {2, 3, 5, 12, 90}) {
        Rows a = randomRows(n, n, random);
        const std::vector<double> expected = randomVector(n, random);
        const std::vector<double> b = a.times(expected);
        const LU_SOLVER lu(static_cast<unsigned>(n), a.rows());
        // A usable factorisation reports a condition from 1 up to, but not including, the singular
        // marker.
        ASSERT_GE(lu.condition, 1) << n;
        ASSERT_LT(lu.condition, 1e32) << n;
        std::vector<double> x(static_cast<size_t>(n));
        ASSERT_TRUE(lu.solve(b.data(), x.data()));
        expectVectorNear(x, expected, 1e-9);
        // In place: x = b.
        std::vector<double> inPlace = b;
        ASSERT_TRUE(lu.solve(inPlace.data(), inPlace.data()));
        // Exact equality: solving in place must do the same arithmetic as solving into a separate
        // vector, not merely come close.
        EXPECT_EQ(inPlace, x);
    }

    // Determinant of a row permutation of a triangular matrix.
    Rows t{{0, 0, 5}, {2, 0, 0}, {1, 3, 0}};  // rows (2,0,0),(1,3,0),(0,0,5) cycled: even permutation
    const LU_SOLVER tlu(3, t.rows());
    // The pivots are 2, 3 and 5 in some order, and an even permutation keeps the sign of their
    // product, 30.
    EXPECT_NEAR(tlu.determinant(), 30, 1e-12);
    Rows u{{2, 0, 0}, {0, 0, 5}, {1, 3, 0}};  // one exchange
    const LU_SOLVER ulu(3, u.rows());
    EXPECT_NEAR(ulu.determinant(), -30, 1e-12);
}

TEST(LuSolver, ConditionEstimateGrowsWithIllConditioning)
{
    // The estimate is merely bracketed: small for a well-conditioned matrix, large but short of
    // the singular marker for the Hilbert matrix of order 8.
    Rows well{{4, 1}, {1, 3}};
    const LU_SOLVER wlu(2, well.rows());
    EXPECT_LT(wlu.condition, 10);
    Rows h = hilbert(8);
    const LU_SOLVER hlu(8, h.rows());
    EXPECT_GT(hlu.condition, 1e6);
    EXPECT_LT(hlu.condition, 1e32);
}

TEST(LuSolver, RefinementDoesNotWorsenTheResidual)
{
    for (int n : {6, 9, 11}) {
        Rows h = hilbert(n);
        std::vector<double> b(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            b[i] = 1 + i % 3;
        const LU_SOLVER lu(static_cast<unsigned>(n), h.rows());
        std::vector<double> plain(static_cast<size_t>(n)), refined(static_cast<size_t>(n));
        ASSERT_TRUE(lu.solve(b.data(), plain.data()));
        // The factors no longer hold the matrix as given, so refinement is handed the original
        // rows to form residuals against.
        ASSERT_TRUE(lu.solveRefined(h.rows(), b.data(), refined.data()));
        EXPECT_LE(residualNorm(h, refined, b), residualNorm(h, plain, b)) << n;
        // In place as well.
        std::vector<double> inPlace = b;
        // With b and x the same array, the right-hand side must survive the first write to x. The
        // exact match with the separate run shows that it does.
        ASSERT_TRUE(lu.solveRefined(h.rows(), inPlace.data(), inPlace.data()));
        EXPECT_EQ(inPlace, refined);
    }
}

TEST(LuSolver, RefinementEndsOnAResidualThatIsNotANumber)
{
    Rows a{{2, 1}, {1, 3}};
    const LU_SOLVER lu(2, a.rows());
    // Ordered comparisons with NaN are false, so a refinement loop has to end even when the
    // residual can be called neither smaller nor larger. The call still reports success and the
    // NaN reaches the result.
    const double b[2] = {std::numeric_limits<double>::quiet_NaN(), 1};
    double x[2];
    EXPECT_TRUE(lu.solveRefined(a.rows(), b, x));
    EXPECT_TRUE(std::isnan(x[0]));
}

// ---------------------------------------------------------------------------
// Augmented blocks and normal equations

TEST(GaussSolveAugmented, SolvesSeveralRightHandSides)
{
    // [[0, 2, 1], [1, 1, 1], [2, 1, 3]] with right-hand sides for (1, 2, 3) and (1, 0, -1).
    double m[3][5] = {{0, 2, 1, 7, -1}, {1, 1, 1, 6, 0}, {2, 1, 3, 13, -1}};
    // The first pivot position holds 0, so a row exchange is needed. Both solutions replace their
    // right-hand sides, in columns 3 and 4.
    ASSERT_TRUE(GaussSolveAugmented(&m[0][0], 3, 5));
    EXPECT_NEAR(m[0][3], 1, 1e-14);
    EXPECT_NEAR(m[1][3], 2, 1e-14);
    EXPECT_NEAR(m[2][3], 3, 1e-14);
    EXPECT_NEAR(m[0][4], 1, 1e-14);
    EXPECT_NEAR(m[1][4], 0, 1e-14);
    EXPECT_NEAR(m[2][4], -1, 1e-14);
}

TEST(GaussSolveAugmented, RefusesShapesAndSingularSystems)
{
    double m[2][3] = {{1, 2, 3}, {2, 4, 6}};
    EXPECT_FALSE(GaussSolveAugmented(&m[0][0], 2, 2));  // no right-hand side
    EXPECT_FALSE(GaussSolveAugmented(&m[0][0], 0, 3));
    EXPECT_FALSE(GaussSolveAugmented(&m[0][0], -1, 3));
    EXPECT_FALSE(GaussSolveAugmented(&m[0][0], 2, 3));  // second pivot zero
    // Here the first column already has no pivot, whereas the system above fails at the second
    // one.
    double zeroColumn[2][3] = {{0, 1, 1}, {0, 2, 1}};
    EXPECT_FALSE(GaussSolveAugmented(&zeroColumn[0][0], 2, 3));
}

TEST(SolveSquareAugmented, ChecksCountsBeforeTouchingAnything)
{
    const double original[6] = {2, 1, 3, 1, 3, 4};  // 2x + y = 3, x + 3y = 4
    struct Case {
        int size, n, columns, xCount;
    };
    // In order: four columns where 2 unknowns need three, no right-hand side column, x too short,
    // a block of 5 where 2 * 3 is needed, a negative size, and a negative n. The last has columns
    // equal to n + 1, so the sign of n must be tested on its own.
    const Case refused[] = {{6, 2, 4, 2}, {6, 2, 2, 2}, {6, 2, 3, 1}, {5, 2, 3, 2}, {-1, 2, 3, 2}, {6, -1, 0, 2}};
    for (const Case& c : refused) {
        double m[6];
        std::copy(original, original + 6, m);
        double x[2] = {UNTOUCHED, UNTOUCHED};
        EXPECT_FALSE(SolveSquareAugmented(m, c.size, c.n, c.columns, x, c.xCount)) << c.size << " " << c.columns;
        // Elimination works in place, so an unchanged block shows the counts were checked first.
        EXPECT_TRUE(std::equal(m, m + 6, original));
        EXPECT_EQ(x[0], UNTOUCHED);
    }
    double m[6];
    std::copy(original, original + 6, m);
    double x[2];
    ASSERT_TRUE(SolveSquareAugmented(m, 6, 2, 3, x, 2));
    EXPECT_NEAR(x[0], 1, 1e-15);
    EXPECT_NEAR(x[1], 1, 1e-15);
}

// The points (0, 1), (1, 3), (2, 5) against (1, x): rows (1, x, y).
const double lineRows[3][3] = {{1, 0, 1}, {1, 1, 3}, {1, 2, 5}};

TEST(SolveNormalEquations, FitsALineAndRefusesWideOrShortBlocks)
{
    double x[2] = {UNTOUCHED, UNTOUCHED};
    // The three points lie exactly on y = 1 + 2x, so the least-squares fit has no residual and the
    // coefficients are known.
    ASSERT_TRUE(SolveNormalEquations(&lineRows[0][0], 9, 3, 3, x, 2));
    EXPECT_NEAR(x[0], 1, 1e-13);
    EXPECT_NEAR(x[1], 2, 1e-13);

    // Two rows give normal equations of rank at most 2 for 3 unknowns, hence no unique solution.
    const double wide[2][4] = {{1, 2, 3, 4}, {2, 3, 4, 5}};
    double y[3] = {UNTOUCHED, UNTOUCHED, UNTOUCHED};
    EXPECT_FALSE(SolveNormalEquations(&wide[0][0], 8, 2, 4, y, 3));  // 2 rows for 3 unknowns
    EXPECT_FALSE(SolveNormalEquations(&lineRows[0][0], 8, 3, 3, y, 2));  // block too small
    EXPECT_FALSE(SolveNormalEquations(&lineRows[0][0], 9, 0, 3, y, 2));
    EXPECT_FALSE(SolveNormalEquations(&lineRows[0][0], 9, 3, 3, y, 1));
    EXPECT_FALSE(SolveNormalEquations(&lineRows[0][0], 9, 3, 0, y, 1));
    // One sentinel check covers the five refusals above, since they share y.
    EXPECT_EQ(y[0], UNTOUCHED);
}

// ---------------------------------------------------------------------------
// QR, Gram-Schmidt and scaling

Rows lineMatrix()
{
    return Rows{{1, 0}, {1, 1}, {1, 2}};
}
// Right-hand side for lineMatrix(): the same points as in lineRows with the y column split off, so
// fits return (1, 2).
const double lineValues[3] = {1, 3, 5};

TEST(QrSolver, FitsALineAndSolvesSquareSystems)
{
    Rows a = lineMatrix();
    MATRIX_N m = a.view();
    QR_SOLVER qr(m);
    ASSERT_TRUE(qr.valid());
    // Rows plus twice the columns: 3 + 4 = 7 work entries for a valid factorisation.
    EXPECT_EQ(qr.work.count, 3 + 2 * 2);
    double x[2];
    ASSERT_TRUE(qr.solve(lineValues, 3, x, 2));
    EXPECT_NEAR(x[0], 1, 1e-13);
    EXPECT_NEAR(x[1], 2, 1e-13);
    // The factorisation serves again.
    const double other[3] = {2, 2, 2};
    // A constant right-hand side of 2 is fitted by intercept 2 and slope 0.
    ASSERT_TRUE(qr.solve(other, 3, x, 2));
    EXPECT_NEAR(x[0], 2, 1e-13);
    EXPECT_NEAR(x[1], 0, 1e-13);

    std::mt19937 random(5);
    for (int n : {1, 4, 30, 85}) {
        Rows s = randomRows(n, n, random);
        const std::vector<double> expected = randomVector(n, random);
        // Computed before the solve, because the factorisation overwrites the matrix behind the
        // view.
        const std::vector<double> b = s.times(expected);
        MATRIX_N view = s.view();
        std::vector<double> y(static_cast<size_t>(n));
        ASSERT_TRUE(SolveLinearSystem(view, b.data(), n, y.data(), n)) << n;
        expectVectorNear(y, expected, 1e-9);
    }
}

TEST(QrSolver, AgreesWithOtherLeastSquaresSolvers)
{
    std::mt19937 random(6);
    const int m = 40, n = 6;
    Rows a = randomRows(m, n, random);
    const std::vector<double> b = randomVector(m, random);

    // The normal equations take matrix and right-hand side as one row-major block: 40 rows of 6
    // coefficients and one value, 280 doubles.
    std::vector<double> augmented;
    for (int i = 0; i < m; ++i) {
        augmented.insert(augmented.end(), a[i], a[i] + n);
        augmented.push_back(b[i]);
    }
    std::vector<double> normal(n), qr(n), gramSchmidt(n);
    ASSERT_TRUE(SolveNormalEquations(augmented.data(), static_cast<int>(augmented.size()), m, n + 1, normal.data(), n));
    // The solvers take their matrix by non-const reference and may overwrite it, so each gets a
    // copy, and a stays intact for the residual below.
    Rows a1 = a, a2 = a;
    MATRIX_N v1 = a1.view(), v2 = a2.view();
    ASSERT_TRUE(SolveLinearSystem(v1, b.data(), m, qr.data(), n));
    ASSERT_TRUE(SolveLeastSquares(v2, b.data(), m, gramSchmidt.data(), n));
    expectVectorNear(qr, normal, 1e-10);
    expectVectorNear(gramSchmidt, normal, 1e-10);

    // The least-squares residual is orthogonal to every column.
    const std::vector<double> ax = a.times(qr);
    for (int j = 0; j < n; ++j) {
        double dot = 0;
        for (int i = 0; i < m; ++i)
            dot += a[i][j] * (b[i] - ax[i]);
        // A nonzero product would mean that moving along this column could still shorten the
        // residual, so this checks optimality without relying on another solver.
        EXPECT_NEAR(dot, 0, 1e-12);
    }
}

// Column norms are carried from step to step; where the step cancels
// nearly all of a norm it is summed afresh, so the pivots still follow the
// true remaining norms: after column 1, column 0 keeps (2e-8)^2 and
// column 2 (3e-8)^2, below what a carried norm could tell apart (it
// gives column 0 about 1.8e-15).
TEST(QrSolver, PivotsOnRemainingNormsAfterCancellation)
{
    Rows a{{1, 1, 0}, {0, 2e-8, 0}, {0, 0, 3e-8}, {0, 0, 0}};
    const std::vector<double> expected{3, -2, 5};
    const std::vector<double> b = a.times(expected);
    MATRIX_N m = a.view();
    QR_SOLVER qr(m);
    ASSERT_TRUE(qr.valid());
    // The squared norm of column 1, 1 + 4e-16, still rounds above the 1 of column 0, so it goes
    // first. Then 9e-16 of column 2 beats the true 4e-16 of column 0; the carried 1.8e-15 would
    // have reversed these two.
    EXPECT_EQ(qr.permutation.data[0], 1);
    EXPECT_EQ(qr.permutation.data[1], 2);
    EXPECT_EQ(qr.permutation.data[2], 0);
    std::vector<double> x(3);
    ASSERT_TRUE(qr.solve(b.data(), 4, x.data(), 3));
    // Columns 0 and 1 are almost parallel, which magnifies rounding errors, hence a tolerance far
    // wider than elsewhere.
    expectVectorNear(x, expected, 1e-6);
}

// FNV-1a over the factorised matrix, the permutation and R's diagonal of
// the QR of the first n columns of a golden matrix of order m.
uint64_t QrFingerprint(unsigned m, int n, uint64_t seed, bool sparse)
{
    // The square matrix is drawn in full and cut to n columns, so the values depend on m and not
    // on n.
    const std::vector<double> square = GoldenMatrix(m, seed, sparse, false);
    std::vector<double> block(static_cast<size_t>(m) * n);
    std::vector<double*> rows(m);
    for (unsigned i = 0; i < m; ++i) {
        rows[i] = &block[static_cast<size_t>(i) * n];
        for (int j = 0; j < n; ++j)
            rows[i][j] = square[static_cast<size_t>(i) * m + j];
    }
    MATRIX_N matrix(rows.data(), m, n);
    // The constructor factorises through the row pointers, so after this line the block holds the
    // factors and not the input.
    const QR_SOLVER qr(matrix);
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](const void* data, size_t size) {
        const unsigned char* b = static_cast<const unsigned char*>(data);
        for (size_t k = 0; k < size; ++k)
            h = (h ^ b[k]) * 1099511628211ull;
    };
    add(block.data(), block.size() * sizeof(double));
    // A failed factorisation leaves the work array empty, so the permutation and diagonal are
    // hashed for valid ones.
    if (qr.valid()) {
        add(qr.permutation.data, static_cast<size_t>(n) * sizeof(int));
        add(qr.work.data, static_cast<size_t>(n) * sizeof(double));
    }
    return h;
}

// The factorisation bit for bit, as for LU: square and tall, dense and
// sparse, even and odd row counts.
TEST(QrSolver, FactorsStayBitForBit)
{
    struct CASE {
        unsigned m;
        int n;
        uint64_t seed;
        bool sparse;
        uint64_t fingerprint;
    };
    // As with LU, each constant is tied to its exact shape, seed and sparsity.
    const CASE cases[] = {
        {40, 40, 5, false, 0x43164a34c9fb8a80ull},
        {57, 23, 6, true, 0xb239c7ad01aaec7cull},
        {80, 80, 7, false, 0xd6ad9777627ea118ull},
        {31, 30, 8, true, 0x02608dcfb4d3f2fbull},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(QrFingerprint(c.m, c.n, c.seed, c.sparse), c.fingerprint) << c.m << " x " << c.n;
}

TEST(QrSolver, InvalidShapesAndZeroColumns)
{
    Rows zeroColumn{{1, 0}, {2, 0}, {3, 0}};
    MATRIX_N m = zeroColumn.view();
    QR_SOLVER qr(m);
    EXPECT_FALSE(qr.valid());
    EXPECT_EQ(qr.work.count, 0);
    double x[2] = {UNTOUCHED, UNTOUCHED};
    EXPECT_FALSE(qr.solve(lineValues, 3, x, 2));
    // A fresh matrix, since the first attempt may have changed the rows of the other one before
    // failing.
    Rows again{{1, 0}, {2, 0}, {3, 0}};
    MATRIX_N m2 = again.view();
    EXPECT_FALSE(SolveLinearSystem(m2, lineValues, 3, x, 2));
    EXPECT_EQ(x[0], UNTOUCHED);

    // Dependent columns: the second one becomes zero after the first.
    Rows dependent{{1, 2}, {2, 4}, {3, 6}};
    MATRIX_N m3 = dependent.view();
    EXPECT_FALSE(QR_SOLVER(m3).valid());

    Rows wide{{1, 2, 3}, {4, 5, 6}};
    // More columns than rows must be refused on shape, before the factorisation writes to the
    // matrix.
    const std::vector<double> untouched = wide.block();
    MATRIX_N m4 = wide.view();
    EXPECT_FALSE(QR_SOLVER(m4).valid());
    EXPECT_EQ(wide.block(), untouched);
    MATRIX_N none(nullptr, 0, 0);
    EXPECT_FALSE(QR_SOLVER(none).valid());

    Rows a = lineMatrix();
    MATRIX_N m5 = a.view();
    QR_SOLVER ok(m5);
    // A right-hand side shorter than the rows, or an x shorter than the columns, is refused even
    // with a valid factorisation.
    EXPECT_FALSE(ok.solve(lineValues, 2, x, 2));
    EXPECT_FALSE(ok.solve(lineValues, 3, x, 1));
    EXPECT_EQ(x[0], UNTOUCHED);
}

TEST(SolveLeastSquares, FitsALineAndRefusesZeroColumns)
{
    Rows a = lineMatrix();
    MATRIX_N m = a.view();
    double x[2];
    ASSERT_TRUE(SolveLeastSquares(m, lineValues, 3, x, 2));
    EXPECT_NEAR(x[0], 1, 1e-13);
    EXPECT_NEAR(x[1], 2, 1e-13);

    double y[2] = {UNTOUCHED, UNTOUCHED};
    // The second column is twice the first, so nothing of it remains once the first is projected
    // out.
    Rows dependent{{1, 2}, {2, 4}, {3, 6}};
    MATRIX_N d = dependent.view();
    EXPECT_FALSE(SolveLeastSquares(d, lineValues, 3, y, 2));
    EXPECT_EQ(y[0], UNTOUCHED);

    Rows b = lineMatrix();
    MATRIX_N mb = b.view();
    // These fail on counts: two values for three rows, then room for one of two unknowns. The wide
    // matrix after them has one row for three unknowns.
    EXPECT_FALSE(SolveLeastSquares(mb, lineValues, 2, y, 2));
    EXPECT_FALSE(SolveLeastSquares(mb, lineValues, 3, y, 1));
    Rows wide{{1, 2, 3}};
    MATRIX_N w = wide.view();
    EXPECT_FALSE(SolveLeastSquares(w, lineValues, 3, y, 3));
    EXPECT_EQ(y[0], UNTOUCHED);
}

// What the solver handed to SolveScaled received.
std::vector<double> seenMatrix;
// Kept at namespace scope because the solver is a plain function with a fixed signature and has no
// other place to leave its record. Each recorded call replaces the previous one.
std::vector<double> seenRightHandSide;
int seenCount;

// Records its input before solving, as SolveLinearSystem overwrites the matrix, and then delegates
// so that the results remain real.
bool recordingSolver(MATRIX_N& matrix, const double* b, int bCount, double* x, int xCount)
{
    seenMatrix.clear();
    for (unsigned i = 0; i < matrix.rowCount; ++i)
        seenMatrix.insert(seenMatrix.end(), matrix.rows[i], matrix.rows[i] + matrix.columnCount);
    // Takes as many values as there are rows and not bCount, which SolveScaled passes larger than
    // the rows: 8 for 3 rows in the test below.
    seenRightHandSide.assign(b, b + matrix.rowCount);
    seenCount = bCount;
    return SolveLinearSystem(matrix, b, bCount, x, xCount);
}

// Fails without touching x, so a write to x can come from the caller alone.
bool failingSolver(MATRIX_N&, const double*, int, double*, int)
{
    return false;
}

TEST(SolveScaled, ScalesColumnsByPowersOfTwoAndUnscalesTheResult)
{
    // Column maxima 0.3 (factor 4), 1.5 (factor 1), 5 (factor 1/4), 0 (kept).
    Rows a{{0.3, 1.5, 5, 0}, {-0.1, 1, -2, 0}, {0.2, -0.5, 1, 0}};
    const std::vector<double> before = a.block();
    const double b[3] = {40, -3, 7};
    double x[4];
    const MATRIX_N view = a.view();
    // The inner solve fails on the zero column, but the recorder has already seen the scaled
    // system, which is what the next checks read.
    EXPECT_FALSE(SolveScaled(recordingSolver, view, b, x, 4));  // the zero column
    ASSERT_EQ(seenMatrix.size(), 12u);
    // The factors bring the column maxima to 1.2, 1.5 and 1.25, between 1 and 2. Powers of two
    // change just the exponent, so exact comparison is right here.
    EXPECT_EQ(seenMatrix[0], 0.3 * 4);
    EXPECT_EQ(seenMatrix[4], -0.1 * 4);
    EXPECT_EQ(seenMatrix[1], 1.5);
    EXPECT_EQ(seenMatrix[2], 5 * 0.25);
    EXPECT_EQ(seenMatrix[3], 0);
    EXPECT_EQ(seenRightHandSide[0], 40.0 / 32);  // 40 / 32 = 1.25
    EXPECT_EQ(seenCount, 3 + 4 + 1);
    // The view shares its rows with a, so scaling has to work on a separate copy for the caller's
    // matrix to stay as it was.
    EXPECT_EQ(a.block(), before);

    Rows s{{0.3, 1.5, 5}, {-0.1, 1, -2}, {0.2, -0.5, 1}};
    const std::vector<double> expected{3, -1, 2};
    const std::vector<double> rhs = s.times(expected);
    std::vector<double> y(3);
    // The inner solver finds the unknowns of the scaled columns. Multiplying each by its column
    // factor and undoing the scale of the right-hand side must give back (3, -1, 2).
    ASSERT_TRUE(SolveScaled(recordingSolver, s.view(), rhs.data(), y.data(), 3));
    expectVectorNear(y, expected, 1e-13);

    Rows line = lineMatrix();
    // A least-squares solver can be passed in as well; two of the three entries of y are written.
    ASSERT_TRUE(SolveScaled(SolveLeastSquares, line.view(), lineValues, y.data(), 2));
    EXPECT_NEAR(y[0], 1, 1e-13);
    EXPECT_NEAR(y[1], 2, 1e-13);

    double z[3] = {UNTOUCHED, UNTOUCHED, UNTOUCHED};
    // When the inner solver fails, the unscaling must be skipped too, or it would alter the
    // sentinel.
    EXPECT_FALSE(SolveScaled(failingSolver, s.view(), rhs.data(), z, 3));
    EXPECT_EQ(z[0], UNTOUCHED);
}

// ---------------------------------------------------------------------------
// Symmetric systems

TEST(Cholesky, EdgeCases)
{
    Rows a{{4, 2}, {2, 3}};
    const CHOLESKY c(2, a.rows());
    ASSERT_TRUE(c.valid());
    // The factor's diagonal is 2 and sqrt(2), and the determinant is the square of their product,
    // 8.
    EXPECT_NEAR(c.determinant(), 8, 1e-14);
    const double b[2] = {6, 5};  // x = (1, 1)
    double x[2];
    ASSERT_TRUE(c.solve(b, x));
    EXPECT_NEAR(x[0], 1, 1e-15);
    EXPECT_NEAR(x[1], 1, 1e-15);

    Rows indefinite{{0, 1}, {1, 0}};
    const CHOLESKY bad(2, indefinite.rows());
    EXPECT_FALSE(bad.valid());
    // An invalid factorisation holds no factor, and its determinant of 0 signals failure: the true
    // determinant of this matrix is -1.
    EXPECT_EQ(bad.factor.count, 0);
    EXPECT_EQ(bad.determinant(), 0);
    double y[2] = {UNTOUCHED, UNTOUCHED};
    EXPECT_FALSE(bad.solve(b, y));
    EXPECT_EQ(y[0], UNTOUCHED);

    // The first pivot is fine and the second is -1, so the refusal comes after the first step.
    Rows negative{{1, 0}, {0, -1}};
    EXPECT_FALSE(CHOLESKY(2, negative.rows()).valid());

    const CHOLESKY empty(0, nullptr);
    EXPECT_TRUE(empty.valid());
    // The determinant of order 0 is the empty product, 1.
    EXPECT_EQ(empty.determinant(), 1);
}

// The factor against the plain row-by-row factorisation, at every
// remainder of the rows taken four at a time and across block edges; a
// matrix that stops being positive definite inside a block is refused.
TEST(Cholesky, FactorMatchesPlainFactorisationAtEveryBlockRemainder)
{
    std::mt19937 random(17);
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 38, 64, 101}) {
        Rows a = randomPositiveDefinite(n, random);
        std::vector<std::vector<double>> plain(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(n), 0));
        // Row by row, with the diagonal element last in its row, so plain[k][k] is ready whenever
        // it is divided by.
        for (int i = 0; i < n; ++i)
            for (int k = 0; k <= i; ++k) {
                double s = a[i][k];
                for (int l = 0; l < k; ++l)
                    s -= plain[i][l] * plain[k][l];
                plain[i][k] = i == k ? std::sqrt(s) : s / plain[k][k];
            }
        const CHOLESKY c(static_cast<unsigned>(n), a.rows());
        ASSERT_TRUE(c.valid()) << n;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k <= i; ++k) {
                // The lower triangle is packed by rows, row i starting at i(i + 1) / 2; element
                // (2, 1) sits at 3 + 1 = 4.
                const double got = c.factor.data[i * (i + 1) / 2 + k];
                // The diagonal is stored as its reciprocal, the rest as is. For {{4, 2}, {2, 3}}
                // the factor holds 0.5, 1 and 1 / sqrt(2).
                const double want = i == k ? 1 / plain[i][i] : plain[i][k];
                EXPECT_NEAR(got, want, 1e-12 * (1 + std::fabs(want))) << n << " " << i << " " << k;
            }
    }
    for (int bad : {5, 6, 7}) {
        Rows a = randomPositiveDefinite(9, random);
        // Elimination subtracts squares from a diagonal element, so a -1 can only fall further and
        // this pivot is sure to be negative.
        a[bad][bad] = -1;
        EXPECT_FALSE(CHOLESKY(9, a.rows()).valid()) << bad;
    }
}

TEST(Ldlt, EdgeCases)
{
    Rows a{{1, 1}, {1, 0}};
    const LDLT l(2, a.rows());
    ASSERT_TRUE(l.valid());
    // The pivots are 1 and 0 - 1 * 1 = -1. Their product is the determinant, and no square root is
    // taken, so a negative pivot is allowed.
    EXPECT_EQ(l.determinant(), -1);
    const double b[2] = {3, 2};  // x + y = 3, x = 2
    double x[2];
    ASSERT_TRUE(l.solve(b, x));
    EXPECT_NEAR(x[0], 2, 1e-15);
    EXPECT_NEAR(x[1], 1, 1e-15);

    // The matrix is regular, but its first pivot is 0 and the factorisation is refused; the
    // determinant of 0 again stands for failure.
    Rows zeroPivot{{0, 1}, {1, 0}};
    const LDLT bad(2, zeroPivot.rows());
    EXPECT_FALSE(bad.valid());
    EXPECT_EQ(bad.determinant(), 0);
    double y[2] = {UNTOUCHED, UNTOUCHED};
    EXPECT_FALSE(bad.solve(b, y));
    EXPECT_EQ(y[0], UNTOUCHED);

    const LDLT empty(0, nullptr);
    EXPECT_EQ(empty.determinant(), 1);
}

// The factor against the plain row-by-row LDL^T, at every remainder of
// the rows taken four at a time, on positive definite and indefinite
// matrices; a zero pivot inside a block is refused.
TEST(Ldlt, FactorMatchesPlainFactorisationAtEveryBlockRemainder)
{
    std::mt19937 random(23);
    for (bool indefinite : {false, true})
        for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 38, 64, 101}) {
            Rows a = randomPositiveDefinite(n, random);
            if (indefinite) {
                // Diagonally dominant with pivots of both signs.
                const Rows b = randomRows(n, n, random);
                // Replaces the whole matrix with a symmetric one: mirrored entries off the
                // diagonal and new values on it.
                for (int i = 0; i < n; ++i) {
                    for (int j = 0; j < i; ++j)
                        a[i][j] = a[j][i] = b[i][j];
                    // A row's other entries add up to at most n - 1 in magnitude, less than n + 1,
                    // so the pivots stay away from zero and keep their signs. Rows 1, 4, 7 and so
                    // on are negative; order 1 has no negative pivot.
                    a[i][i] = (i % 3 == 1 ? -1 : 1) * (n + 1.0);
                }
            }
            std::vector<std::vector<double>> l(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(n), 0));
            std::vector<double> d(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                // The row's multipliers come first because its pivot d[i] is computed from them.
                for (int k = 0; k < i; ++k) {
                    double s = a[i][k];
                    for (int m = 0; m < k; ++m)
                        s -= l[i][m] * d[m] * l[k][m];
                    l[i][k] = s / d[k];
                }
                double s = a[i][i];
                for (int m = 0; m < i; ++m)
                    s -= l[i][m] * l[i][m] * d[m];
                d[i] = s;
            }
            const LDLT f(static_cast<unsigned>(n), a.rows());
            ASSERT_TRUE(f.valid()) << n;
            for (int i = 0; i < n; ++i)
                for (int k = 0; k <= i; ++k) {
                    const double got = f.factor.data[i * (i + 1) / 2 + k];
                    // The same packed layout as in CHOLESKY, with 1 / d[i] on the diagonal in
                    // place of the implied 1 of L.
                    const double want = i == k ? 1 / d[i] : l[i][k];
                    EXPECT_NEAR(got, want, 1e-10 * (1 + std::fabs(want)))
                        << indefinite << " " << n << " " << i << " " << k;
                }
        }
    for (int bad : {5, 6, 7}) {
        Rows a = randomPositiveDefinite(9, random);
        // With the row and column zero, the multipliers of this row are zero as well, so its pivot
        // is exactly 0 and not merely small.
        for (int j = 0; j < 9; ++j)
            a[bad][j] = a[j][bad] = 0;
        EXPECT_FALSE(LDLT(9, a.rows()).valid()) << bad;
    }
}

TEST(SymmetricSolvers, SolveRandomSystemsReadingOnlyTheLowerTriangle)
{
    std::mt19937 random(9);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int n : {1, 3, 20, 45}) {  // 45 > 40: the factor goes to the heap
        Rows a = randomPositiveDefinite(n, random);
        const std::vector<double> expected = randomVector(n, random);
        const std::vector<double> b = a.times(expected);
        // NaN spreads through arithmetic, so a single use of an element above the diagonal would
        // spoil the solution and fail the comparison.
        Rows lower = a;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                lower[i][j] = nan;

        const CHOLESKY c(static_cast<unsigned>(n), lower.rows());
        ASSERT_TRUE(c.valid()) << n;
        std::vector<double> x = b;
        ASSERT_TRUE(c.solve(x.data(), x.data()));  // in place
        expectVectorNear(x, expected, 1e-10);

        // Uses the same rows as the Cholesky above, so that factorisation must have left them
        // unchanged.
        const LDLT l(static_cast<unsigned>(n), lower.rows());
        ASSERT_TRUE(l.valid()) << n;
        ASSERT_TRUE(l.solve(b.data(), x.data()));
        expectVectorNear(x, expected, 1e-10);

        // LU reads both triangles and therefore gets the full matrix.
        const LU_SOLVER lu(static_cast<unsigned>(n), a.rows());
        const double det = lu.determinant();
        // Compared as a ratio, because a determinant of order 45 is far too large for an absolute
        // tolerance.
        EXPECT_NEAR(c.determinant() / det, 1, 1e-9);
        EXPECT_NEAR(l.determinant() / det, 1, 1e-9);
    }

    // An indefinite symmetric matrix: LDL^T succeeds where Cholesky refuses.
    Rows s{{2, 1, 0}, {1, -3, 1}, {0, 1, 1}};
    const std::vector<double> expected{1, -2, 3};
    const std::vector<double> b = s.times(expected);
    EXPECT_FALSE(CHOLESKY(3, s.rows()).valid());
    const LDLT l(3, s.rows());
    std::vector<double> x(3);
    ASSERT_TRUE(l.solve(b.data(), x.data()));
    expectVectorNear(x, expected, 1e-14);
    // The pivots 2, -3.5 and 9/7 multiply to -9, which LU with its row exchanges must confirm.
    EXPECT_NEAR(l.determinant(), LU_SOLVER(3, s.rows()).determinant(), 1e-13);
}

}  // namespace
