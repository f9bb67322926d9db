#pragma once
// A cubic spline through n knots (t increasing): one cubic per interval in
// the absolute abscissa, its knot slopes D from the tridiagonal system
//   2 D0 + D1 = 3 s0,
//   D(i-1) + 4 Di + D(i+1) = 3 s(i-1) + 3 si,
//   D(n-2) + 2 D(n-1) = 3 s(n-2),
// with si the chord slopes; the rows are 1, 4, 1 whatever the spacing.

#include "KavemApi.h"

#include <array>
#include <vector>

// The cubic through (t0, y0) and (t1, y1) with slopes d0 and d1 as
// {c3, c2, c1, c0} of ((c3 t + c2) t + c1) t + c0.
KAVEM_API std::array<double, 4> HermiteCubic(double t0, double t1, double y0, double y1, double d0, double d1);

// Solves the tridiagonal system (sub-diagonal a, diagonal b, super-diagonal
// c, right side r, all of n entries) by elimination without pivoting into
// out.
KAVEM_API void SolveTridiagonal(int n, const double* a, const double* c, const double* b, const double* r,
                                double* out);

class KAVEM_API NaturalCubicSpline {
public:
    // Copies the knots. Fewer than two give a spline without intervals.
    NaturalCubicSpline(int n, const double* t, const double* v);

    // The cubic of the interval [t(k), t(k+1)) holding t, the last interval
    // with its end; 0 outside the knots.
    double value(double t) const;
    // The first knot's value for fewer than two knots; otherwise the cubic
    // of the interval of t, the end cubics extended beyond the knots.
    double valueClamped(double t) const;
    // i - 1 for the first knot i with t below it; past every knot n - 2 at
    // the last knot exactly, else n - 1.
    int intervalOf(double t) const;

    int count() const { return static_cast<int>(t_.size()); }
    // {c3, c2, c1, c0} of interval k.
    const std::array<double, 4>& coefficients(int k) const { return coefficients_[k]; }

private:
    double cubic(int k, double t) const;

    std::vector<double> t_;
    std::vector<double> v_;
    std::vector<std::array<double, 4>> coefficients_;
};
