#pragma once
// Least-squares fits of sinusoids through samples taken at known angles.

#include "KavemApi.h"

// Finds X and Y with values[i] ~ X cos(angles[i]) + Y sin(angles[i]) over
// the n pairs, from the 2 x 2 normal equations solved with pivoting. False,
// with X and Y untouched, when the elimination meets a pivot of exactly 0
// (n < 1, or only the angle 0). Nearly singular equations (all angles
// equal) may still give a result.
KAVEM_API bool FitCosSin(int n, const double* values, const double* angles, double& x, double& y);
// The same with each equation multiplied by its weight, solved in least
// squares (SolveLeastSquares). False, x and y untouched, for n < 2 or a
// failing solve.
KAVEM_API bool FitCosSinWeighted(int n, const double* values, const double* angles, const double* weights, double& x,
                                 double& y);

// Fits y ~ amplitude sin(x + phase) + offset over the n pairs: least
// squares of y = B cos x + A sin x + C from the 3 x 3 normal equations with
// partial pivoting, then amplitude = sqrt(A^2 + B^2), phase = atan2(B, A).
// False, the outputs untouched, when the system is singular (n = 0 among
// others).
KAVEM_API bool FitSinusoid(double& amplitude, double& phase, double& offset, const double* x, const double* y, int n);
