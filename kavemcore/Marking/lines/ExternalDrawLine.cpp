/*
 * Drives the three motors of the external laser head while lines are drawn, choosing speeds from
 * the length of each motor's travel. Moves and solved targets share a remembered Rx position, so
 * successive solutions stay on the same turn. Speeds come from the style's linear speed or,
 * without one, from the motors' limits. Switching the laser off gives the engine back the speeds
 * read at construction, so these must be read before any are set.
 */
#include "Marking/lines/ExternalDrawLine.h"

#include "Device/EngineDevice.h"
#include "Device/LineSystem.h"
#include "Marking/lines/LaserHead.h"
#include "mainlib/StationSettings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kExternalMotors[3] = {1, 7, 9};
constexpr double kExternalMinSpeeds[3] = {5.625, 0.3175, 0.3175};
constexpr double kExternalMaxSpeeds[3] = {56.25, 3.175, 3.175};

// The defaults, each replaced by the line system's value id + 2 i.
MotorTargetList ExternalHeadSpeeds(const double* defaults, int firstId)
{
    // Minimum and maximum ids alternate, hence the step of 2: motors 1, 7 and 9 take firstId,
    // firstId + 2 and firstId + 4.
    MotorTargetList list;
    LINE_SYSTEM* system = GetLineSystem();
    for (int i = 0; i < 3; ++i) {
        double v = defaults[i];
        if (system)
            system->getValue(firstId + 2 * i, LINE_VALUE_REAL, &v);
        list.add(kExternalMotors[i], v);
    }
    return list;
}

}  // namespace

bool StyleLinearSpeed(int styleIndex, double* speed)
{
    static const int kIndexes[5] = {-2, 0, 1, 2, 3};
    const auto* row = static_cast<const double*>(RegistryValueByName("Laser 5 Linear Speed"));
    for (int i = 0; row && i < 5; ++i)
        if (kIndexes[i] == styleIndex) {
            // The negated test also rejects NaN; speed is left untouched whenever false is
            // returned.
            if (!(row[i] >= 0))
                return false;
            *speed = row[i];
            return true;
        }
    return false;
}

MotorTargetList ExternalHeadMinSpeeds()
{
    return ExternalHeadSpeeds(kExternalMinSpeeds, LINE_RX_MIN_SPEED);
}

MotorTargetList ExternalHeadMaxSpeeds()
{
    return ExternalHeadSpeeds(kExternalMaxSpeeds, LINE_RX_MIN_SPEED + 1);
}

EXTERNAL_DRAW_LINE_PROCESS::EXTERNAL_DRAW_LINE_PROCESS(MARKING_HOST* panel)
    : DRAW_LINE_PROCESS(panel, false, true), minSpeeds(ExternalHeadMinSpeeds()), maxSpeeds(ExternalHeadMaxSpeeds())
{
    coverCheckEnabled = false;
    geometry.load();
    // setSegmentSpeeds pairs entries by position, so this order must match that of the limit
    // lists.
    for (int motor : kExternalMotors)
        savedSpeeds.add(motor, 0.0);
    speedsKnown = EngineGetMotorSpeeds(savedSpeeds);
    speeds = savedSpeeds;
    const MotorTarget rx{1, 0.0};
    int present = 0;
    double steps = 0;
    rxRangeKnown = EngineGetRanges(&rx, 1, &present, &rxLow, &rxHigh, &steps) && present;
}

EXTERNAL_DRAW_LINE_PROCESS::~EXTERNAL_DRAW_LINE_PROCESS() = default;

int EXTERNAL_DRAW_LINE_PROCESS::currentTargets(MotorTarget* list, int* count, int capacity)
{
    static const int kMotors[3] = {7, 9, 1};
    const int n = std::min(capacity, 3);
    for (int i = 0; i < n; ++i) {
        list[i].motor = kMotors[i];
        if (!EngineGetPosition(kMotors[i], &list[i].position))
            return 0;
    }
    *count = std::max(n, 0);
    return 1;
}

bool EXTERNAL_DRAW_LINE_PROCESS::moveTo(const MotorTarget* list, int count)
{
    for (int i = 0; i < count; ++i)
        if (list[i].motor == 1) {
            // The commanded target is kept, whether or not the move then succeeds.
            lastRx = list[i].position;
            lastRxKnown = true;
        }
    return DRAW_LINE_PROCESS::moveTo(list, count);
}

int EXTERNAL_DRAW_LINE_PROCESS::solve(MotorTarget* list, int* count, int capacity, const DEVORU& /*beamDirection*/,
                                      const DEVORU& surfaceNormal, const DEVORU& point, const BASIS& /*frame*/,
                                      bool /*exact*/)
{
    if (!SolveExternalHead(list, count, capacity, surfaceNormal, point, geometry))
        return 0;
    // Without a remembered position there is no turn to prefer, so the solved angle stands.
    if (!lastRxKnown)
        return 1;
    for (int i = 0; i < *count; ++i) {
        if (list[i].motor != 1)
            continue;
        double& rx = list[i].position;
        // With last Rx 170 and a solved -175, the second loop gives 185, a 15 degree turn instead
        // of 345. If rxHigh is below 185, -175 stays.
        while (rx - lastRx > 180 && !(rxRangeKnown && rx - 360 < rxLow))
            rx -= 360;
        while (lastRx - rx > 180 && !(rxRangeKnown && rx + 360 > rxHigh))
            rx += 360;
        break;
    }
    return 1;
}

void EXTERNAL_DRAW_LINE_PROCESS::groupBoundary()
{
    EngineUnwindMotor1();
    // The remembered angle must follow the unwinding, or solve would steer back to the old turn. A
    // failed read turns the turn matching off until the next move.
    lastRxKnown = EngineGetPosition(1, &lastRx);
}

void EXTERNAL_DRAW_LINE_PROCESS::laserOn(const MotorTarget* from, int fromCount, const MotorTarget* to, int toCount)
{
    if (!speedsSet)
        EngineSetMotorSpeeds(maxSpeeds);
    DRAW_LINE_PROCESS::laserOn(from, fromCount, to, toCount);
}

void EXTERNAL_DRAW_LINE_PROCESS::laserOff()
{
    {
        // Holding the lock during the call means setLaserOffHook returns only once a running hook
        // has ended. The hook itself must not call setLaserOffHook, which would lock the same
        // mutex again.
        std::lock_guard<std::mutex> lock(hookMutex_);
        if (hook_)
            hook_(hookArgument_);
    }
    DRAW_LINE_PROCESS::laserOff();
    if (speedsKnown)
        EngineSetMotorSpeeds(savedSpeeds);
}

void EXTERNAL_DRAW_LINE_PROCESS::setLaserOffHook(void (*hook)(void*), void* argument)
{
    std::lock_guard<std::mutex> lock(hookMutex_);
    hook_ = hook;
    hookArgument_ = argument;
}

void EXTERNAL_DRAW_LINE_PROCESS::setSegmentSpeeds(const MotorTarget* from, int fromCount, const MotorTarget* to,
                                                  int toCount, double* radius, const double* linearSpeed)
{
    if (!from || fromCount <= 0 || !to || toCount <= 0 || !speedsKnown)
        return;
    double d[3];
    for (int i = 0; i < 3; ++i) {
        if (!MotorTargetDelta(&d[i], from, fromCount, to, toCount, kExternalMotors[i])) {
            // Makes laserOn fall back to the largest speeds.
            speedsSet = false;
            return;
        }
        d[i] = std::fabs(d[i]);
    }
    double v = -1;
    if (linearSpeed)
        v = *linearSpeed;
    else if (!StyleLinearSpeed(styleIndex_, &v))
        v = -1;
    double t = 0;
    if (radius && v > 0) {
        // Time is set by the slowest part: radius 50, 90 degrees of Rx and v = 10 give an arc of
        // 78.54 and t = 7.854 s. Hx travelling 20 needs only 2 s, so it is slowed to about 2.55.
        t = d[0] * *radius * M_PI / 180 / v;
        t = std::max({t, d[1] / v, d[2] / v});
    } else {
        // Without a radius or positive speed, the line takes as long as its slowest motor needs at
        // full speed.
        for (int i = 0; i < 3; ++i)
            t = std::max(t, d[i] / maxSpeeds.data()[i].position);
    }
    if (!(t > 1e-6))
        return;
    for (int i = 0; i < 3; ++i) {
        // A motor that doesn't travel still gets its minimum speed, not 0.
        const double s = std::min(std::max(d[i] / t, minSpeeds.data()[i].position), maxSpeeds.data()[i].position);
        speeds.data()[i] = {kExternalMotors[i], s};
    }
    speedsSet = EngineSetMotorSpeeds(speeds);
}

bool EXTERNAL_DRAW_LINE_PROCESS::getSpeeds(MotorTarget* list)
{
    static const int kMotors[6] = {1, 7, 9, 4, 5, 6};
    MotorTargetList read;
    for (int motor : kMotors)
        read.add(motor, 0.0);
    if (!EngineGetMotorSpeeds(read))
        return false;
    // The caller's list must hold six entries; it is written only after a successful read.
    std::copy(read.data(), read.data() + 6, list);
    return true;
}
