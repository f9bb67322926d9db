#pragma once
// Scalar root finding and one-dimensional searches over a function object.
//
// The interval ends may be given in either order; tol is an absolute
// tolerance on the abscissa. The searches have no iteration limit: they end
// by their interval tests. A function that returns NaN makes every
// comparison false, and the searches still end.

#include "Geometry/base/Eigen.h"

// A real function of one variable. Callers derive small classes whose
// fields hold the function's parameters.
class REAL_FUNCTION {
public:
    virtual double value(double x) = 0;

protected:
    REAL_FUNCTION() = default;
    REAL_FUNCTION(const REAL_FUNCTION&) = default;
    REAL_FUNCTION& operator=(const REAL_FUNCTION&) = default;
    ~REAL_FUNCTION() = default;
};

// x^5 + a x^4 + b x^3 + c x^2 + d x + e.
class MONIC_QUINTIC : public REAL_FUNCTION {
public:
    double a, b, c, d, e;

    MONIC_QUINTIC(double a_, double b_, double c_, double d_, double e_) : a(a_), b(b_), c(c_), d(d_), e(e_) {}
    double value(double x) override { return x * (x * (x * (x * (x + a) + b) + c) + d) + e; }
};

// (sqrt(5) - 1) / 2 and 1 minus it.
inline constexpr double goldenRatio = 0.6180339887498949;
inline constexpr double goldenComplement = 1 - goldenRatio;
// sqrt(machineEpsilon) 2^-11: the relative tolerance of Brent's search.
inline constexpr double brentSearchEpsilon = 5.1448789686149945e-12;

// Brent's method: a zero of f between a and b, written to root. False, with
// root untouched, when f(a) and f(b) are both non-zero and of one sign, when
// an end is not finite, when tol is NaN or infinite, or when f is NaN at both ends.
// A negative tol counts as 0 (full precision).
bool BrentRoot(double a, double b, REAL_FUNCTION& f, double tol, double& root);

// Golden-section search: the abscissa of a minimum (maximum) of f on [a, b];
// NaN when an end is not finite or tol is NaN or infinite.
double GoldenSectionMinimize(double a, double b, REAL_FUNCTION& f, double tol);
double GoldenSectionMaximize(double a, double b, REAL_FUNCTION& f, double tol);

// Brent's search by parabolic and golden-section steps: the abscissa of a
// minimum (maximum) of f on [a, b]; NaN when an end or tol is not finite.
double BrentMinimize(double a, double b, REAL_FUNCTION& f, double tol);
double BrentMaximize(double a, double b, REAL_FUNCTION& f, double tol);
