#pragma once
// Line fits to plane points that tolerate outliers: iteratively reweighted
// least squares (two weight functions), least median of squares over point
// pairs and least absolute distances; the absolute-deviation plane
// z = A x + B y through the origin, and polynomial least squares.
//
// A fitted line is a point on it and a unit direction u turned to u.y >= 0.
// The residual of p is its distance |u.x (c.y - p.y) - u.y (c.x - p.x)| to
// the line through c along u. None of these keeps state between calls.

#include "devoru/Devoru.h"

// Total least squares: the centroid and the direction of largest spread.
// False for n < 2.
bool LineFitLS(int n, const DEVORU2* points, DEVORU2& direction, DEVORU2& point);
// The same with weights; false for n < 2 or a zero weight sum.
bool WeightedLineFitLS(int n, const DEVORU2* points, const double* weights, DEVORU2& direction, DEVORU2& point);

// Least squares reweighted by the residuals' mean m: weight (2 - r/m)^2 / 4,
// 0 from r = 2m on. Three points or fewer are fitted once; a zero residual
// sum ends with every weight 1. At most 20 refits, fewer when the weights
// change by less than 0.01 n in total. False when the first fit fails.
bool ReweightedLineFit(int n, const DEVORU2* points, double* weights, DEVORU2& direction, DEVORU2& point);
bool ReweightedLineFit(int n, const DEVORU2* points, DEVORU2& direction, DEVORU2& point);
// The same loop with Tukey's biweight on the residuals' median.
bool TukeyLineFit(int n, const DEVORU2* points, double* weights, DEVORU2& direction, DEVORU2& point);
// Tukey's biweight from weights 1 on the scale s = 1.4825796886582654 x the
// lower median residual, at most maxIterations refits; ends early when s is
// below 1e-8 (weights 1) or the weights change by less than 0.01 n. Answers
// the last s, 0 when n < 4 or maxIterations <= 0 (one weighted fit), and -1
// when n < 2 or the first fit fails.
double TukeyLineScale(int n, const DEVORU2* points, double* weights, DEVORU2& direction, DEVORU2& point,
                      int maxIterations);

// The line through the pair of points, drawn trials times at random, whose
// median residual is least. The draws start from the same seed on every
// call, so equal input gives an equal line; the generator is the call's
// own. False for n <= 1, trials < 1 or when no drawn pair was usable.
bool LmedsLineFit(int n, const DEVORU2* points, DEVORU2& direction, DEVORU2& point, int trials);
// LmedsLineFit, then weights from the median residual m of its line:
// (2 - r/m)^2 / 4, 0 from r = 2m on; for m = 0, 1 for a zero residual and
// 0 for the others.
bool LmedsLineWeights(int n, const DEVORU2* points, double* weights, DEVORU2& direction, DEVORU2& point, int trials);

// The line through two of the points with the least sum of (weighted)
// distances, reported through the midpoint of those two points. False for
// n <= 1, all points equal, or a search that does not settle.
bool L1LineFit(int n, const DEVORU2* points, DEVORU2& direction, DEVORU2& point);
bool WeightedL1LineFit(int n, const DEVORU2* points, const double* weights, DEVORU2& direction, DEVORU2& point);

// A and B minimising the sum of |z - A x - B y|; the plane passes exactly
// through the points first and second. False for n <= 1, no point off the
// z axis, or a failed weighted median.
bool L1PlaneFitThroughOrigin(int n, const double* x, const double* y, const double* z, double& A, double& B, int& first,
                             int& second);

// The m coefficients of sum c_k x^k fitting the n pairs in the least-squares
// sense; with n < m the coefficients from n on are 0 and n are fitted. False
// for n < 1, m < 1 or when the solver fails (QR by Householder reflections,
// or modified Gram-Schmidt).
bool PolynomialFitQR(int n, const double* x, const double* y, int m, double* coefficients);
bool PolynomialFitGS(int n, const double* x, const double* y, int m, double* coefficients);
