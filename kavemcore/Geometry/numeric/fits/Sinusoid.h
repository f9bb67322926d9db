#pragma once
// Least-squares fit of a sinusoid through samples taken at known angles.

#include "KavemApi.h"

// Finds X and Y with values[i] ~ X cos(angles[i]) + Y sin(angles[i]) over
// the n pairs, from the 2 x 2 normal equations solved with pivoting. False,
// with X and Y untouched, when the elimination meets a pivot of exactly 0
// (n < 1, or only the angle 0). Nearly singular equations (all angles
// equal) may still give a result.
KAVEM_API bool FitSinusoid(int n, const double* values, const double* angles, double& x, double& y);
