#pragma once
// The part of an interval on which a condition holds, for a condition that
// holds on one connected piece of it.

// True where the condition holds at x.
using INTERVAL_PREDICATE = bool (*)(double x, void* data);

// Narrows [lower, upper] (either order; the order is kept) to the piece on
// which the predicate holds, each end found by halving to within
// tolerance. The piece is found from the start point (when given and
// inside), else from either end, else from a scan with the given step
// (|upper - lower| / 63 for a step of 0 or less). 1 when done, 0 (the
// bounds unchanged) when no point tried holds or the bounds are not finite.
int SolveInterval(double& lower, double& upper, double tolerance, double step, const double* start,
                  INTERVAL_PREDICATE predicate, void* data);
