// Echelon reduction, row bases, underdetermined systems, L1 and minimax fits.
#include "Geometry/numeric/UnderdeterminedFits.h"

#include "Geometry/numeric/DenseSolvers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace underdetermined_fits_test {

constexpr double UNTOUCHED = -12345.5;

// A row-major block with row pointers into it.
struct Block {
    int rows, columns;
    std::vector<double> data;
    std::vector<double*> pointers;

    Block(int r, int c) : rows(r), columns(c), data(static_cast<size_t>(r) * c, 0.0), pointers(static_cast<size_t>(r))
    {
        for (int i = 0; i < r; ++i)
            pointers[i] = data.data() + static_cast<size_t>(i) * c;
    }
    Block(std::initializer_list<std::initializer_list<double>> values)
        : Block(static_cast<int>(values.size()), static_cast<int>(values.begin()->size()))
    {
        int i = 0;
        for (const auto& row : values)
            std::copy(row.begin(), row.end(), pointers[i++]);
    }
    Block(const Block& other) : Block(other.rows, other.columns) { data = other.data; }

    double* operator[](int i) { return pointers[i]; }
    const double* operator[](int i) const { return pointers[i]; }
    MATRIX_N view() { return MATRIX_N(pointers.data(), static_cast<unsigned>(rows), columns); }
    int size() const { return static_cast<int>(data.size()); }
};

Block randomBlock(int rows, int columns, std::mt19937& random)
{
    std::uniform_real_distribution<double> u(-1, 1);
    Block b(rows, columns);
    for (double& v : b.data)
        v = u(random);
    return b;
}

double dot(const double* a, const double* b, int n)
{
    double s = 0;
    for (int i = 0; i < n; ++i)
        s += a[i] * b[i];
    return s;
}

void expectSolves(const Block& a, const std::vector<double>& b, const double* x, double tolerance)
{
    for (int i = 0; i < a.rows; ++i)
        EXPECT_NEAR(dot(a[i], x, a.columns), b[i], tolerance) << "equation " << i;
}

// Rows 0 .. count-1 orthonormal.
void expectOrthonormal(const MATRIX_N& m, unsigned count, double tolerance)
{
    for (unsigned i = 0; i < count; ++i)
        for (unsigned j = i; j < count; ++j)
            EXPECT_NEAR(dot(m.rows[i], m.rows[j], m.columnCount), i == j ? 1 : 0, tolerance) << i << " " << j;
}

// ---------------------------------------------------------------------------
// Echelon form

TEST(ReduceToEchelon, RefusesBadShapesWithoutTouchingAnything)
{
    struct Case {
        int size, m, n, p, orderCount;
    };
    const Case refused[] = {
        {12, 2, 4, 5, 4},   // p > n
        {12, 3, 4, 2, 4},   // p < m
        {12, 2, 4, 3, 3},   // order array too short
        {7, 2, 4, 3, 4},    // block too small
        {12, 0, 4, 3, 4},   // no equation
        {12, -1, 4, 3, 4},
    };
    Block original{{1, 2, 3, 4}, {2, 1, 0, 1}, {5, 5, 5, 5}};
    for (const Case& c : refused) {
        Block b = original;
        std::vector<int> order(8, -1);
        EXPECT_FALSE(ReduceToEchelon(b.data.data(), c.size, c.m, c.n, c.p, order.data(), c.orderCount))
            << c.m << " " << c.p;
        EXPECT_EQ(b.data, original.data);
        EXPECT_EQ(order[0], -1);
    }

    Block zero(2, 4);
    int order[4];
    EXPECT_FALSE(ReduceToEchelon(zero.data.data(), zero.size(), 2, 4, 3, order, 4));
    // Second row a multiple of the first: the second pivot is zero.
    Block dependent{{1, 2, 3, 4}, {2, 4, 6, 1}};
    EXPECT_FALSE(ReduceToEchelon(dependent.data.data(), dependent.size(), 2, 4, 3, order, 4));
}

TEST(ReduceToEchelon, ExpressesPivotUnknownsThroughTheFreeOnes)
{
    std::mt19937 random(21);
    // m equations in u unknowns with one right-hand side: n = u + 1, p = u.
    for (auto [m, u] : {std::pair{1, 3}, std::pair{2, 3}, std::pair{3, 5}, std::pair{4, 4}}) {
        const Block original = randomBlock(m, u + 1, random);
        Block b = original;
        std::vector<int> order(static_cast<size_t>(u + 1));
        ASSERT_TRUE(ReduceToEchelon(b.data.data(), b.size(), m, u + 1, u, order.data(), u + 1));
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int j = 0; j <= u; ++j)
            ASSERT_EQ(sorted[j], j);
        EXPECT_EQ(order[u], u);  // the right-hand side is never a pivot

        // Any values of the free unknowns give a solution.
        std::uniform_real_distribution<double> value(-2, 2);
        std::vector<double> x(static_cast<size_t>(u));
        for (int t = m; t < u; ++t)
            x[order[t]] = value(random);
        for (int i = 0; i < m; ++i) {
            double xi = b[i][u];
            for (int t = m; t < u; ++t)
                xi -= b[i][order[t]] * x[order[t]];
            x[order[i]] = xi;
        }
        for (int i = 0; i < m; ++i)
            EXPECT_NEAR(dot(original[i], x.data(), u), original[i][u], 1e-12) << m << " " << u;
    }
}

// ---------------------------------------------------------------------------
// Row bases

TEST(RowHouseholderBasis, RankOneRowsAndTheirComplement)
{
    Block a{{1, 0, 0}, {2, 0, 0}, {0, 0, 0}};
    MATRIX_N m = a.view();
    ASSERT_EQ(RowHouseholderBasis(3, m), 1u);
    EXPECT_EQ(std::fabs(a[0][0]), 1);
    EXPECT_EQ(a[0][1], 0);
    EXPECT_EQ(a[0][2], 0);
    expectOrthonormal(m, 3, 1e-15);
}

TEST(RowHouseholderBasis, SpansTheGivenRowsAndTheirComplement)
{
    std::mt19937 random(4);
    const Block input = randomBlock(4, 6, random);
    Block a(6, 6);
    std::copy(input.data.begin(), input.data.end(), a.data.begin());
    for (int k = 4 * 6; k < 36; ++k)
        a.data[k] = 99;  // rows beyond count are not read
    MATRIX_N m = a.view();
    ASSERT_EQ(RowHouseholderBasis(4, m), 4u);
    expectOrthonormal(m, 6, 1e-14);
    for (int i = 0; i < 4; ++i) {
        // Each input row lies in the span of rows 0..3 and is orthogonal to rows 4, 5.
        double projected = 0;
        for (int r = 0; r < 4; ++r)
            projected += std::pow(dot(input[i], a[r], 6), 2);
        EXPECT_NEAR(projected, dot(input[i], input[i], 6), 1e-13);
        EXPECT_NEAR(dot(input[i], a[4], 6), 0, 1e-14);
        EXPECT_NEAR(dot(input[i], a[5], 6), 0, 1e-14);
    }
}

TEST(RowHouseholderBasis, TallMatricesAndEmptyCounts)
{
    std::mt19937 random(8);
    Block tall = randomBlock(5, 3, random);
    MATRIX_N m = tall.view();
    ASSERT_EQ(RowHouseholderBasis(7, m), 3u);  // count above rowCount: all rows
    expectOrthonormal(m, 3, 1e-14);
    for (int i = 3; i < 5; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(tall[i][j], 0);

    Block untouched = randomBlock(2, 2, random);
    const std::vector<double> before = untouched.data;
    MATRIX_N u = untouched.view();
    EXPECT_EQ(RowHouseholderBasis(0, u), 0u);
    EXPECT_EQ(untouched.data, before);
    MATRIX_N none(nullptr, 0, 3);
    EXPECT_EQ(RowHouseholderBasis(3, none), 0u);

    Block zero(2, 2);
    MATRIX_N z = zero.view();
    EXPECT_EQ(RowHouseholderBasis(2, z), 0u);
}

// ---------------------------------------------------------------------------
// Underdetermined systems

TEST(SolveUnderdeterminedGS, EdgeCases)
{
    Block a{{1, 1}};
    const double b[1] = {2};
    double x[2] = {UNTOUCHED, UNTOUCHED};
    ASSERT_TRUE(SolveUnderdeterminedGS(1, 2, a.pointers.data(), b, x));
    EXPECT_NEAR(x[0], 1, 1e-15);
    EXPECT_NEAR(x[1], 1, 1e-15);

    Block zero{{0, 0}};
    const double one[1] = {1};
    double y[2] = {UNTOUCHED, UNTOUCHED};
    EXPECT_FALSE(SolveUnderdeterminedGS(1, 2, zero.pointers.data(), one, y));
    Block tall{{1, 0}, {0, 1}, {1, 1}};
    const double bt[3] = {1, 1, 2};
    EXPECT_FALSE(SolveUnderdeterminedGS(3, 2, tall.pointers.data(), bt, y));
    EXPECT_FALSE(SolveUnderdeterminedGS(0, 2, tall.pointers.data(), bt, y));
    Block clash{{1, 1, 0}, {1, 1, 0}};
    const double bc[2] = {1, 2};
    EXPECT_FALSE(SolveUnderdeterminedGS(2, 3, clash.pointers.data(), bc, y));
    EXPECT_EQ(y[0], UNTOUCHED);

    // A repeated consistent equation is passed over.
    const double same[2] = {1, 1};
    double z[3];
    ASSERT_TRUE(SolveUnderdeterminedGS(2, 3, clash.pointers.data(), same, z));
    EXPECT_NEAR(z[0], 0.5, 1e-15);
    EXPECT_NEAR(z[1], 0.5, 1e-15);
    EXPECT_NEAR(z[2], 0, 1e-15);
}

TEST(SolveUnderdeterminedGS, GivesTheSolutionOfLeastNorm)
{
    std::mt19937 random(12);
    for (auto [m, n] : {std::pair{2, 5}, std::pair{3, 7}, std::pair{4, 4}}) {
        Block a = randomBlock(m, n, random);
        std::vector<double> b(static_cast<size_t>(m));
        std::uniform_real_distribution<double> u(-1, 1);
        for (double& v : b)
            v = u(random);
        std::vector<double> x(static_cast<size_t>(n));
        ASSERT_TRUE(SolveUnderdeterminedGS(m, n, a.pointers.data(), b.data(), x.data()));
        expectSolves(a, b, x.data(), 1e-12);

        // Least norm: x = A^T (A A^T)^-1 b.
        Block gram(m, m);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j)
                gram[i][j] = dot(a[i], a[j], n);
        const LU_SOLVER lu(static_cast<unsigned>(m), gram.pointers.data());
        std::vector<double> w(static_cast<size_t>(m));
        ASSERT_TRUE(lu.solve(b.data(), w.data()));
        for (int j = 0; j < n; ++j) {
            double xj = 0;
            for (int i = 0; i < m; ++i)
                xj += a[i][j] * w[i];
            EXPECT_NEAR(x[j], xj, 1e-11);
        }
    }
}

TEST(SolveUnderdeterminedQR, SolvesConsistentSystems)
{
    std::mt19937 random(13);
    for (auto [m, n] : {std::pair{1, 2}, std::pair{2, 5}, std::pair{5, 5}}) {
        Block a = randomBlock(m, n, random);
        std::vector<double> b(static_cast<size_t>(m), 1.0);
        std::vector<double> x(static_cast<size_t>(n));
        ASSERT_TRUE(SolveUnderdeterminedQR(m, n, a.pointers.data(), b.data(), x.data()));
        expectSolves(a, b, x.data(), 1e-12);
    }
    Block zero(2, 3);
    const double b[2] = {1, 1};
    double x[3] = {UNTOUCHED, UNTOUCHED, UNTOUCHED};
    EXPECT_FALSE(SolveUnderdeterminedQR(2, 3, zero.pointers.data(), b, x));
    Block tall(3, 2);
    EXPECT_FALSE(SolveUnderdeterminedQR(3, 2, tall.pointers.data(), b, x));
    EXPECT_FALSE(SolveUnderdeterminedQR(0, 2, tall.pointers.data(), b, x));
    EXPECT_EQ(x[0], UNTOUCHED);
}

TEST(UnderdeterminedSolutions, GivesDifferentSolutions)
{
    std::mt19937 random(14);
    Block a = randomBlock(2, 4, random);
    const std::vector<double> b{1, -2};
    Block x(5, 4);
    MATRIX_N X = x.view();
    const unsigned count = UnderdeterminedSolutions(a.view(), b.data(), X);
    ASSERT_EQ(count, 3u);  // rows 2, 3, 4 of a 5 x 5 basis
    for (unsigned k = 0; k < count; ++k)
        expectSolves(a, b, x[static_cast<int>(k)], 1e-12);
    for (unsigned k = 0; k < count; ++k)
        for (unsigned l = k + 1; l < count; ++l) {
            double difference = 0;
            for (int j = 0; j < 4; ++j)
                difference += std::fabs(x[static_cast<int>(k)][j] - x[static_cast<int>(l)][j]);
            EXPECT_GT(difference, 1e-6);
        }
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(x[4][j], 0);  // not written

    // A single row of X gets a single solution.
    Block one(1, 4);
    MATRIX_N X1 = one.view();
    ASSERT_EQ(UnderdeterminedSolutions(a.view(), b.data(), X1), 1u);
    expectSolves(a, b, one[0], 1e-12);
}

TEST(UnderdeterminedSolutions, Refusals)
{
    Block a{{1, 2, 3}};
    const double b[1] = {1};
    Block wrongWidth(2, 2);
    MATRIX_N w = wrongWidth.view();
    EXPECT_EQ(UnderdeterminedSolutions(a.view(), b, w), 0u);
    MATRIX_N noRows(nullptr, 0, 3);
    EXPECT_EQ(UnderdeterminedSolutions(a.view(), b, noRows), 0u);
    Block tall(4, 3);
    Block x(2, 3);
    MATRIX_N X = x.view();
    const double bt[4] = {0, 0, 0, 0};
    EXPECT_EQ(UnderdeterminedSolutions(tall.view(), bt, X), 0u);
    Block zero(2, 3);
    EXPECT_EQ(UnderdeterminedSolutions(zero.view(), bt, X), 0u);
    MATRIX_N empty(nullptr, 0, 0);
    Block x0(1, 0);
    MATRIX_N X0 = x0.view();
    EXPECT_EQ(UnderdeterminedSolutions(empty, bt, X0), 0u);
}

// ---------------------------------------------------------------------------
// L1 fits

TEST(L1Fit, ConstantIsTheMedianWhateverTheOutlier)
{
    for (double outlier : {10.0, 1e6, -3.0}) {
        const double data[3][2] = {{1, 1}, {1, 2}, {1, outlier}};
        double c = UNTOUCHED;
        int basis = -1;
        ASSERT_TRUE(L1Fit(&data[0][0], 6, 3, 2, &c, 1, &basis, 1));
        const double expected = outlier > 2 ? 2 : 1;
        EXPECT_EQ(c, expected) << outlier;
        EXPECT_EQ(data[basis][1], expected);
    }
}

double l1Error(const std::vector<double>& data, int rows, int length, const double* coefficients)
{
    double s = 0;
    for (int i = 0; i < rows; ++i) {
        const double* row = &data[static_cast<size_t>(i) * length];
        s += std::fabs(row[length - 1] - dot(row, coefficients, length - 1));
    }
    return s;
}

// The smallest L1 error over all fits exact at `length - 1` rows.
double bestVertexL1Error(const std::vector<double>& data, int rows, int length)
{
    const int n = length - 1;
    std::vector<int> pick(static_cast<size_t>(n));
    std::iota(pick.begin(), pick.end(), 0);
    double best = INFINITY;
    for (;;) {
        std::vector<double> system;
        for (int i : pick)
            system.insert(system.end(), &data[static_cast<size_t>(i) * length],
                          &data[static_cast<size_t>(i) * length] + length);
        std::vector<double> x(static_cast<size_t>(n));
        if (SolveSquareAugmented(system.data(), static_cast<int>(system.size()), n, length, x.data(), n))
            best = std::min(best, l1Error(data, rows, length, x.data()));
        int k = n - 1;
        while (k >= 0 && pick[k] == rows - n + k)
            --k;
        if (k < 0)
            return best;
        ++pick[k];
        for (int j = k + 1; j < n; ++j)
            pick[j] = pick[j - 1] + 1;
    }
}

TEST(L1Fit, LinesAndPlanesAreOptimalAndExactAtTheirBasis)
{
    std::mt19937 random(31);
    std::uniform_real_distribution<double> u(-1, 1);
    std::cauchy_distribution<double> noise(0, 0.2);
    for (int trial = 0; trial < 40; ++trial) {
        const int length = trial % 2 == 0 ? 3 : 4;
        const int rows = 9 + trial % 5;
        std::vector<double> data;
        for (int i = 0; i < rows; ++i) {
            data.push_back(1);
            double y = 0.5;
            for (int j = 1; j < length - 1; ++j) {
                const double t = u(random);
                data.push_back(t);
                y += (j + 1) * t;
            }
            data.push_back(y + noise(random));
        }
        std::vector<double> c(static_cast<size_t>(length - 1));
        std::vector<int> basis(static_cast<size_t>(length - 1));
        ASSERT_TRUE(L1Fit(data.data(), static_cast<int>(data.size()), rows, length, c.data(), length - 1,
                          basis.data(), length - 1));
        for (int row : basis) {
            ASSERT_GE(row, 0);
            ASSERT_LT(row, rows);
            const double* r = &data[static_cast<size_t>(row) * length];
            EXPECT_NEAR(dot(r, c.data(), length - 1), r[length - 1], 1e-9) << trial;
        }
        std::vector<int> distinct = basis;
        std::sort(distinct.begin(), distinct.end());
        EXPECT_EQ(std::adjacent_find(distinct.begin(), distinct.end()), distinct.end());
        EXPECT_NEAR(l1Error(data, rows, length, c.data()), bestVertexL1Error(data, rows, length), 1e-9) << trial;

        // The other entry points agree.
        std::vector<double> c2(static_cast<size_t>(length - 1));
        ASSERT_TRUE(L1FitCoefficients(data.data(), static_cast<int>(data.size()), rows, length, c2.data(),
                                      length - 1));
        EXPECT_EQ(c2, c);
        std::vector<int> basis2(static_cast<size_t>(length - 1));
        ASSERT_TRUE(L1FitBasisRows(data.data(), static_cast<int>(data.size()), rows, length, basis2.data(),
                                   length - 1));
        EXPECT_EQ(basis2, basis);
    }
}

TEST(L1Fit, Refusals)
{
    const double data[3][3] = {{1, 0, 1}, {1, 1, 2}, {1, 2, 2}};
    struct Case {
        int size, rowCount, rowLength, coefficientCount, basisCount;
    };
    const Case refused[] = {
        {9, 2, 3, 2, 2},   // fewer rows than the row length
        {9, 3, 1, 1, 1},   // no unknown
        {8, 3, 3, 2, 2},   // block too small
        {9, 3, 3, 1, 2},   // coefficients too short
        {9, 3, 3, 2, 1},   // basis too short
        {9, 3, 3, -1, 2},
    };
    for (const Case& c : refused) {
        double coefficients[2] = {UNTOUCHED, UNTOUCHED};
        int basis[2] = {-1, -1};
        EXPECT_FALSE(L1Fit(&data[0][0], c.size, c.rowCount, c.rowLength, coefficients, c.coefficientCount, basis,
                           c.basisCount))
            << c.size << " " << c.rowCount << " " << c.coefficientCount << " " << c.basisCount;
        EXPECT_EQ(coefficients[0], UNTOUCHED);
        EXPECT_EQ(basis[0], -1);
    }
    double c = UNTOUCHED;
    EXPECT_FALSE(L1FitCoefficients(&data[0][0], 9, 3, 1, &c, 1));

    // No coefficients wanted: only the basis.
    int basis[2] = {-1, -1};
    ASSERT_TRUE(L1Fit(&data[0][0], 9, 3, 3, nullptr, 0, basis, 2));
    EXPECT_GE(basis[0], 0);

    // A basis function that is zero everywhere leaves nothing to fit.
    const double zeroColumn[3][3] = {{1, 0, 1}, {1, 0, 2}, {1, 0, 2}};
    double two[2] = {UNTOUCHED, UNTOUCHED};
    EXPECT_FALSE(L1Fit(&zeroColumn[0][0], 9, 3, 3, two, 2, basis, 2));
    EXPECT_EQ(two[0], UNTOUCHED);
    const double zero[3][2] = {{0, 1}, {0, 2}, {0, 3}};
    EXPECT_FALSE(L1FitCoefficients(&zero[0][0], 6, 3, 2, two, 1));
}

// ---------------------------------------------------------------------------
// Minimax fits

TEST(MinimaxFit, ConstantConvergesAtOnce)
{
    const double data[3][2] = {{1, 0}, {1, 2}, {1, 1}};
    double c = UNTOUCHED;
    int reference[2] = {-1, -1};
    ASSERT_TRUE(MinimaxFit(&data[0][0], 6, 3, 2, &c, 1, reference, 2));
    EXPECT_NEAR(c, 1, 1e-15);
    // No exchange was made: the first rows are still the reference.
    EXPECT_EQ(reference[0], 0);
    EXPECT_EQ(reference[1], 1);
}

TEST(MinimaxFit, RefusesBeforeAnyWork)
{
    double c[2] = {UNTOUCHED, UNTOUCHED};
    int reference[3] = {-1, -1, -1};
    // No data at all: the counts alone refuse.
    EXPECT_FALSE(MinimaxFit(nullptr, 1000, 10, 3, c, 1, reference, 3));
    EXPECT_FALSE(MinimaxFit(nullptr, 1000, 10, 3, c, 2, reference, 2));
    EXPECT_FALSE(MinimaxFit(nullptr, 1000, 2, 3, c, 2, reference, 3));
    EXPECT_FALSE(MinimaxFit(nullptr, 29, 10, 3, c, 2, reference, 3));
    EXPECT_FALSE(MinimaxFit(nullptr, 1000, 10, 1, c, 2, reference, 3));
    EXPECT_FALSE(MinimaxFitCoefficients(nullptr, 1000, 10, 3, c, 1));
    EXPECT_EQ(c[0], UNTOUCHED);
    EXPECT_EQ(reference[0], -1);

    // A singular reference: the first two rows give the same basis values.
    const double data[3][3] = {{1, 1, 0}, {1, 1, 2}, {1, 2, 1}};
    EXPECT_FALSE(MinimaxFit(&data[0][0], 9, 3, 3, c, 2, reference, 3));
    EXPECT_EQ(c[0], UNTOUCHED);
    EXPECT_EQ(reference[0], -1);
}

// Polynomial of degree d sampled at t_i: rows (1, t, ..., t^d, y).
std::vector<double> polynomialRows(const std::vector<double>& t, const std::vector<double>& y, int degree)
{
    std::vector<double> data;
    for (size_t i = 0; i < t.size(); ++i) {
        double power = 1;
        for (int k = 0; k <= degree; ++k) {
            data.push_back(power);
            power *= t[i];
        }
        data.push_back(y[i]);
    }
    return data;
}

// The minimax error is the largest level over all references of
// degree + 2 points (taken in order of t, with alternating signs).
double bestLevel(const std::vector<double>& t, const std::vector<double>& y, int degree)
{
    const int b = degree + 2;
    const int rows = static_cast<int>(t.size());
    std::vector<int> order(t.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int i, int j) { return t[i] < t[j]; });
    std::vector<int> pick(static_cast<size_t>(b));
    std::iota(pick.begin(), pick.end(), 0);
    double best = 0;
    for (;;) {
        std::vector<double> system;
        for (int u = 0; u < b; ++u) {
            const int i = order[pick[u]];
            double power = 1;
            for (int k = 0; k <= degree; ++k) {
                system.push_back(power);
                power *= t[i];
            }
            system.push_back(u % 2 == 0 ? 1 : -1);
            system.push_back(y[i]);
        }
        std::vector<double> z(static_cast<size_t>(b));
        if (SolveSquareAugmented(system.data(), static_cast<int>(system.size()), b, b + 1, z.data(), b))
            best = std::max(best, std::fabs(z[b - 1]));
        int k = b - 1;
        while (k >= 0 && pick[k] == rows - b + k)
            --k;
        if (k < 0)
            return best;
        ++pick[k];
        for (int j = k + 1; j < b; ++j)
            pick[j] = pick[j - 1] + 1;
    }
}

TEST(MinimaxFit, PolynomialFitsReachTheBestLevel)
{
    std::mt19937 random(41);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int trial = 0; trial < 30; ++trial) {
        const int degree = trial % 3 + 1;
        const int rows = 8 + trial % 7;
        std::vector<double> t(static_cast<size_t>(rows)), y(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            t[i] = u(random);
            y[i] = std::sin(3 * t[i]) + 0.3 * u(random);
        }
        const std::vector<double> data = polynomialRows(t, y, degree);
        const int length = degree + 2;
        std::vector<double> c(static_cast<size_t>(degree + 1));
        std::vector<int> reference(static_cast<size_t>(length));
        ASSERT_TRUE(MinimaxFit(data.data(), static_cast<int>(data.size()), rows, length, c.data(), degree + 1,
                               reference.data(), length))
            << trial;
        double largest = 0;
        for (int i = 0; i < rows; ++i) {
            const double* row = &data[static_cast<size_t>(i) * length];
            largest = std::max(largest, std::fabs(row[length - 1] - dot(row, c.data(), length - 1)));
        }
        EXPECT_NEAR(largest, bestLevel(t, y, degree), 1e-9) << trial;
        // Every reference row deviates by the largest amount.
        for (int i : reference) {
            const double* row = &data[static_cast<size_t>(i) * length];
            EXPECT_NEAR(std::fabs(row[length - 1] - dot(row, c.data(), length - 1)), largest, 1e-9) << trial;
        }

        std::vector<double> c2(static_cast<size_t>(degree + 1));
        ASSERT_TRUE(MinimaxFitCoefficients(data.data(), static_cast<int>(data.size()), rows, length, c2.data(),
                                           degree + 1));
        EXPECT_EQ(c2, c);
    }
}

}  // namespace
