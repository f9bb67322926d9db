#include "mainlib/BusyCursor.h"

#include <atomic>

namespace {

std::atomic<int> gGeneralCount{0};
std::atomic<int> gMotorCount{0};
std::atomic<int> gCameraCount{0};
std::atomic<int> gCursor{BUSY_CURSOR_ARROW};

BUSY_CURSOR SelectCursor()
{
    if (gCameraCount.load() > 0)
        return BUSY_CURSOR_CAMERA;
    if (gMotorCount.load() > 0)
        return BUSY_CURSOR_MOTOR;
    if (gGeneralCount.load() > 0)
        return BUSY_CURSOR_BUSY;
    return BUSY_CURSOR_ARROW;
}

}  // namespace

void ChangeBusyCount(int delta)
{
    gGeneralCount.fetch_add(delta);
    gCursor.store(SelectCursor());
}

void RefreshBusyCursor()
{
    ChangeBusyCount(0);
}

void ChangeMotorBusyCount(int delta)
{
    gMotorCount.fetch_add(delta);
    RefreshBusyCursor();
}

void ChangeCameraBusyCount(int delta)
{
    gCameraCount.fetch_add(delta);
    RefreshBusyCursor();
}

void ResetBusyCounts()
{
    gMotorCount.store(0);
    gCameraCount.store(0);
    ChangeBusyCount(-gGeneralCount.load());
}

BUSY_CURSOR GetBusyCursor()
{
    return static_cast<BUSY_CURSOR>(gCursor.load());
}
