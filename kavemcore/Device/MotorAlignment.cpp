/*
 * Finds the Rx and Ry targets that turn a direction of the stone onto a wanted one, and runs
 * target lists as engine tasks. Motor positions and targets are in degrees, while the angle search
 * works in radians, so values are converted on the way in and out. A run carries its completion in
 * a heap record that is freed once, after the completion or when the task cannot be posted.
 */
#include "Device/MotorAlignment.h"

#include "Device/EngineDevice.h"
#include "Device/MicroscopeBasis.h"
#include "Device/MotorSystem.h"
#include "Device/StationPose.h"
#include "mainlib/MainLoop.h"
#include "mainlib/StationState.h"

#include <cmath>
#include <vector>

int MotorAxesAvailable(const MotorTarget* targets, int count)
{
    if (!targets || count <= 0)
        return 0;
    std::vector<int> motors;
    for (int i = 0; i < count; ++i)
        motors.push_back(targets[i].motor);
    return MotorsExist(motors.data(), count) ? 1 : 0;
}

DEVORU MicroscopeDirection()
{
    return MicroscopeBasis().spin(DEVORU(1, 0, 0));
}

int SingleAxisTarget(MotorTarget* target, const DEVORU& present, const DEVORU& wanted)
{
    if (!target || std::fabs(present.z) > 1 - 1e-9)
        return 0;
    const double length = std::hypot(present.x, present.y);
    // Written as a negation so that NaN is refused along with zero length.
    if (!(length > 0))
        return 0;
    const DEVORU n(present.x / length, present.y / length, 0);
    const DEVORU& d = wanted;
    // The signed angle about z from n to the wanted direction, whose z has no effect because n.z
    // is 0. From (0, 1, 0) to (1, 0, 0) it is atan2(-1, 0), a target of -90 degrees.
    const double angle = std::atan2(n.x * d.y - n.y * d.x, n.x * d.x + n.y * d.y + n.z * d.z);
    target->motor = 1;
    target->position = angle * 57.29577951308232;
    return 1;
}

namespace {

constexpr double kMotorDegrees = 57.29577951308232;

// The station's rotation at Rx, Ry (radians).
SPIN StationRotationAt(double rx, double ry, void*)
{
    // The list names just these two motors; the others count at their current positions.
    const MotorTarget items[2] = {{1, rx * kMotorDegrees}, {2, ry * kMotorDegrees}};
    BASIS b;
    EngineStationBasis(b, items, 2);
    return b.spin;
}

}  // namespace

int MotorTargetsForDirection(MotorTargetList& targets, const DEVORU& wanted, const DEVORU& present)
{
    double now[2];
    if (!EngineGetPositions(now, 2))
        return 0;
    const SPIN current = StationRotationAt(now[0] / kMotorDegrees, now[1] / kMotorDegrees, nullptr);
    // Undoing the present rotation gives the direction in the stone's own frame, where it stays
    // the same for every trial angle.
    const DEVORU inStone = (~current)(present);
    double rx[2], ry[2];
    const int found = SolveMicroscopeAngles(rx, ry, wanted, inStone, now[0] / kMotorDegrees, now[1] / kMotorDegrees,
                                            &StationRotationAt, nullptr);
    const int chosen = PreferredViewRotation(ry, found);
    if (chosen < 0)
        return 0;
    MotorTargetList list;
    list.add(1, rx[chosen] * kMotorDegrees);
    list.add(2, ry[chosen] * kMotorDegrees);
    // Replaces the whole list, so earlier entries do not survive a success.
    targets = list;
    return 1;
}

namespace {

struct MOTOR_RUN {
    void (*completion)(void*);
    void* argument;
};

void MotorRunFinished(void* data)
{
    auto* run = static_cast<MOTOR_RUN*>(data);
    if (run->completion)
        run->completion(run->argument);
    // Freed even when there was no completion to call.
    delete run;
}

// Without targets: the camera position brought up to date, then the
// completion of the run (null: none).
void CameraPositionRefresh(void* data)
{
    UpdateZoomState();
    if (data)
        MotorRunFinished(data);
}

}  // namespace

bool RunMotorTargets(const MotorTarget* targets, int count, void (*completion)(void*), void* argument,
                     ENGINE_SYSTEM* engine)
{
    if (!targets || count <= 0) {
        // The run is freed by MotorRunFinished.
        PostCallEx(&CameraPositionRefresh, nullptr, completion ? new MOTOR_RUN{completion, argument} : nullptr, 0);
        return true;
    }
    auto* run = new MOTOR_RUN{completion, argument};
    MOTOR_TASK* task = MakeMotorTask(targets, count, nullptr, nullptr, &MotorRunFinished, run,
                                     MOTOR_TASK_SELF_DELETE, engine);
    if (!task) {
        delete run;
        return false;
    }
    // Once posted, the task deletes itself and MotorRunFinished frees the run, so neither may be
    // touched afterwards. On a refusal both are still owned here, and the run is freed without
    // calling its completion.
    if (!PostMotorTask(task)) {
        delete task;
        delete run;
        return false;
    }
    return true;
}
