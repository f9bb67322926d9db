/*
 * Keeps one axis placement and one axis line for the whole process and copies them to the station.
 * Callers edit them through the returned pointers, then call PostSceneUpdate, which queues
 * RunSceneUpdate on the main loop. That run syncs the station and raises the update count; while
 * the axes are not installed the sync is skipped, but the count still rises.
 */
#include "Photo/SceneAxes.h"

#include "Device/StationState.h"
#include "glue_vc/HookTable.h"
#include "mainlib/MainLoop.h"

namespace {

SCENE_AXIS_PLACEMENT gPlacement = {{1, 0, 0, 0}, {0, 0, 0}, 1.0, 0};
SCENE_AXIS_LINE gLine = {0, -256, 0, 256};
bool gPending = false;
int gUpdates = 0;
bool gInstalled = false;
// The station is given this record's address, so it must stay in static storage.
BASIS gStationRecord;

const HookEntry kHookStationSceneAxes("StationSceneAxes", [] {
    double axis[4];
    return StationPlacementRecord() != nullptr && GetStationPictureAxis(axis);
});

// The station's placement record and picture axis follow the two axes:
// the line's points are measured from the picture centre.
void SyncStationAxes()
{
    if (!gInstalled)
        return;
    SPIN spin;
    spin.w = gPlacement.rotation[0];
    spin.x = gPlacement.rotation[1];
    spin.y = gPlacement.rotation[2];
    spin.z = gPlacement.rotation[3];
    gStationRecord = BASIS(spin, DEVORU(gPlacement.origin[0], gPlacement.origin[1], gPlacement.origin[2]),
                           gPlacement.scale, gPlacement.flags);
    // Moves the origin from the picture centre to its corner: the default line (0, -256) to (0,
    // 256) becomes (256, 0) to (256, 512).
    const double axis[4] = {gLine.x1 + 256, gLine.y1 + 256, gLine.x2 + 256, gLine.y2 + 256};
    SetStationPictureAxis(axis);
    SetStationPlacementRecord(&gStationRecord);
}

void RunSceneUpdate(void*)
{
    // Cleared before the sync, so a post made during the update queues another one instead of
    // being merged away.
    gPending = false;
    SyncStationAxes();
    ++gUpdates;
}

}  // namespace

void SCENE_AXIS_PLACEMENT::reset()
{
    resetRotation();
    origin[0] = origin[1] = origin[2] = 0;
    scale = 1.0;
    flags = 0;
}

void SCENE_AXIS_PLACEMENT::resetRotation()
{
    rotation[0] = 1;
    rotation[1] = rotation[2] = rotation[3] = 0;
}

SCENE_AXIS_PLACEMENT* GetSceneAxisPlacement()
{
    return &gPlacement;
}

SCENE_AXIS_LINE* GetSceneAxisLine()
{
    return &gLine;
}

void PostSceneUpdate()
{
    if (gPending)
        return;
    gPending = true;
    PostCallEx(&RunSceneUpdate, nullptr, nullptr, 0);
}

void InstallSceneAxes(bool on)
{
    gInstalled = on;
    if (on) {
        SyncStationAxes();
    } else {
        SetStationPlacementRecord(nullptr);
        SetStationPictureAxis(nullptr);
    }
}

int GetSceneUpdateCount()
{
    return gUpdates;
}
