#pragma once
// The scene's two axis objects, engine-wide: the axis placement (a
// rotation, an origin, a scale and flags) and the axis line through two
// points of the photo (512 x 512, measured from its centre 256, 256); and
// the scene update that edits of them post.
//
// Main thread only.

#include "KavemApi.h"

#include <cstdint>

struct KAVEM_API SCENE_AXIS_PLACEMENT {
    double rotation[4];  // unit quaternion w, x, y, z
    double origin[3];
    double scale;
    int32_t flags;

    // Rotation (1, 0, 0, 0), origin 0, scale 1, flags 0.
    void reset();
    void resetRotation();
};

struct KAVEM_API SCENE_AXIS_LINE {
    double x1, y1;
    double x2, y2;
};

KAVEM_API SCENE_AXIS_PLACEMENT* GetSceneAxisPlacement();
KAVEM_API SCENE_AXIS_LINE* GetSceneAxisLine();

// Makes the axes the station's placement record and picture axis
// (StationPlacementRecord, GetStationPictureAxis), brought up to date by
// every scene update (start-up); off clears both.
KAVEM_API void InstallSceneAxes(bool on = true);

// Posts one deferred scene update (posts while one waits are merged).
KAVEM_API void PostSceneUpdate();
// The scene updates run so far; the scenes compare it with the one they
// were drawn for.
KAVEM_API int GetSceneUpdateCount();
