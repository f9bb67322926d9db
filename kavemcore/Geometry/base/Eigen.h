#pragma once
// Eigenvalues of small dense matrices: cyclic Jacobi rotations for
// symmetric matrices, Householder reduction of a general matrix to upper
// Hessenberg form, and the shifted QR iteration on a Hessenberg matrix.
//
// Matrices are n row pointers to n doubles (element (i, j) = rows[i][j]);
// results go to caller-owned arrays of n doubles. The frequent small calls
// allocate nothing.

// The unit of relative precision of the iterative routines: the first
// x = 2^-k (k >= 2) with 1 + x == 1 in double arithmetic, that is 2^-53.
double MachineEpsilon();
inline constexpr double machineEpsilon = 0x1p-53;

// Eigenvalues d and unit eigenvectors (column k of V for d[k]) of the
// symmetric matrix A, of which only the diagonal and the upper triangle are
// read. The strictly upper triangle of A is destroyed; the diagonal and
// the lower triangle stay. The eigenvalues are not sorted. At most 50
// sweeps are made; after them d and V hold the last estimates.
void JacobiEigen(int n, double** A, double* d, double** V);

// An orthogonal similarity transformation of A, in place, to upper
// Hessenberg form. Does nothing for n < 3.
void ReduceToHessenberg(int n, double** A);

// All eigenvalues (re[k] + i im[k]) of the upper Hessenberg matrix A, which
// is overwritten. False when one eigenvalue needs more than 30 iterations;
// then only the eigenvalues found before it are in place.
bool HessenbergEigenvalues(int n, double** A, double* re, double* im);
