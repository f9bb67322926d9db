#pragma once
// Line fits to plane points that tolerate outliers: iteratively reweighted
// least squares (several weight functions, on the mean or the median
// residual), a best of two of them, least median of squares over point
// pairs and least absolute distances; the same lines in normal form; the
// line A x + B y = 1 of homogeneous points, the absolute-deviation plane
// z = A x + B y through the origin, a plane fitted to space segments, and
// polynomial least squares.
//
// A fitted line is a point on it and a unit direction u (turned to
// u.y >= 0 where stated). The residual of p is its distance
// |u.x (c.y - p.y) - u.y (c.x - p.x)| to the line through c along u. None
// of these keeps state between calls.

#include "Geometry/base/DevoruHelpers.h"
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
// Reweighted fits on the robust scale s = 1.4825796886582654 x the lower
// median residual: a weighted fit (from weights 1 unless keepWeights),
// then at most maxIterations refits with weights from u = r / s; ends early
// when s is below 1e-8 (weights 1) or the weights change by less than
// 0.01 n in total. They answer the last s, 0 when n < 4 or
// maxIterations <= 0 (the one weighted fit), and -1 when n < 2, an array is
// null or the first fit fails. The final weights stay in weights.
// Tukey's biweight: (1 - v^2)^2 with v = u / 4.685, 0 from v = 1 on.
double TukeyLineScale(int n, const DEVORU2* points, double* weights, DEVORU2& direction, DEVORU2& point,
                      bool keepWeights, int maxIterations);
// The same on a copy of the given weights, which stay as they were.
double FitLineTukeyOnCopy(int n, const DEVORU2* points, const double* weights, DEVORU2& direction, DEVORU2& point,
                          int maxIterations);
// (1 - u)^2 / 4 + 0.01, 0.01 from u = 1 on; and (2 - u)^2 / 4, 0 from
// u = 2 on. With startFromGiven the line in direction and point is the
// start instead of the first fit.
double FitLineRobustA(int n, const DEVORU2* points, double* weights, DEVORU2& direction, DEVORU2& point,
                      bool keepWeights, int maxIterations, bool startFromGiven);
double FitLineRobustB(int n, const DEVORU2* points, double* weights, DEVORU2& direction, DEVORU2& point,
                      bool keepWeights, int maxIterations, bool startFromGiven);
// Both robust fits (30 refits each), then both again from the line of the
// one with the smaller scale; the line of the smaller final scale, B's on
// a tie. False when a fit fails.
bool FitLineBestOfTwo(int n, const DEVORU2* points, DEVORU2& direction, DEVORU2& point);
// The line A x + B y = 1 through the points (x/w, y/w), by FitLineBestOfTwo
// or else by ReweightedLineFit (which writes weights when they are given).
// False, A and B untouched, for n < 3, a null array, a zero w, a failed
// fit or a line through the origin (|offset| <= 1e-6).
bool FitLineHomogeneous(int n, const double* xs, const double* ys, const double* ws, double* weights, double& A,
                        double& B, bool bestOfTwo);

// Lines in normal form a x + b y + c = 0 with a unit normal and c >= 0.
// The fits answer false, the line untouched, when their fit fails.
bool FitNormalLine(int n, const DEVORU2* points, LINE2& line);
// TukeyLineScale from weights 1, 5 refits.
bool FitNormalLineTukey(int n, const DEVORU2* points, LINE2& line);
// TukeyLineScale from the caller's weights, updated in place, 5 refits.
bool FitNormalLineTukeyWeighted(int n, const DEVORU2* points, LINE2& line, double* weights);
// FitLineTukeyOnCopy, 5 refits.
bool FitNormalLineTukeyOnCopy(int n, const DEVORU2* points, const double* weights, LINE2& line);
bool FitNormalLineBestOfTwo(int n, const DEVORU2* points, LINE2& line);
// Kind 0: FitNormalLine, 1: FitNormalLineTukey, 2: FitNormalLineBestOfTwo;
// false for any other kind.
bool FitNormalLineByKind(int n, const DEVORU2* points, LINE2& line, int kind);
// The direction form as a normal-form line with c >= 0.
LINE2 NormalLineOf(const DEVORU2& direction, const DEVORU2& point);

// Moves the line along its normal so that no point lies on its negative
// side and it touches the most negative one; unchanged when none is
// negative, n <= 0 or points is null.
void ShiftNormalLineToSupport(int n, const DEVORU2* points, LINE2& line);
// The largest (a x + b y + c)^2 over the points; 0 for n <= 0 or null.
double MaxNormalLineDistanceSq(int n, const DEVORU2* points, const LINE2& line);
// The lower median of |a x + b y + c| over the points, the first point
// counting as 0; 0 for n <= 0 or null.
double MedianAbsLineResidual(int n, const DEVORU2* points, const LINE2& line);

// The plane through the mean of the segments' midpoints whose unit normal
// is the axis of least second moment of the segments about that point
// (each segment counting once, whatever its length). False for n <= 1 or
// null segments.
bool FitPlaneToSegments(int n, const SEGMENT3* segments, DEVORU& normal, DEVORU& point);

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
