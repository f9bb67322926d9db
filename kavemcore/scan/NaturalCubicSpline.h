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

// A cubic c0 + c1 x + c2 x^2 + c3 x^3.
struct KAVEM_API CUBIC {
    CUBIC() = default;
    // From a block {c3, c2, c1, c0}.
    explicit CUBIC(const std::array<double, 4>& block) : c{block[3], block[2], block[1], block[0]} {}

    double value(double x) const { return c[0] + x * (c[1] + x * (c[2] + x * c[3])); }
    // Order 0 the value, 1 to 3 the derivatives, higher orders 0.
    double derivative(int order, double x) const;

    double c[4] = {0, 0, 0, 0};  // c0, c1, c2, c3
};

// Gauss-Jordan elimination of the n x n system (row-major matrix, right
// side r), each row's pivot its element of largest magnitude, scaled to 1.
// False, out untouched, when a pivot is 0.
KAVEM_API bool SolveSmallSystem(int n, const double* matrix, const double* r, double* out);
// The cubic through the four points (x[i], y[i]); false when two abscissas
// coincide.
KAVEM_API bool CubicThroughFourPoints(const double* x, const double* y, CUBIC& out);
// The cubic through the three points whose slope at x[0] is that of given.
KAVEM_API bool CubicThroughThreePointsAndSlope(const CUBIC& given, const double* x, const double* y, CUBIC& out);

// The largest value of the cubic block {c3, c2, c1, c0} on [x0, x1] with
// end values v0, v1: code 4 at an inner stationary point, 1 at x0, 2 at x1.
// compareEnds: a stationary point counts only when its value reaches both
// end values (the second qualifying root wins); otherwise the first
// qualifying root is taken as it is.
KAVEM_API int CubicIntervalMaximum(const std::array<double, 4>& block, double x0, double x1, double v0, double v1,
                                   bool compareEnds, double* value, double* at);

class KAVEM_API NaturalCubicSpline {
public:
    // Copies the knots. Fewer than two, or abscissas that do not increase
    // strictly, give a spline without intervals, which evaluates to 0
    // (the first knot's value for one knot).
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
    // Intervals with coefficients: count() - 1, or 0 when refused.
    int intervals() const { return static_cast<int>(coefficients_.size()); }
    // {c3, c2, c1, c0} of interval k.
    const std::array<double, 4>& coefficients(int k) const { return coefficients_[k]; }

    // The per-interval maxima (CubicIntervalMaximum comparing the ends),
    // filled on first demand and kept: values, positions and codes of
    // intervals() entries (null for none).
    void maxima(const double** values, const int** kinds) const;
    void maximaWithPositions(const double** values, const double** positions, const int** kinds) const;
    // The code of the interval of t with its largest value; 0 outside.
    int maximumAt(double t, double* value) const;
    // Interval k searched alone, its first qualifying stationary point
    // taken without comparing the ends; 0 for k outside the intervals.
    int intervalMaximum(int k, double* value, double* at = nullptr) const;

private:
    double cubic(int k, double t) const;
    void fillMaxima() const;

    std::vector<double> t_;
    std::vector<double> v_;
    std::vector<std::array<double, 4>> coefficients_;
    mutable bool maximaFilled_ = false;
    mutable std::vector<double> maxValue_, maxAt_;
    mutable std::vector<int> maxKind_;
};
