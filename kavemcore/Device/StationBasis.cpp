#include "Device/StationBasis.h"

#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

SPIN Turn(double degrees, double x, double y, double z)
{
    const double half = degrees * kRadiansPerDegree / 2;
    const double s = std::sin(half);
    SPIN spin;
    spin.w = std::cos(half);
    spin.x = x * s;
    spin.y = y * s;
    spin.z = z * s;
    return spin;
}

}  // namespace

void MakeExportBasis(BASIS& out, const double* values)
{
    const SPIN rz = Turn(values[0], 0, 0, 1);
    const SPIN ry = Turn(values[1], 0, 1, 0);
    const SPIN rx = Turn(values[2], 1, 0, 0);
    out = BASIS(rx * ry * rz, DEVORU(values[3], values[4], values[5]), 1.0, 0);
}
