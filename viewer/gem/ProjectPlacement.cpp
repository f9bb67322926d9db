/*
 * Turns three angles in degrees into spins about the unit axes and multiplies them; the product
 * order decides the resulting orientation.
 */
#include "viewer/gem/ProjectPlacement.h"

#include <cmath>

CONFORM PlacementFromAngles(double ax, double ay, double az, double sx, double sy, double sz, double scale)
{
    const double toRadians = M_PI / 180.0;
    SPIN x, y, z;
    x.setAxisAngle(DEVORU(1, 0, 0), ax * toRadians);
    y.setAxisAngle(DEVORU(0, 1, 0), ay * toRadians);
    z.setAxisAngle(DEVORU(0, 0, 1), az * toRadians);
    return CONFORM(x * y * z, DEVORU(sx, sy, sz), scale);
}
