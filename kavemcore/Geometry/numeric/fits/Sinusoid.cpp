#include "Geometry/numeric/fits/Sinusoid.h"

#include <cmath>

bool FitSinusoid(int n, const double* values, const double* angles, double& x, double& y)
{
    // Normal equations a00 X + a01 Y = b0, a10 X + a11 Y = b1.
    double a00 = 0, a01 = 0, a11 = 0, b0 = 0, b1 = 0;
    for (int i = 0; i < n; ++i) {
        const double c = std::cos(angles[i]);
        const double s = std::sin(angles[i]);
        a00 += c * c;
        a01 += s * c;
        a11 += s * s;
        b0 += values[i] * c;
        b1 += values[i] * s;
    }
    const double a10 = a01;

    // Eliminate X by the row with the larger coefficient of it.
    if (std::fabs(a10) > std::fabs(a00)) {
        const double d = a01 - a00 * (a11 / a10);
        if (d != 0) {
            const double y1 = (b0 - a00 * (b1 / a10)) / d;
            x = b1 / a10 - (a11 / a10) * y1;
            y = y1;
            return true;
        }
    } else if (a00 != 0) {
        const double d = a11 - a10 * (a01 / a00);
        if (d != 0) {
            const double y1 = (b1 - a10 * (b0 / a00)) / d;
            x = b0 / a00 - (a01 / a00) * y1;
            y = y1;
            return true;
        }
    }
    return false;
}
