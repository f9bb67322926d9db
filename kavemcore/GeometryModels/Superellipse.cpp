#include "GeometryModels/Superellipse.h"

#include <cmath>
#include <numbers>

namespace {

bool ShapeInRange(double e)
{
    return e >= -1 && e < 0.995;
}

// rho(th) for the exponent n.
double Rho(double theta, double n)
{
    const double sum = PowerOrZero(std::fabs(std::sin(theta)), n) + PowerOrZero(std::fabs(std::cos(theta)), n);
    return PowerOrZero(sum, 1 / n);
}

}  // namespace

double PowerOrZero(double a, double b)
{
    if (b == 0) {
        return 1;
    }
    if (a == 0) {
        return 0;
    }
    const double exponent = b * std::log(a);
    return exponent < -300 ? 0 : std::exp(exponent);
}

int SuperellipsePoint(double* x, double* y, double theta, double a, double b, double e)
{
    if (!ShapeInRange(e)) {
        return 0;
    }
    const double rho = Rho(theta, 2 / (1 - e));
    *x = a * std::cos(theta) / rho;
    *y = b * std::sin(theta) / rho;
    return 1;
}

int SuperellipseRing(DEVORU* out, int count, double rotation, double z, double a, double b, double e)
{
    if (!ShapeInRange(e)) {
        return 0;
    }
    if (!out || count <= 0) {
        return 1;
    }
    const double c = std::cos(rotation);
    const double s = std::sin(rotation);
    for (int i = 0; i < count; ++i) {
        double x = 0;
        double y = 0;
        SuperellipsePoint(&x, &y, 2 * std::numbers::pi * i / count, a, b, e);
        out[i] = DEVORU(c * x - s * y, s * x + c * y, z);
    }
    return 1;
}

int SuperellipseCornerArc(DEVORU2* out, int count, double span, double halfX, double halfY, double dx, double dy,
                          double e)
{
    if (!ShapeInRange(e) || count < 2) {
        return 0;
    }
    if (!out) {
        return 1;
    }
    const double n = 2 / (1 - e);
    for (int i = 0; i < count; ++i) {
        const double phi = span * i / (count - 1);
        const double rho = Rho(phi, n);
        const double s = std::sin(phi) / rho;
        const double c = std::cos(phi) / rho;
        out[i] = DEVORU2((halfX - dx) * (1 - s) + dx * c, (halfY - dy) * (1 - c) + dy * s);
    }
    return 1;
}
