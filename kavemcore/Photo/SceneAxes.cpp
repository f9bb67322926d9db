#include "Photo/SceneAxes.h"

#include "mainlib/MainLoop.h"

namespace {

SCENE_AXIS_PLACEMENT gPlacement = {{1, 0, 0, 0}, {0, 0, 0}, 1.0, 0};
SCENE_AXIS_LINE gLine = {0, -256, 0, 256};
bool gPending = false;
int gUpdates = 0;

void RunSceneUpdate(void*)
{
    gPending = false;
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

int GetSceneUpdateCount()
{
    return gUpdates;
}
