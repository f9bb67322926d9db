/*
 * Looks motors up by number in target lists, follows moves whose axes each run at their own speed,
 * and models the external laser head. MotorTargetDelta and CopyMotorTarget both go through
 * FindMotorTarget, so where a motor is listed twice the first entry counts. MotionDeviation places
 * the axes with AxisProgress. The head geometry is loaded from the line system and passed to the
 * solver as eight numbers in fixed order.
 */
#include "Marking/lines/LaserHead.h"

#include "Device/LineSystem.h"
#include "Device/StationPose.h"

#include <cmath>
#include <limits>

int FindMotorTarget(const MotorTarget* list, int count, int motor, double* position)
{
    for (int i = 0; list && i < count; ++i)
        if (list[i].motor == motor) {
            if (position)
                *position = list[i].position;
            return 1;
        }
    return 0;
}

int MotorTargetDelta(double* delta, const MotorTarget* from, int fromCount, const MotorTarget* to, int toCount,
                     int motor)
{
    double a = 0, b = 0;
    if (!FindMotorTarget(from, fromCount, motor, &a) || !FindMotorTarget(to, toCount, motor, &b))
        return 0;
    if (delta)
        *delta = b - a;
    return 1;
}

void CopyMotorTarget(const MotorTarget* from, int fromCount, MotorTarget* to, int toCount, int motor)
{
    double position = 0;
    if (!FindMotorTarget(from, fromCount, motor, &position))
        return;
    for (int i = 0; to && i < toCount; ++i)
        if (to[i].motor == motor) {
            to[i].position = position;
            return;
        }
}

double AxisProgress(double displacement, double axisTime, double t)
{
    if (axisTime < 1e-9)
        return 0;
    // An axis that has arrived waits at its end: with displacement 10 and axisTime 4, t = 1 gives
    // 2.5 and t = 5 gives 10.
    if (axisTime <= t)
        return displacement;
    return displacement * t / axisTime;
}

double MotionDeviation(double dx, double dy, double dz, double tx, double ty, double tz, double t)
{
    const DEVORU d(dx, dy, dz);
    const double length2 = d | d;
    if (t < 1e-9 || std::sqrt(length2) < 1e-9)
        return 0;
    const DEVORU p(AxisProgress(dx, tx, t), AxisProgress(dy, ty, t), AxisProgress(dz, tz, t));
    // k is the foot of p on the straight move. With d = (1, 1, 0), tx = 1, ty = 2 and t = 1, p is
    // (1, 0.5, 0), k is 0.75 and the deviation about 0.354.
    const double k = (p | d) / length2;
    return abs(p - k * d);
}

void LASER_HEAD_GEOMETRY::load()
{
    *this = LASER_HEAD_GEOMETRY();
    LINE_SYSTEM* system = GetLineSystem();
    if (!system)
        return;
    double* fields[8] = {&mainLength, &lengthHx, &lengthHz, &center, &criticalHx, &criticalHz, &distX, &distZ};
    // The setting ids run on from LINE_MAIN_LENGTH in the order of fields, so the two orders must
    // stay in step.
    for (int i = 0; i < 8; ++i) {
        double v = 0;
        if (system->getValue(LINE_MAIN_LENGTH + i, LINE_VALUE_REAL, &v) == 0)
            *fields[i] = v;
    }
}

void LASER_HEAD_GEOMETRY::values(double* out) const
{
    const double v[8] = {mainLength, lengthHx, lengthHz, center, criticalHx, criticalHz, distX, distZ};
    for (int i = 0; i < 8; ++i)
        out[i] = v[i];
}

double LASER_HEAD_GEOMETRY::hxRatio() const { return (center + mainLength) / (mainLength + lengthHx); }

double LASER_HEAD_GEOMETRY::hzRatio() const { return (center + mainLength) / (mainLength + lengthHz); }

DEVORU LASER_HEAD_GEOMETRY::spotFromMotors(double hx, double hz) const
{
    const double u = hx - criticalHx, w = hz - criticalHz;
    const double a = mainLength + lengthHx, b = mainLength + lengthHz, h = center + mainLength;
    // Written as a negated <= so that a NaN motor position also ends here instead of passing the
    // range test.
    if (!(std::fabs(u) <= a) || !(std::fabs(w) <= b)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return DEVORU(nan, nan, nan);
    }
    // Each arm adds the drop of its arc, scaled by h. At the critical positions both drops are 0
    // and the spot is (center, distX, distZ).
    const double x = center + (h / b * (b - std::sqrt(b * b - w * w)) + h / a * (a - std::sqrt(a * a - u * u)));
    return DEVORU(x, u * h / a + distX, w * h / b + distZ);
}

int SolveExternalHead(MotorTarget* targets, int* count, int capacity, const DEVORU& surfaceNormal,
                      const DEVORU& point, const LASER_HEAD_GEOMETRY& geometry)
{
    double g[8];
    geometry.values(g);
    return SolveHeadPose(targets, capacity, count, surfaceNormal, point, g) ? 1 : 0;
}
