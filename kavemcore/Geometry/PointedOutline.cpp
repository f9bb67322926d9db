/*
 * Computes the outline in units of half its width. PointedOutline checks the shape and fills the
 * right side from top to tip, then mirrors it; the other three entry points turn their own
 * proportions into its head, tail and tip angle. Two of them then move or scale the points, only
 * after a result of 0.
 */
#include "Geometry/PointedOutline.h"

#include <cmath>
#include <numbers>

double PositivePow(double x, double y)
{
    if (y == 0) {
        return 1;
    }
    // Must precede the logarithm; the head's first point comes here with sin(0).
    if (x == 0) {
        return 0;
    }
    const double e = y * std::log(x);
    if (e < std::log(1e-300)) {
        return 0;
    }
    return std::exp(e);
}

int32_t PointedOutline(double head, double squareness, double pointLength, double tipAngle, int32_t n, DEVORU2* out)
{
    if (!(tipAngle < 1.5707963267948966)) {
        return 2;
    }
    // The head's 45 degree point lies at the fraction s of both half-axes. Squareness 0 gives s =
    // 0.707 and p = 2, an ellipse; s = 0.5 gives p = 1, a straight line. The negated test also
    // turns away NaN.
    const double s = squareness / std::sqrt(head * head + 1) + std::sqrt(0.5);
    if (!(s <= 0.99 && s >= 0.5)) {
        return 3;
    }
    if (n <= 0 || n % 4 != 0 || !out) {
        return 3;
    }
    const double p = std::log(0.5) / std::log(s);
    const double f = std::tan(tipAngle) * pointLength;
    if (!(f > 2)) {
        return 2;
    }
    const int half = n / 2, q = n / 4;
    const double step = std::numbers::pi / half;
    for (int i = 0; i < q; ++i) {
        const double t = i * step;
        const double c = PositivePow(PositivePow(std::cos(t), p) + PositivePow(std::sin(t), p), 1 / p);
        out[i] = DEVORU2(std::sin(t) / c, head * std::cos(t) / c);
    }
    // The ellipse is centred at x = 1 - r, so the arc starts at (1, 0) and reaches x = 0 at phi.
    // With f = 3: r = 2, phi = 60 degrees, and b sin(phi) = -L.
    const double r = (f - 1) / (f - 2);
    const double b = (1 - f) * pointLength / std::sqrt(f * f - 2 * f);
    const double phi = std::acos((r - 1) / r);
    for (int j = 0; j < q; ++j) {
        const double psi = j * phi / q;
        out[q + j] = DEVORU2(r * std::cos(psi) - (r - 1), b * std::sin(psi));
    }
    out[half] = DEVORU2(0, -pointLength);
    // Top and tip lie on the axis and are not repeated: for n = 32, out[17] mirrors out[15] and
    // out[31] mirrors out[1].
    for (int k = 1; k < half; ++k) {
        out[half + k] = DEVORU2(-out[half - k].x, out[half - k].y);
    }
    return 0;
}

namespace {

double TipAngle(double length, double offset)
{
    // For length >= 0 the argument stays within 0..1. It peaks at length 1, where the angle is 90
    // degrees and a zero offset is refused with 2.
    return std::asin(2 * length / (length * length + 1)) + offset;
}

}  // namespace

int32_t PointedOutlineFromHalves(double pointHalf, double angleOffset, double headHalf, double squarenessHalf,
                                 DEVORU2* out)
{
    if (headHalf < 0) {
        return 3;
    }
    if (pointHalf < 0) {
        return 1;
    }
    const double l = 2 * pointHalf;
    return PointedOutline(2 * headHalf, 2 * squarenessHalf, l, TipAngle(l, angleOffset), POINTED_OUTLINE_POINTS, out);
}

int32_t PointedOutlineUnitTop(double ratio, double angleOffset, double headHalf, double squarenessHalf, DEVORU2* out)
{
    const double head = 2 * headHalf + 1;
    if (head < 0) {
        return 3;
    }
    const double l = 2 * ratio - head;
    if (l < 0) {
        return 1;
    }
    const int32_t result =
        PointedOutline(head, 2 * squarenessHalf, l, TipAngle(l, angleOffset), POINTED_OUTLINE_POINTS, out);
    if (result == 0) {
        const double shift = 1 - out[0].y;
        for (int i = 0; i < POINTED_OUTLINE_POINTS; ++i) {
            out[i].y += shift;
        }
    }
    return result;
}

int32_t PointedOutlineScaled(double ratio, double headFraction, double headOffset, double squarenessHalf,
                             double angleOffset, double width, int32_t n, DEVORU2* out)
{
    const double h = ratio * headFraction + headOffset;
    if (h < 0) {
        return 3;
    }
    const double k = ratio - h;
    if (k < 0) {
        return 1;
    }
    const double l = 2 * k;
    const int32_t result = PointedOutline(2 * h, 2 * squarenessHalf, l, TipAngle(l, angleOffset), n, out);
    if (result == 0) {
        // Kept aside because the first pass overwrites out[0]. Head and tail add up to 2 x ratio,
        // so ratio 2 and width 10 give y from 10 down to -10.
        const double y0 = out[0].y;
        for (int i = 0; i < n; ++i) {
            out[i] = DEVORU2(out[i].x * width / 2, (out[i].y + ratio - y0) * width / 2);
        }
    }
    return result;
}
