/*
 * Keeps the motor name table, the lookups in a target list and the factories for the holder in
 * which a worker keeps its own copy of such a list.
 */
#include "Device/MotorTargets.h"

#include "C/Thread/ThreadTimes.h"
#include "glue_vc/PtrArray.h"

#include <cstddef>

const char* const* MotorNames()
{
    static const char* const names[MOTOR_INDEX_COUNT] = {
        "n/a", "Rx", "Ry", "Rz", "Ox", "Oy", "Oz", "Hx", "Hy", "Hz", "Clean", "Aperture", "Zoom", "Sharpness", "Door", "LMx"};
    return names;
}

const char* MotorName(int motor)
{
    // Entry 0 doubles as the fallback, so -1 and 16 both give "n/a" and the table is not read out
    // of bounds.
    return MotorNames()[motor >= 0 && motor < MOTOR_INDEX_COUNT ? motor : 0];
}

const MotorTarget* MotorTargetList::item(int i) const
{
    return i >= 0 && i < count() ? &items_[static_cast<size_t>(i)] : nullptr;
}

int MotorTargetList::position(int motor, double* position) const
{
    // add does not check for duplicates, so a motor may occur twice; the earliest item wins.
    for (const MotorTarget& t : items_)
        if (t.motor == motor) {
            *position = t.position;
            return 1;
        }
    return 0;
}

void FreeMotorTargetLists(PtrArray& lists)
{
    for (int i = 0; i < lists.getCount(); ++i)
        delete static_cast<MotorTargetList*>(lists.get(i));
    // The deleted pointers must not stay in the list, or a second call would delete them again.
    lists.clear();
}

MotorTargetHolder::MotorTargetHolder(int kind, const MotorTargetList& list) : kind_(kind), list_(list) {}

MotorTargetHolder::MotorTargetHolder(int kind) : kind_(kind) {}

MotorTargetHolder::~MotorTargetHolder() = default;

MotorTargetHolder* MakeMotorTargetHolder(int kind, const MotorTargetList& list)
{
    return new MotorTargetHolder(kind, list);
}

MotorTargetHolder* MakeMotorTargetHolder(int kind)
{
    return new MotorTargetHolder(kind);
}

void WorkerLowerPriority()
{
    SetThreadPriorityKind(PRIORITY_BELOW_NORMAL);
}

void WorkerDoNothing() {}
