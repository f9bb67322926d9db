/*
 * Solves one scalar equation for the multiplier t of the foot point, then measures the distance to
 * that point. The sign of the root function at t = 0 tells outside, surface and inside apart, and
 * the outside and inside cases each build their own bracket for BrentRoot. A point with a zero
 * coordinate on the smallest semi-axis has no such bracket and is solved directly or by the plane
 * ellipse routine.
 */
#include "Geometry/numeric/space/EllipsoidDistance.h"

#include "Geometry/base/Circles.h"
#include "Geometry/base/Search.h"

#include <cmath>

namespace {

// sum over the axes with k_i > 0 of k_i / (1 + t w_i)^2, minus 1: zero at the
// multiplier t of the foot point x_i = p_i / (1 + t w_i).
class EllipsoidRootFunction : public REAL_FUNCTION {
public:
    double w[3];
    double k[3];

    double value(double t) override
    {
        double sum = -1;
        // The k_i > 0 test also avoids 0 / 0: with p_k = 0 the inside bound t = -s^2 makes 1 + t
        // w_k vanish.
        for (int i = 0; i < 3; ++i)
            if (k[i] > 0) {
                const double q = 1 + t * w[i];
                sum += k[i] / (q * q);
            }
        return sum;
    }
};

double EllipsoidCoordinate(const DEVORU& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

void SetEllipsoidCoordinate(DEVORU& v, int axis, double value)
{
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

} // namespace

bool ClosestPointOnEllipsoid(double a, double b, double c, const DEVORU& point, double& distance, DEVORU& closest)
{
    if (!(a > 0 && b > 0 && c > 0) || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
        return false;
    const double axes[3] = {a, b, c};
    EllipsoidRootFunction f;
    for (int i = 0; i < 3; ++i) {
        f.w[i] = 1 / (axes[i] * axes[i]);
        const double p = EllipsoidCoordinate(point, i);
        f.k[i] = p * p * f.w[i];
    }
    const double f0 = f.value(0);
    auto foot = [&](double t, int axis) { return EllipsoidCoordinate(point, axis) / (1 + t * f.w[axis]); };

    if (f0 > 0) {
        const double minW = std::fmin(f.w[0], std::fmin(f.w[1], f.w[2]));
        // The smallest factor 1 + t0 w_i is sqrt(sum k), so f(t0) <= 0 while f(0) > 0. Semi-axes
        // 2, 1, 1 and point (4, 0, 0) give k = (4, 0, 0), t0 = (2 - 1) / 0.25 = 4 and the foot
        // point 4 / (1 + 1) = 2.
        const double t0 = (std::sqrt(f.k[0] + f.k[1] + f.k[2]) - 1) / minW;
        double t = 0;
        if (!BrentRoot(0, t0, f, 0, t))
            return false;
        const DEVORU x(foot(t, 0), foot(t, 1), foot(t, 2));
        closest = x;
        distance = abs(point - x);
        return true;
    }
    if (f0 == 0) {
        closest = point;
        distance = 0;
        return true;
    }
    // Reached with f0 not below 0 only when it is NaN, as after an overflow.
    if (!(f0 < 0))
        return false;

    // Inside: k is the axis of the smallest semi-axis s, i and j the others.
    const int k = (a <= b && a <= c) ? 0 : (b <= a && b <= c) ? 1 : 2;
    const int i = k == 0 ? 1 : 0;
    const int j = k == 2 ? 1 : 2;
    const double s = axes[k];
    const double pk = EllipsoidCoordinate(point, k);
    // Makes 1 + t0 w_k equal |pk| / s, so the k term alone is 1 and f(t0) >= 0 against f(0) < 0.
    const double t0 = s * (std::fabs(pk) - s);
    DEVORU x(0, 0, 0);
    auto surfaceHeight = [&](double xi, double xj) {
        return s * std::sqrt(std::fmax(0.0, 1 - xi * xi * f.w[i] - xj * xj * f.w[j]));
    };
    if (pk != 0) {
        double t = 0;
        if (!BrentRoot(t0, 0, f, 0, t))
            return false;
        const double xi = foot(t, i), xj = foot(t, j);
        SetEllipsoidCoordinate(x, i, xi);
        SetEllipsoidCoordinate(x, j, xj);
        const double qk = 1 + t * f.w[k];
        // Close to the plane pk = 0 the divisor qk is tiny and pk / qk loses its digits; the
        // height then comes from the surface equation, with the sign of pk.
        if (1 + t * f.w[i] > 1000 * qk || 1 + t * f.w[j] > 1000 * qk)
            SetEllipsoidCoordinate(x, k, std::copysign(surfaceHeight(xi, xj), pk));
        else
            SetEllipsoidCoordinate(x, k, pk / qk);
    } else {
        // With a tie, 1 + t0 w is 0 for another axis too, and foot would divide by it.
        const bool tie = k == 0 ? (a == b || a == c) : k == 1 ? b == c : false;
        if (f.value(t0) > 0 || tie) {
            // The nearest point lies in the symmetry plane through the other
            // two axes: take the plane routine's signed distance and its
            // boundary point.
            double planeDistance = 0;
            DEVORU2 nearest(0, 0);
            if (!NearestPointOnEllipse(axes[i], axes[j],
                                       DEVORU2(EllipsoidCoordinate(point, i), EllipsoidCoordinate(point, j)),
                                       planeDistance, nearest))
                return false;
            SetEllipsoidCoordinate(x, i, nearest.x);
            SetEllipsoidCoordinate(x, j, nearest.y);
            SetEllipsoidCoordinate(x, k, 0);
            closest = x;
            distance = planeDistance;
            return true;
        }
        // Here f(t0) <= 0, so the height is real; of the two mirrored nearest points the positive
        // one is returned. Semi-axes 1, 2, 2 and point (0, 0.75, 0) give t0 = -1, xi = 0.75 / 0.75
        // = 1 and height sqrt(0.75).
        const double xi = foot(t0, i), xj = foot(t0, j);
        SetEllipsoidCoordinate(x, i, xi);
        SetEllipsoidCoordinate(x, j, xj);
        SetEllipsoidCoordinate(x, k, surfaceHeight(xi, xj));
    }

    // One Newton step along the gradient back onto the surface.
    double r = -1;
    double g[3], xm[3] = {x.x, x.y, x.z};
    double A = 0, B = 0;
    for (int m = 0; m < 3; ++m) {
        r += f.w[m] * xm[m] * xm[m];
        g[m] = f.w[m] * xm[m];
        A += f.w[m] * g[m] * g[m];
        B += g[m] * xm[m] * f.w[m];
    }
    if (std::fabs(r) > 1e-15 && A > 0) {
        // x + sigma g meets the surface where A sigma^2 + 2 B sigma + r = 0. B is a sum of
        // squares, so the root with +sqrt is the one nearer 0, the shorter move.
        const double disc = B * B - A * r;
        const double sigma = disc > 0 ? (std::sqrt(disc) - B) / A : -B / A;
        for (int m = 0; m < 3; ++m)
            xm[m] += sigma * g[m];
        x = DEVORU(xm[0], xm[1], xm[2]);
    }
    closest = x;
    distance = -abs(point - x);
    return true;
}
