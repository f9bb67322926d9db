/*
 * Finds zeros and extrema of a one-variable function inside an interval, calling it only through
 * REAL_FUNCTION::value. BrentRoot keeps a sign change bracketed and mixes interpolation with
 * bisection. The minimisers and maximisers share two templates, goldenSection and brentSearch, and
 * differ only in the comparison they pass in. An extremum search narrows to one local extremum,
 * which is the overall one when the function has a single valley or peak there.
 */
#include "Geometry/base/Search.h"

#include <cmath>
#include <utility>

namespace {

// NaN gives 0, so a NaN value never counts as having the same sign as another.
inline int sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Golden-section search for the point where keepLeft(f1, f2) holds.
template <class KeepLeft>
double goldenSection(double a, double b, REAL_FUNCTION& f, double tol, KeepLeft keepLeft)
{
    if (!std::isfinite(a) || !std::isfinite(b) || std::isnan(tol) || tol == HUGE_VAL)
        return std::nan("");
    if (a > b)
        std::swap(a, b);
    // Below this floor rounding could stop the interval from shrinking and the loop would not end;
    // a negative tol is raised to it as well.
    const double least = 4 * machineEpsilon * (std::fabs(a) + std::fabs(b));
    if (tol < least)
        tol = least;
    // The golden ratio lets one inner point be reused, so each step costs one evaluation. On [0,
    // 1] the points are 0.382 and 0.618; keeping the left part makes 0.618 the end, 0.382 the new
    // x2 and 0.236 the new x1.
    double x1 = goldenRatio * a + goldenComplement * b;
    double x2 = goldenComplement * a + goldenRatio * b;
    double f1 = f.value(x1), f2 = f.value(x2);
    while (b - a > tol) {
        if (keepLeft(f1, f2)) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = goldenRatio * x1 + goldenComplement * a;
            f1 = f.value(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = goldenRatio * x2 + goldenComplement * b;
            f2 = f.value(x2);
        }
    }
    return keepLeft(f1, f2) ? x1 : x2;
}

// Brent's search; atLeastAsGood(u, x) tells whether the value u is to be
// taken over x (ties included).
template <class AtLeastAsGood>
double brentSearch(double a, double b, REAL_FUNCTION& f, double tol, AtLeastAsGood atLeastAsGood)
{
    const double c = goldenComplement;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(tol))
        return std::nan("");
    if (a > b)
        std::swap(a, b);
    const double tol3 = tol * 0.3333333333333333;
    // x is the best point so far, w the second best and v the previous w. d is the latest step and
    // e the one before it; e = 0 makes the first step a golden-section one.
    double x = a + c * (b - a);
    double w = x, v = x;
    double fx = f.value(x);
    double fw = fx, fv = fx;
    double d = 0, e = 0;
    for (;;) {
        const double xm = 0.5 * (a + b);
        const double tol1 = brentSearchEpsilon * std::fabs(x) + tol3;
        const double t2 = 2 * tol1;
        // The left side is the distance from x to the farther end of the interval.
        if (std::fabs(x - xm) + 0.5 * (b - a) <= t2)
            return x;
        bool parabolic = false;
        if (std::fabs(e) > tol1) {
            // The parabola through x, w and v has its extremum at x + p / q; the sign is moved
            // into p so that q is not negative.
            double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2 * (q - r);
            if (q > 0)
                p = -p;
            q = std::fabs(q);
            r = e;
            e = d;
            // The step must be under half the one before last, which forces convergence, and must
            // land inside (a, b). With q = 0 the first test fails, so p / q is never a division by
            // zero.
            if (std::fabs(p) < std::fabs(0.5 * q * r) && p > q * (a - x) && p < q * (b - x)) {
                parabolic = true;
                d = p / q;
                const double u = x + d;
                // Too close to an end, the step becomes tol1 towards the middle.
                if (u - a < t2 || b - u < t2)
                    d = x <= xm ? tol1 : -tol1;
            }
        }
        if (!parabolic) {
            // The golden-section step goes into the larger of the two parts beside x.
            e = x >= xm ? a - x : b - x;
            d = c * e;
        }
        // Points nearer to x than tol1 would differ from it mostly by rounding, so the step is at
        // least that long.
        const double u = std::fabs(d) >= tol1 ? x + d : (d >= 0 ? x + tol1 : x - tol1);
        const double fu = f.value(u);
        if (atLeastAsGood(fu, fx)) {
            if (u < x)
                b = x;
            else
                a = x;
            // The shift runs from oldest to newest; another order would overwrite values still
            // needed.
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        } else {
            if (u < x)
                a = u;
            else
                b = u;
            // The equality tests let w and v take distinct points early on, when they still
            // coincide with x or each other.
            if (atLeastAsGood(fu, fw) || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (atLeastAsGood(fu, fv) || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
}

}  // namespace

bool BrentRoot(double a, double b, REAL_FUNCTION& f, double tol, double& root)
{
    // An infinite end would never let the bracket shrink.
    if (!std::isfinite(a) || !std::isfinite(b) || std::isnan(tol) || tol == HUGE_VAL)
        return false;
    double fa = f.value(a), fb = f.value(b);
    // A function NaN at both ends gives no value to go by.
    if ((std::isnan(fa) && std::isnan(fb)) || sign(fa) * sign(fb) > 0)
        return false;
    const double tolerance = tol >= 0 ? tol : 0;
    const double EPS = machineEpsilon;
    for (;;) {
        // c is the end opposite b across the sign change. Each pass of the outer loop resets it to
        // a, the previous b, once the new b has taken the sign of the old c.
        double c = a, fc = fa;
        double d = b - a, e = d;
        for (;;) {
            // Keeps b as the end with the smaller |f|, since b is what is returned. This also
            // brings a zero at the first end into b.
            if (std::fabs(fc) < std::fabs(fb)) {
                a = b;
                b = c;
                c = a;
                fa = fb;
                fb = fc;
                fc = fa;
            }
            const double tol1 = 2 * EPS * std::fabs(b) + 0.5 * tolerance;
            const double xm = 0.5 * (c - b);
            if (fb == 0 || std::fabs(xm) <= tol1) {
                root = b;
                return true;
            }
            bool interpolated = false;
            if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
                // For x^2 - 2 on [1, 2] the swap gives b = 1, a = c = 2; then s = -0.5, p = 0.5, q
                // = 1.5, and the secant step leads to 1.333.
                const double s = fb / fa;
                double p, q;
                if (a == c) {
                    p = 2 * xm * s;
                    q = 1 - s;
                } else {
                    // Three distinct points allow inverse quadratic interpolation.
                    q = fa / fc;
                    const double r = fb / fc;
                    p = s * (2 * xm * q * (q - r) - (b - a) * (r - 1));
                    q = (q - 1) * (r - 1) * (s - 1);
                }
                if (p > 0)
                    q = -q;
                p = std::fabs(p);
                // Accepted only within three quarters of the way to c and under half the step
                // before last; otherwise the bracket is halved.
                if (2 * p < 3 * xm * q - std::fabs(tol1 * q) && p < std::fabs(0.5 * e * q)) {
                    e = d;
                    d = p / q;
                    interpolated = true;
                }
            }
            if (!interpolated) {
                d = xm;
                e = d;
            }
            a = b;
            fa = fb;
            // Moving by at least tol1 towards c keeps tiny steps from stalling the search.
            if (std::fabs(d) > tol1)
                b += d;
            else
                b += xm > 0 ? tol1 : -tol1;
            fb = f.value(b);
            if (sign(fb) * sign(fc) > 0)
                break;  // a new bracket [a, b]
        }
    }
}

double GoldenSectionMinimize(double a, double b, REAL_FUNCTION& f, double tol)
{
    // On equal values the strict comparison keeps the right part, so a constant function leads to
    // the right end.
    return goldenSection(a, b, f, tol, [](double f1, double f2) { return f1 < f2; });
}

double GoldenSectionMaximize(double a, double b, REAL_FUNCTION& f, double tol)
{
    return goldenSection(a, b, f, tol, [](double f1, double f2) { return f1 > f2; });
}

double BrentMinimize(double a, double b, REAL_FUNCTION& f, double tol)
{
    return brentSearch(a, b, f, tol, [](double fu, double fx) { return fu <= fx; });
}

double BrentMaximize(double a, double b, REAL_FUNCTION& f, double tol)
{
    return brentSearch(a, b, f, tol, [](double fu, double fx) { return fu >= fx; });
}
