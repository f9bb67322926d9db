#pragma once
// One-dimensional searches for the boundary of the set where a yes/no
// predicate holds.

#include "KavemApi.h"

// The predicate at x with its context.
typedef bool (*BOUNDARY_PREDICATE)(double x, void* context);

// Bisects between t (the predicate holds) and f (it does not) while
// |f - t| >= tolerance; the last point known to hold.
KAVEM_API double RefineBoundary(double t, double f, double tolerance, BOUNDARY_PREDICATE predicate, void* context);

// Tries the midpoint of [a, b]; while |b - a| >= step it searches the left
// half, then the right one, depth first. 1 with out set to the first point
// that holds, else 0 (out untouched).
KAVEM_API int SearchTruePoint(double* out, double a, double b, double step, BOUNDARY_PREDICATE predicate,
                              void* context);

// Moves x1 and x2 onto the boundary of the feasible range that lies between
// or at them: both ends holding are kept; one holding moves the other onto
// the boundary; neither holding searches a true point (the hint first, when
// given and holding) and moves both from it. 0 when the tolerance (or, with
// neither end holding, the step) is not above 0, or no true point is found.
KAVEM_API int BisectBoundary(double* x1, double* x2, double tolerance, double step, const double* hint,
                             BOUNDARY_PREDICATE predicate, void* context);
