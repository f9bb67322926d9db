/*
 * Computes closed outlines as plain points, with guardedPow as the common power function of the
 * superellipse and the drop. pearOutline calls dropOutline, which turns lengths into curve
 * parameters and calls dropCurve; error codes travel back unchanged. The parameter tests of the
 * drop come before its first write, which lets a null array serve as a pure test.
 */
#include "cutplugins/fancy/DropCurve.h"

#include <cmath>

namespace fancy {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// The angle step of the superellipse samples: 2π to ten digits.
constexpr double kTurn = 6.283185307;

}  // namespace

double guardedPow(double x, double y)
{
    // Testing y first makes zero to the power zero 1. The test on x then keeps the logarithm away
    // from zero.
    if (y == 0) {
        return 1;
    }
    if (x == 0) {
        return 0;
    }
    const double exponent = y * std::log(x);
    if (exponent < std::log(1e-300)) {
        return 0;
    }
    return std::exp(exponent);
}

int superellipseOutline(int n, double start, double a, double b, double s, OutlinePoint* out)
{
    if (s < -1 || s >= 0.995 || !out) {
        return 0;
    }
    const double e = 2 / (1 - s);
    const double step = kTurn / n;
    for (int i = 0; i < n; ++i) {
        const double t = start + i * step;
        // Dividing by r moves the direction t onto the curve. For s = 0.5, e is 4; at 45 degrees r
        // = 0.5^(1/4) = 0.841, so x/a = 0.707 / 0.841 = 0.841, whose fourth power is one half.
        const double r =
            guardedPow(guardedPow(std::fabs(std::cos(t)), e) + guardedPow(std::fabs(std::sin(t)), e), 1 / e);
        out[i] = {a * std::cos(t) / r, b * std::sin(t) / r};
    }
    return 1;
}

int dropCurve(double a, double b, double c, double pointAngle, OutlinePoint* points, int n)
{
    if (!(pointAngle < kHalfPi)) {
        return 2;
    }
    const double s = b / std::sqrt(a * a + 1) + std::sqrt(0.5);
    if (s > 0.99 || s < 0.5) {
        return 3;
    }
    // gamma is chosen so that s^gamma = 0.5, which puts the 45 degree point of the unit curve at
    // (s, s). With b = 0, s is 0.707 and gamma 2, a plain ellipse; s = 0.5 gives gamma 1, a
    // straight line.
    const double gamma = std::log(0.5) / std::log(s);
    const double h = c * std::tan(pointAngle);
    // The divisor h - 2 and the root of h * h - 2 * h below both need h above 2.
    if (!(h > 2)) {
        return 2;
    }
    if (!points) {
        return 0;
    }
    // n has to be a multiple of 4, or the quarters leave points unset.
    const int half = n / 2;
    const int quarter = n / 4;
    const double step = M_PI / half;
    for (int i = 0; i < quarter; ++i) {
        const double t = i * step;
        const double R = guardedPow(guardedPow(std::cos(t), gamma) + guardedPow(std::sin(t), gamma), 1 / gamma);
        points[i] = {std::sin(t) / R, a * std::cos(t) / R};
    }
    // The side is an ellipse arc from (1, 0) to the tip, meeting the axis there at pointAngle. For
    // h = 3: m = 2, o = 1 and the arc ends at acos(1/2) = 60 degrees, where x = 2 * 0.5 - 1 = 0
    // and y = -c.
    const double m = (h - 1) / (h - 2);
    const double o = m - 1;
    const double K = c * (1 - h) / std::sqrt(h * h - 2 * h);
    const double tau = std::acos(o / m) / quarter;
    for (int j = 0; j < quarter; ++j) {
        const double t = j * tau;
        points[quarter + j] = {m * std::cos(t) - o, K * std::sin(t)};
    }
    points[half] = {0, -c};
    for (int k = 1; k < half; ++k) {
        points[half + k] = {-points[half - k].x, points[half - k].y};
    }
    return 0;
}

int dropOutline(OutlinePoint* points, double a, double b, double c, double d)
{
    const double e = 2 * c + 1;
    if (e < 0) {
        return 3;
    }
    const double f = 2 * a - e;
    if (f < 0) {
        return 1;
    }
    // e is the round part and f the pointed one. For f above 1 the arcsine is the tip angle of a
    // circular arc, which b then opens or narrows: a = 1.5, c = 0 gives f = 2 and 53.13 degrees.
    return dropCurve(e, 2 * d, f, std::asin(2 * f / (f * f + 1)) + b, points, 64);
}

int pearOutline(OutlinePoint* points, double L, double pointAngleOffset, double c, double squareness)
{
    const int result = dropOutline(points, L, pointAngleOffset, c, squareness);
    if (result != 0 || !points) {
        return result;
    }
    const double shift = 1 - points[0].y;
    for (int i = 0; i < 64; ++i) {
        points[i].y += shift;
    }
    return 0;
}

}  // namespace fancy
