#pragma once
// Dense systems without a unique least-squares answer: reduction of a wide
// system to echelon form, an orthonormal basis of a row space and of its
// complement, particular solutions of underdetermined systems, and linear
// fits under the least-absolute-deviations (L1) and minimax (L-infinity)
// criteria.
//
// Blocks are contiguous row-major arrays with their element count (size);
// for the fits every row is one observation: the values of the
// n = rowLength - 1 basis functions there, then the observed value.
// Counts are checked before anything is read or written; a false (or 0)
// result leaves nothing the caller could take for an answer. Scratch
// memory is taken per call and freed before returning.

#include "Geometry/base/MatrixN.h"

// Elimination with complete pivoting on the contiguous m x n block, the
// pivots taken from the first p columns. On success columnOrder[0 .. m-1]
// are the pivot columns in the order of their rows, columnOrder[m .. n-1]
// the others, and for row i < m and t >= m the element
// (i, columnOrder[t]) is the coefficient of column columnOrder[t] in the
// expression of unknown columnOrder[i]: with the last columns read as
// right-hand sides, unknown columnOrder[i] = element (i, right-hand side)
// - sum over the free columns d of element (i, d) x unknown d.
// False, with nothing changed, unless 1 <= m <= p <= n,
// columnOrderCount >= n and size >= m x n; false when a pivot is zero (the
// block and columnOrder are then partly reduced).
bool ReduceToEchelon(double* data, int size, int m, int n, int p, int* columnOrder, int columnOrderCount);

// Orthonormal basis of the span of the first min(count, rowCount) rows of
// the matrix (rows 0 .. rank-1) followed by orthonormal vectors orthogonal
// to it (rows rank .. min(rowCount, columnCount)-1), written over the whole
// matrix; further rows are zero. Returns the rank; 0 for count = 0 or
// rowCount = 0 with the matrix untouched.
unsigned RowHouseholderBasis(unsigned count, MATRIX_N& matrix);

// The solution of least Euclidean norm of A x = b, A given as m row
// pointers to n doubles, m <= n. False for m <= 0, m > n, or an
// inconsistent system.
bool SolveUnderdeterminedGS(int m, int n, const double* const* rows, const double* b, double* x);

// One solution of A x = b through RowHouseholderBasis. False for m <= 0,
// m > n, a zero matrix, or when the basis vector used has a zero last
// component.
bool SolveUnderdeterminedQR(int m, int n, const double* const* rows, const double* b, double* x);

// Up to X.rowCount different solutions of A x = b (A m x n, X with n
// columns); returns how many rows of X were written. 0 when n <= 0, m > n,
// X.rowCount = 0, X.columnCount != n, or A and b are all zero.
unsigned UnderdeterminedSolutions(const MATRIX_N& A, const double* b, MATRIX_N& X);

// The coefficients of the n basis functions that minimise the sum of
// |observed - fitted| over the rows, and the n row indices at which that
// fit is exact. With coefficientCount = 0 only basis is filled. False when
// rowCount < rowLength, rowLength <= 1, size < rowCount x rowLength,
// 0 < coefficientCount < n, basisCount < n, or the search fails.
bool L1Fit(const double* data, int size, int rowCount, int rowLength, double* coefficients, int coefficientCount,
           int* basis, int basisCount);
// L1Fit with a basis array of its own.
bool L1FitCoefficients(const double* data, int size, int rowCount, int rowLength, double* coefficients,
                       int coefficientCount);
// L1Fit without coefficients.
bool L1FitBasisRows(const double* data, int size, int rowCount, int rowLength, int* basis, int basisCount);

// The coefficients of the n basis functions that minimise the largest
// |observed - fitted| over the rows, by exchanges of a reference set of
// rowLength rows; with referenceCount != 0 also the rowLength row indices
// of the final reference. False when rowLength < 2, rowCount < rowLength,
// size < rowCount x rowLength, 0 < referenceCount < rowLength,
// coefficientCount < n, or the exchange fails (singular reference, no
// admissible exchange, rowCount + rowLength exchanges without converging).
bool MinimaxFit(const double* data, int size, int rowCount, int rowLength, double* coefficients,
                int coefficientCount, int* reference, int referenceCount);
// MinimaxFit without reference indices.
bool MinimaxFitCoefficients(const double* data, int size, int rowCount, int rowLength, double* coefficients,
                            int coefficientCount);
