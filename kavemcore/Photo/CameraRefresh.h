#pragma once
// The camera geometry of the current zoom: its optics values copied into
// the engine's camera geometry, the holder plane and the holder frames it
// gives in the photo frames, and every scene panel's basis brought up to
// date with the camera.
//
// Main thread.

#include "KavemApi.h"

class OBJECT;

enum : int {
    CAMERA_EVENT_GEOMETRY = 7953,  // camera geometry, station option or holder plane changed
};

// The current zoom's magnification x 0.01 as the zoom factor; its camera
// and optical base, centre (rounded), level and preview, and the photo
// device's offset plus the zoom's flips (in driver units, negated) as the
// camera shift; then the holder basis (value 85), event 7953 and each
// scene panel's camera (UpdateScenePanelCamera). With a panel visited:
// event 7952 and an empty deferred call (the screen refresh), answer 1.
// 0 without a current zoom or when no scene panel was visited.
KAVEM_API int RefreshCameraGeometry();
// Changes the current zoom's flips through the zoom system (value 3 the
// vertical, 4 the horizontal flip): each one asked for becomes its delta,
// or with relative its old value (rounded to the nearest integer with
// roundOld) plus the delta; then RefreshCameraGeometry applies the zoom.
// False, nothing changed, without a zoom system or a current zoom.
KAVEM_API bool AdjustZoomFlips(bool setVertical, double vertical, bool setHorizontal, double horizontal,
                               bool roundOld, bool relative);
// One panel's step: a panel with a basis whose photo carries no camera
// position of its own (a linked FULL_BASIS) gets the inverse of the
// camera-to-stage transformation, flags 0, and is redrawn. Answers 0.
KAVEM_API int UpdateScenePanelCamera(OBJECT* panel, void* user);

// The station's holder plane from the current holder (with the
// holder-control flag, value 63: its plane, distance plus its automatic
// distance), else from the current zoom (plane D plus plane auto); then
// event 7953 and ComputeHolderFrames.
KAVEM_API void ResetHolderCameraBasis();
// The holder frames: frame 3's bottom half a dashed line above the holder
// plane's meeting with the stage axis; with a holder (value 63 set), frame
// 1's top raised and its bottom set to hold the holder, kept within the
// capture. 0, no frame changed, when the frame settings cannot be held or
// the camera pixel size is below 1e-9; else 1.
KAVEM_API int ComputeHolderFrames();

// The station's refresh after a photo device was loaded
// (UpdateZoomState) becomes RefreshCameraGeometry.
KAVEM_API void InstallZoomRefreshHook();
KAVEM_API void ZoomRefreshHook();

class SCENE_PANEL;
// After the alternate camera basis changed: photo command 8 on the scene;
// a scene with a basis whose photo has a camera position (a linked
// FULL_BASIS) gets its inverse as basis, flags 0; then event 7952 with the
// scene, the scenes linked to it follow, the scene is redrawn and an
// empty deferred call posted. Nothing for a null scene.
KAVEM_API void RebaseSceneOnPhotoCamera(SCENE_PANEL* scene);
