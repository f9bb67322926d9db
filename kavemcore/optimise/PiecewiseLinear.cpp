/*
 * Turns sample points into line segments ordered by rising x, then evaluates a position by
 * scanning for the first segment whose bound lies above it.
 */
#include "optimise/PiecewiseLinear.h"

#include <cmath>

void PiecewiseLinearFunction::build(const double* xs, const double* ys, int n, bool reversed)
{
    const int m = n >= 2 ? n - 1 : 0;
    slope_.assign(m, 0.0);
    intercept_.assign(m, 0.0);
    upper_.assign(m, 0.0);
    for (int i = 0; i < m; ++i) {
        // The segment runs from point `from` to point `to`, which ends it.
        const int from = reversed ? m - i : i;
        // Reversed input is walked from its end: with n = 4, segment 0 runs from point 3 to point
        // 2.
        const int to = reversed ? m - i - 1 : i + 1;
        upper_[i] = xs[to];
        const double dx = xs[to] - xs[from];
        if (std::fabs(dx) > 1e-6) {
            slope_[i] = (ys[to] - ys[from]) / dx;
            intercept_[i] = ys[to] - slope_[i] * xs[to];
        } else {
            slope_[i] = 0;
            intercept_[i] = ys[to];
        }
    }
    if (m)
        upper_[m - 1] += 1e100;
}

double PiecewiseLinearFunction::value(double x) const
{
    // The strict test gives an x equal to a bound to the next segment.
    for (size_t i = 0; i < upper_.size(); ++i)
        if (x < upper_[i])
            return slope_[i] * x + intercept_[i];
    return 0;
}

double* Point2Difference(double* destination, const double* a, const double* b)
{
    destination[0] = a[0] - b[0];
    destination[1] = a[1] - b[1];
    return destination;
}
