#pragma once
// Dense linear solvers: square systems (LU with a condition estimate,
// Gauss-Jordan on augmented blocks), least squares (normal equations,
// Householder QR with column pivoting, modified Gram-Schmidt, column
// scaling) and symmetric systems (Cholesky, LDL^T).
//
// All arithmetic is in double precision. Singularity is found by exact zero
// tests on pivots (and, for LU, by the condition estimate), never by a
// relative tolerance. Nothing is thrown or printed: failures give false, a
// zero determinant or an invalid factorisation. Counts and sizes are
// checked before anything is read or written.

#include "Geometry/base/MatrixN.h"
#include "Geometry/base/GrowableArray.h"
#include "Geometry/base/SmallArray.h"

#include <memory>

// Gaussian elimination with partial pivoting of an n x n matrix, kept in a
// block of its own.
class LU_SOLVER {
public:
    unsigned order;
    // pivots[k]: the row exchanged with row k at step k (k < n - 1);
    // pivots[n - 1]: 1 after an even number of exchanges, 0 after an odd.
    SMALL_ARRAY<int, 80> pivots;
    // U on and above the diagonal, the negated multipliers below it.
    MATRIX_VIEW factors;
    // Estimate of the condition number (>= 1); 1e32 for a singular matrix.
    double condition;

    // Copies the n x n matrix given as n row pointers and factorises it.
    LU_SOLVER(unsigned n, const double* const* rows);
    ~LU_SOLVER();
    LU_SOLVER(const LU_SOLVER&) = delete;
    LU_SOLVER& operator=(const LU_SOLVER&) = delete;

    // x = A^-1 b; x may be b itself. False for a singular matrix (condition
    // 1e32, or so large that condition + 1 == condition, or not a number).
    bool solve(const double* b, double* x) const;
    // solve followed by iterative refinement against the given rows (the
    // matrix that was factorised). False when solve fails.
    bool solveRefined(const double* const* rows, const double* b, double* x) const;
    // 0 for a singular matrix.
    double determinant() const;

private:
    bool regular() const;
    std::unique_ptr<double[]> block_;
};

// Gauss-Jordan elimination with partial pivoting in place on a contiguous
// row-major rows x columns block: the first `rows` columns are the system,
// the others right-hand sides, which receive the solutions. False when
// rows <= 0, rows >= columns, or a pivot column is zero.
bool GaussSolveAugmented(double* matrix, int rows, int columns);

// The n x (n + 1) augmented block of size elements solved in place; the
// solution goes to x. False unless columns = n + 1, size >= n x columns and
// xCount >= n, or when the system is singular.
bool SolveSquareAugmented(double* matrix, int size, int n, int columns, double* x, int xCount);

// Least squares through the normal equations. A is a contiguous m x columns
// block of size elements whose last column is the right-hand side; the
// n = columns - 1 unknowns go to x. False when m <= 0, m + 1 < columns,
// columns < 1, size < m x columns, xCount < n, or the normal equations are
// singular.
bool SolveNormalEquations(const double* A, int size, int m, int columns, double* x, int xCount);

// Householder QR with column pivoting of an m x n matrix (m >= n), done in
// place on the caller's matrix, which must outlive the solver.
class QR_SOLVER {
public:
    MATRIX_N* matrix;
    // Column j of the factorised matrix is column permutation[j] of the
    // given one.
    SMALL_ARRAY<int, 80> permutation;
    // The n diagonal values of R, then m + n values of scratch for solve.
    // count 0: invalid.
    SMALL_ARRAY<double, 80> work;

    // Invalid when rowCount < columnCount, columnCount <= 0, or a remaining
    // column is zero (the matrix is then partly factorised).
    explicit QR_SOLVER(MATRIX_N& matrix);
    QR_SOLVER(const QR_SOLVER&) = delete;
    QR_SOLVER& operator=(const QR_SOLVER&) = delete;

    bool valid() const { return work.count != 0; }
    // x = the least-squares solution (exact for a square regular system).
    // False when invalid, bCount < m or xCount < n.
    bool solve(const double* b, int bCount, double* x, int xCount);
};

// A QR_SOLVER on the matrix (which is overwritten), solved once.
bool SolveLinearSystem(MATRIX_N& matrix, const double* b, int bCount, double* x, int xCount);

// Least squares by modified Gram-Schmidt on the columns; the matrix is
// overwritten. False when n = 0, m < n, bCount < m, xCount < n, or a column
// becomes zero; x is then untouched.
bool SolveLeastSquares(MATRIX_N& matrix, const double* b, int bCount, double* x, int xCount);
// The same with the caller's workspace, resized to m + n + n (n + 1) / 2
// doubles, so that repeated solves allocate once.
bool SolveLeastSquaresInto(MATRIX_N& matrix, const double* b, int bCount, double* x, int xCount,
                           DOUBLE_BUFFER& workspace);

// The solvers SolveScaled can call.
typedef bool (*MATRIX_SOLVER)(MATRIX_N& matrix, const double* b, int bCount, double* x, int xCount);

// Scales each column and the right-hand side (of m values) by a power of
// two that brings its largest magnitude into [1, 2], solves the scaled copy
// with solver and unscales x. The caller's matrix is not changed.
bool SolveScaled(MATRIX_SOLVER solver, const MATRIX_N& matrix, const double* b, double* x, int xCount);

// L L^T of a symmetric positive definite matrix. Only the lower triangle
// (k <= i) of the given rows is read. The factor holds the lower triangle
// packed by rows, element (i, k) at i(i + 1)/2 + k: the entries of L off
// the diagonal, 1/l_ii on it. A factor of count 0 for n > 0 is invalid.
class CHOLESKY {
public:
    unsigned order;
    SMALL_ARRAY<double, 820> factor;

    CHOLESKY(unsigned n, const double* const* rows);
    CHOLESKY(const CHOLESKY&) = delete;
    CHOLESKY& operator=(const CHOLESKY&) = delete;

    bool valid() const { return order == 0 || factor.count != 0; }
    // x may be b itself. False when invalid.
    bool solve(const double* b, double* x) const;
    // 0 when invalid, 1 for n = 0.
    double determinant() const;
};

// L D L^T of a symmetric matrix, negative pivots accepted. Same storage as
// CHOLESKY with the unit multipliers off the diagonal and 1/d_i on it.
class LDLT {
public:
    unsigned order;
    SMALL_ARRAY<double, 820> factor;

    LDLT(unsigned n, const double* const* rows);
    LDLT(const LDLT&) = delete;
    LDLT& operator=(const LDLT&) = delete;

    bool valid() const { return order == 0 || factor.count != 0; }
    bool solve(const double* b, double* x) const;
    double determinant() const;
};
