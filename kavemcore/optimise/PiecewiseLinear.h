#pragma once
// A function that interpolates linearly between sample points: one segment
// per pair of neighbouring points, each with its slope, intercept and the
// x bound that ends it. Segment i serves x < upper[i] (and x >= upper[i-1]);
// the first segment extends below the first point and the last one, its
// bound raised by 1e100, over every larger x.

#include "KavemApi.h"

#include <vector>

class KAVEM_API PiecewiseLinearFunction {
public:
    // Segments between n points (xs ascending; with reversed, descending,
    // the segments still stored from the smallest x up). Two points whose x
    // differ by 1e-6 or less make a constant segment at the y of the point
    // that ends it. Fewer than 2 points give no segments.
    void build(const double* xs, const double* ys, int n, bool reversed);
    // slope * x + intercept of the first segment whose bound exceeds x; 0
    // when none does or there are no segments.
    double value(double x) const;

    int count() const { return static_cast<int>(upper_.size()); }
    double slope(int i) const { return slope_[i]; }
    double intercept(int i) const { return intercept_[i]; }
    double upper(int i) const { return upper_[i]; }

private:
    std::vector<double> slope_;
    std::vector<double> intercept_;
    std::vector<double> upper_;
};

// destination = a - b, component by component (x, y); answers destination.
KAVEM_API double* Point2Difference(double* destination, const double* a, const double* b);
