// Jacobi eigenvalues, Hessenberg reduction and the shifted QR iteration.
#include "Geometry/base/Eigen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

namespace {

// An n x n matrix with the row pointers the routines take.
class EigenSquare {
public:
    // The zero fill matters: similar() adds into fresh matrices, and a caller may set just the
    // nonzero entries. The elements lie in one block and rows_ holds a pointer to each row start,
    // so for n = 3 row 2 begins at element 6.
    explicit EigenSquare(int n) : n_(n), block_(static_cast<size_t>(n) * n, 0.0), rows_(n)
    {
        for (int i = 0; i < n; ++i)
            rows_[i] = block_.data() + static_cast<size_t>(i) * n;
    }
    // A memberwise copy would leave rows_ pointing into the other matrix's block. Delegating first
    // builds pointers into this object's own block; the assignment then copies equally many
    // elements, so those pointers stay good.
    EigenSquare(const EigenSquare& other) : EigenSquare(other.n_) { block_ = other.block_; }
    // The number of rows sets the order, so no row may hold more values than there are rows. A
    // shorter row leaves zeros at its end.
    EigenSquare(std::initializer_list<std::initializer_list<double>> values)
            : EigenSquare(static_cast<int>(values.size()))
    {
        int i = 0;
        for (const auto& row : values) {
            int j = 0;
            for (double v : row)
                rows_[i][j++] = v;
            ++i;
        }
    }

    // The pointers lead into block_, so a routine that writes through them changes this matrix.
    // Tests that need the input afterwards pass a copy.
    double** rows() { return rows_.data(); }
    double* operator[](int i) { return rows_[i]; }
    const double* operator[](int i) const { return rows_[i]; }
    int order() const { return n_; }

private:
    int n_;
    std::vector<double> block_;
    std::vector<double*> rows_;
};

EigenSquare randomSymmetric(int n, std::mt19937& random)
{
    std::uniform_real_distribution<double> u(-1, 1);
    EigenSquare a(n);
    // Drawing from the diagonal rightwards and mirroring makes the matrix exactly symmetric, not
    // just to rounding. Order 3 takes 6 draws.
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            a[i][j] = a[j][i] = u(random);
    return a;
}

// Random orthogonal matrix Q (Gram-Schmidt of random columns).
EigenSquare randomOrthogonal(int n, std::mt19937& random)
{
    std::normal_distribution<double> g;
    EigenSquare q(n);
    for (int k = 0; k < n; ++k) {
        std::vector<double> v(n);
        for (double& x : v)
            x = g(random);
        // One pass can leave a visible part along earlier columns when the draw lies nearly in
        // their span, since cancellation magnifies rounding. The second pass removes that
        // remainder. Column k is stored only after both passes, so j < k meets finished unit
        // columns only.
        for (int pass = 0; pass < 2; ++pass)
            for (int j = 0; j < k; ++j) {
                double dot = 0;
                for (int i = 0; i < n; ++i)
                    dot += v[i] * q[i][j];
                for (int i = 0; i < n; ++i)
                    v[i] -= dot * q[i][j];
            }
        double len = 0;
        for (double x : v)
            len += x * x;
        len = std::sqrt(len);
        for (int i = 0; i < n; ++i)
            q[i][k] = v[i] / len;
    }
    return q;
}

// Q B Q^T.
EigenSquare similar(const EigenSquare& q, const EigenSquare& b)
{
    const int n = q.order();
    EigenSquare t(n), r(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                t[i][j] += q[i][k] * b[k][j];
    // The second product reads q[j][k] rather than q[k][j], which applies the transpose without
    // forming it.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                r[i][j] += t[i][k] * q[j][k];
    return r;
}

// Orders by real part, then imaginary part, so that results can be compared position by position.
// The comparison is exact: 1 - 2i comes before 1 + 2i only while both real parts are the same
// double.
std::vector<std::complex<double>> sorted(const std::vector<double>& re, const std::vector<double>& im)
{
    std::vector<std::complex<double>> z;
    for (size_t i = 0; i < re.size(); ++i)
        z.emplace_back(re[i], im[i]);
    std::sort(z.begin(), z.end(),
              [](auto a, auto b) { return a.real() != b.real() ? a.real() < b.real() : a.imag() < b.imag(); });
    return z;
}

}  // namespace

TEST(Eigen, MachineEpsilon)
{
    // 2^-53 is half the gap between 1 and the next larger double.
    EXPECT_EQ(MachineEpsilon(), std::ldexp(1.0, -53));
    EXPECT_EQ(machineEpsilon, MachineEpsilon());
    EXPECT_EQ(machineEpsilon, 1.1102230246251565e-16);
}

TEST(JacobiEigen, DiagonalNeedsNoRotation)
{
    // The diagonal is deliberately out of order: the values come back as 3, 1, 2, so they are not
    // sorted. With nothing to rotate there is no rounding, and the checks can be exact.
    EigenSquare a = {{3, 0, 0}, {0, 1, 0}, {0, 0, 2}};
    EigenSquare v(3);
    double d[3];
    JacobiEigen(3, a.rows(), d, v.rows());
    EXPECT_EQ(d[0], 3);
    EXPECT_EQ(d[1], 1);
    EXPECT_EQ(d[2], 2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(v[i][j], i == j ? 1 : 0);
}

TEST(JacobiEigen, TwoByTwo)
{
    EigenSquare a = {{2, 1}, {1, 2}};
    EigenSquare v(2);
    double d[2];
    JacobiEigen(2, a.rows(), d, v.rows());
    // The characteristic equation x^2 - 4x + 3 = 0 has the roots 1 and 3.
    EXPECT_NEAR(d[0], 1, 1e-15);
    EXPECT_NEAR(d[1], 3, 1e-15);
    const double r = std::sqrt(0.5);
    // Columns (1, -1)/sqrt 2 and (1, 1)/sqrt 2, each up to sign.
    EXPECT_NEAR(std::fabs(v[0][0]), r, 1e-15);
    // Only the overall sign of an eigenvector is free, so the relation between its two components
    // is checked with sign.
    EXPECT_NEAR(v[1][0], -v[0][0], 1e-15);
    EXPECT_NEAR(std::fabs(v[0][1]), r, 1e-15);
    EXPECT_NEAR(v[1][1], v[0][1], 1e-15);
    // The diagonal and the lower triangle stay.
    EXPECT_EQ(a[0][0], 2);
    EXPECT_EQ(a[1][1], 2);
    EXPECT_EQ(a[1][0], 1);
}

TEST(JacobiEigen, SmallOrders)
{
    double d[1] = {-7};
    // Order 0 must touch neither the null matrices nor d, whose -7 is there to show a write.
    JacobiEigen(0, nullptr, d, nullptr);
    EXPECT_EQ(d[0], -7);

    EigenSquare a = {{5}};
    EigenSquare v(1);
    JacobiEigen(1, a.rows(), d, v.rows());
    EXPECT_EQ(d[0], 5);
    EXPECT_EQ(v[0][0], 1);
}

TEST(JacobiEigen, RandomSymmetricMatrices)
{
    std::mt19937 random(11);
    // 41 uses heap scratch.
    for (int n : {3, 10, 41}) {
        for (int trial = 0; trial < 5; ++trial) {
            const EigenSquare original = randomSymmetric(n, random);
            // The routine may overwrite the part above the diagonal, so it works on a copy and the
            // original serves for the residual and the final comparison.
            EigenSquare a = original;
            EigenSquare v(n);
            std::vector<double> d(n);
            JacobiEigen(n, a.rows(), d.data(), v.rows());
            // Elements below 1e-12 of the diagonal count as zero from the
            // fourth sweep on, so the residual scales with the eigenvalues.
            double largest = 1;
            for (double x : d)
                largest = std::max(largest, std::fabs(x));
            for (int k = 0; k < n; ++k) {
                for (int i = 0; i < n; ++i) {
                    double av = 0;
                    for (int j = 0; j < n; ++j)
                        av += original[i][j] * v[j][k];
                    // Column k of v belongs to d[k]: row i of A v must equal d[k] times v[i][k].
                    ASSERT_NEAR(av, d[k] * v[i][k], 1e-12 * largest) << "n " << n << " column " << k;
                }
                // The columns must also be orthonormal: the product of column k with itself is 1,
                // with another column 0.
                for (int m = 0; m < n; ++m) {
                    double dot = 0;
                    for (int i = 0; i < n; ++i)
                        dot += v[i][k] * v[i][m];
                    ASSERT_NEAR(dot, k == m ? 1 : 0, 1e-12);
                }
            }
            // j stops at i, so the diagonal and the lower triangle are compared and the elements
            // above are left out.
            for (int i = 0; i < n; ++i)
                for (int j = 0; j <= i; ++j)
                    ASSERT_EQ(a[i][j], original[i][j]);
        }
    }
}

TEST(JacobiEigen, ReadsOnlyTheUpperTriangle)
{
    // Both matrices agree on and above the diagonal; 99, -99 and 77 below it would disturb the
    // result if they were read. The same arithmetic then runs on both, so the results are compared
    // exactly.
    EigenSquare a = {{4, 1, 2}, {99, 3, 0.5}, {-99, 77, 1}};
    EigenSquare b = {{4, 1, 2}, {1, 3, 0.5}, {2, 0.5, 1}};
    EigenSquare va(3), vb(3);
    double da[3], db[3];
    JacobiEigen(3, a.rows(), da, va.rows());
    JacobiEigen(3, b.rows(), db, vb.rows());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(da[i], db[i]);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(va[i][j], vb[i][j]);
    }
}

TEST(ReduceToHessenberg, TwoByTwoUnchanged)
{
    // A matrix of order 2 has no element below its subdiagonal, so there is nothing to eliminate
    // and the values stay exact.
    EigenSquare a = {{1, 2}, {3, 4}};
    ReduceToHessenberg(2, a.rows());
    EXPECT_EQ(a[0][0], 1);
    EXPECT_EQ(a[0][1], 2);
    EXPECT_EQ(a[1][0], 3);
    EXPECT_EQ(a[1][1], 4);
}

TEST(ReduceToHessenberg, KeepsEigenvaluesOfSymmetricMatrices)
{
    std::mt19937 random(5);
    // 90 uses heap scratch.
    for (int n : {3, 7, 90}) {
        const EigenSquare original = randomSymmetric(n, random);
        EigenSquare h = original, j = original, v(n);
        ReduceToHessenberg(n, h.rows());
        // An orthogonal similarity keeps both the trace and the sum of squared elements, so these
        // two sums expose a faulty reduction without any eigenvalues.
        double trace = 0, traceH = 0, norm = 0, normH = 0;
        for (int r = 0; r < n; ++r) {
            trace += original[r][r];
            traceH += h[r][r];
            for (int c = 0; c < n; ++c) {
                norm += original[r][c] * original[r][c];
                normH += h[r][c] * h[r][c];
                // The elements below the subdiagonal must be exact zeros, not merely small ones.
                if (r > c + 1) {
                    ASSERT_EQ(h[r][c], 0) << r << " " << c;
                }
            }
        }
        EXPECT_NEAR(traceH, trace, 1e-11);
        // The looser bound fits the larger sum: at n = 90 it adds 8100 squares averaging about
        // 1/3, roughly 2700.
        EXPECT_NEAR(normH, norm, 1e-9);

        std::vector<double> re(n), im(n), d(n);
        ASSERT_TRUE(HessenbergEigenvalues(n, h.rows(), re.data(), im.data()));
        JacobiEigen(n, j.rows(), d.data(), v.rows());
        // The two methods need not deliver the eigenvalues in the same order. Sorting re alone
        // breaks its pairing with im, which does no harm here because a symmetric matrix has only
        // real eigenvalues.
        std::sort(re.begin(), re.end());
        std::sort(d.begin(), d.end());
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(im[k], 0, 1e-12);
            EXPECT_NEAR(re[k], d[k], 1e-11);
        }
    }
}

TEST(HessenbergEigenvalues, TwoByTwoBlocks)
{
    // The characteristic equation x^2 + 1 = 0 gives +-i, and the member of the pair with the
    // positive imaginary part is expected first.
    EigenSquare rotation = {{0, -1}, {1, 0}};
    double re[2], im[2];
    ASSERT_TRUE(HessenbergEigenvalues(2, rotation.rows(), re, im));
    EXPECT_EQ(re[0], 0);
    EXPECT_EQ(re[1], 0);
    EXPECT_EQ(im[0], 1);
    EXPECT_EQ(im[1], -1);

    // A triangular matrix has its eigenvalues on the diagonal, here 2 and 3, despite the nonzero
    // subdiagonal element.
    EigenSquare real = {{2, 0}, {1, 3}};
    ASSERT_TRUE(HessenbergEigenvalues(2, real.rows(), re, im));
    EXPECT_EQ(re[0], 2);
    EXPECT_EQ(re[1], 3);
    EXPECT_EQ(im[0], 0);
    EXPECT_EQ(im[1], 0);
}

TEST(HessenbergEigenvalues, SmallOrders)
{
    // The 9s mark untouched output: order 0 must leave them, while order 1 must overwrite im as
    // well as re.
    double re[1] = {9}, im[1] = {9};
    EXPECT_TRUE(HessenbergEigenvalues(0, nullptr, re, im));
    EXPECT_EQ(re[0], 9);
    EigenSquare a = {{-4}};
    EXPECT_TRUE(HessenbergEigenvalues(1, a.rows(), re, im));
    EXPECT_EQ(re[0], -4);
    EXPECT_EQ(im[0], 0);
}

TEST(HessenbergEigenvalues, GeneralMatricesWithComplexPairs)
{
    std::mt19937 random(9);
    // Block diagonal with known eigenvalues, hidden by a random orthogonal
    // similarity: 1 +- 2i, -0.5 +- 0.25i, 3, -2, 0.5.
    EigenSquare b(7);
    // A block with a on its diagonal and -b, b off it has the eigenvalues a +- bi; here a = 1 and
    // b = 2.
    b[0][0] = b[1][1] = 1;
    b[0][1] = -2;
    b[1][0] = 2;
    b[2][2] = b[3][3] = -0.5;
    b[2][3] = 0.25;
    b[3][2] = -0.25;
    b[4][4] = 3;
    b[5][5] = -2;
    b[6][6] = 0.5;
    // This element couples 3 and 0.5 from above the diagonal. The matrix stays block triangular,
    // so its eigenvalues do not change, but its eigenvectors are no longer orthogonal.
    b[4][6] = 0.7;  // not normal
    const std::vector<std::complex<double>> expected = {{-2, 0}, {-0.5, -0.25}, {-0.5, 0.25}, {0.5, 0},
                                                        {1, -2}, {1, 2},        {3, 0}};
    for (int trial = 0; trial < 5; ++trial) {
        EigenSquare a = similar(randomOrthogonal(7, random), b);
        // The similarity fills the matrix, so it must be reduced before the QR iteration, which
        // takes Hessenberg form.
        ReduceToHessenberg(7, a.rows());
        std::vector<double> re(7), im(7);
        ASSERT_TRUE(HessenbergEigenvalues(7, a.rows(), re.data(), im.data()));
        const auto found = sorted(re, im);
        for (int k = 0; k < 7; ++k) {
            EXPECT_NEAR(found[k].real(), expected[k].real(), 1e-10);
            EXPECT_NEAR(found[k].imag(), expected[k].imag(), 1e-10);
        }
    }
}

TEST(HessenbergEigenvalues, GivesUpOnNaN)
{
    // Comparisons with NaN are false, so a test for a negligible subdiagonal element cannot
    // succeed on it. The iteration has to end by returning false; re and im are not looked at
    // then.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EigenSquare a = {{1, 2, 3}, {nan, 1, 2}, {0, 1, 1}};
    double re[3], im[3];
    EXPECT_FALSE(HessenbergEigenvalues(3, a.rows(), re, im));
}
