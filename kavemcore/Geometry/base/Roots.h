#pragma once
// Real roots of numbers and of monic polynomials.
//
// Roots of index 3, 5 and 7 are found by Newton's method after scaling by
// powers of two, without the power function. The polynomial solvers take
// the lower coefficients in descending powers, write the real roots to a
// caller-supplied array (room for as many as the degree) and return their
// count. A non-finite argument never hangs: the root of +-infinity is
// +-infinity, and a cubic with a non-finite coefficient has a NaN root.

#include "Geometry/base/Search.h"

// The cube root of x > 0 (0 for 0, NaN for a negative x).
double CubeRoot(double x);
// The real root of any sign; 0 for 0.
double SignedCubeRoot(double x);
double SignedFifthRoot(double x);
double SignedSeventhRoot(double x);
double SignedNinthRoot(double x);
// sqrt of the odd root: NaN for a negative x.
double SignedSixthRoot(double x);
double SignedTenthRoot(double x);
double FourthRoot(double x);
double EighthRoot(double x);

// x^2 + a x + b: none, or two (the one of larger magnitude first; -a and 0
// when b is 0).
int SolveQuadratic(double a, double b, double* roots);
// x^3 + p x + q: the root found by Newton's method first, then those of the
// deflated quadratic.
int SolveDepressedCubic(double p, double q, double* roots);
// x^3 + a x^2 + b x + c.
int SolveCubic(double a, double b, double c, double* roots);
// x^4 + p x^2 + q x + r.
int SolveDepressedQuartic(double p, double q, double r, double* roots);
// x^4 + a x^3 + b x^2 + c x + d.
int SolveQuartic(double a, double b, double c, double d, double* roots);
// The quintic of the record: one root by Brent's method first, then those
// of the deflated quartic.
int SolveQuintic(const MONIC_QUINTIC& coefficients, double* roots);

// All n complex roots of x^n + c[0] x^(n-1) + ... + c[n-1], as the
// eigenvalues of the companion matrix. False for n < 1 or when the
// eigenvalue iteration fails.
bool SolvePolynomial(int n, const double* c, double* realParts, double* imaginaryParts);
