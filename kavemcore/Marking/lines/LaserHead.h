#pragma once
// The laser head's shared pieces: motor target-list operations, the
// constant-speed axis progress and the deviation from the straight move,
// and the external laser head's geometry with its forward formulas and
// solver.

#include "KavemApi.h"
#include "Device/MotorTargets.h"
#include "devoru/Devoru.h"

// 1 with *position of the first entry of the motor; 0 when absent.
KAVEM_API int FindMotorTarget(const MotorTarget* list, int count, int motor, double* position);
// 1 with *delta = to - from for the motor; 0 (delta untouched) when either
// list lacks it.
KAVEM_API int MotorTargetDelta(double* delta, const MotorTarget* from, int fromCount, const MotorTarget* to,
                               int toCount, int motor);
// The motor's position from `from` into its entry of `to`; nothing when
// either lacks it.
KAVEM_API void CopyMotorTarget(const MotorTarget* from, int fromCount, MotorTarget* to, int toCount, int motor);

// How far an axis moving at constant speed, done after axisTime, has gone
// at t.
KAVEM_API double AxisProgress(double displacement, double axisTime, double t);
// The distance at t from the straight direction d of the point reached
// when each axis runs at its own speed.
KAVEM_API double MotionDeviation(double dx, double dy, double dz, double tx, double ty, double tz, double t);

// The external laser head, read from the line system (LineSystem.h).
struct KAVEM_API LASER_HEAD_GEOMETRY {
    double mainLength = 650.0;
    double lengthHx = 141.0;
    double lengthHz = 121.0;
    double center = 0.0;
    double criticalHx = 0.0;
    double criticalHz = 0.0;
    double distX = 0.0;
    double distZ = 0.0;

    // Each value from the line system, its default where there is none.
    void load();
    // The eight values in their order.
    void values(double* out) const;

    double hxRatio() const;
    double hzRatio() const;
    double scaledHx(double a) const { return hxRatio() * a + distX; }
    double scaledHz(double a) const { return hzRatio() * a + distZ; }
    // The spot of the head for motor positions Hx, Hz; NaN components
    // beyond the arms' reach (|hx - criticalHx| > L + lengthHx, or the same
    // of Hz).
    DEVORU spotFromMotors(double hx, double hz) const;
};

// 1 with the three targets Rx, Hx, Hz of the external head for the point
// and surface normal; 0 when it cannot reach the point or capacity <= 2.
KAVEM_API int SolveExternalHead(MotorTarget* targets, int* count, int capacity, const DEVORU& surfaceNormal,
                                const DEVORU& point, const LASER_HEAD_GEOMETRY& geometry);
