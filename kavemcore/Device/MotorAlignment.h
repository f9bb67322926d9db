#pragma once
// Motor moves that turn a direction of the stone onto a wanted one: the
// single Rx turn about z, whether the station has the axes of a list, the
// microscope's viewing direction, and running a list as an engine task.

#include "KavemApi.h"
#include "Device/MotorTargets.h"
#include "devoru/Devoru.h"

class ENGINE_SYSTEM;

// 1 when every target's motor exists on the station (0 for none listed).
KAVEM_API int MotorAxesAvailable(const MotorTarget* targets, int count);
// The x axis turned by the microscope basis.
KAVEM_API DEVORU MicroscopeDirection();
// One target on axis 1 (degrees) turning the present direction, laid into
// the xy plane, onto the wanted one about z: atan2(n'x dy - n'y dx,
// n'x dx + n'y dy + n'z dz). 0 (target untouched) when the present
// direction lies within 1e-9 of z.
KAVEM_API int SingleAxisTarget(MotorTarget* target, const DEVORU& present, const DEVORU& wanted);
// The Rx and Ry targets (degrees) that turn the present direction (seen
// at the current motor positions) onto the wanted one, of two solutions
// the one with the smaller |Ry|. 0 (list untouched) when the positions
// cannot be read or no angles reach it.
KAVEM_API int MotorTargetsForDirection(MotorTargetList& targets, const DEVORU& wanted, const DEVORU& present);
// Queues the engine task that moves the motors to the targets;
// completion (argument) runs when it is over. Without targets it queues,
// as a deferred call, the camera position's refresh (UpdateZoomState) and
// then the completion. False when no task could be posted (no device or a
// refused move).
KAVEM_API bool RunMotorTargets(const MotorTarget* targets, int count, void (*completion)(void*), void* argument,
                               ENGINE_SYSTEM* engine = nullptr);
