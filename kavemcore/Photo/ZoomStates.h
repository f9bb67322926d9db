#pragma once
// The zoom states of the station: the zoom switched through the engine's
// state tables ("_ZoomStateOn"/"_ZoomStateOff", then the same with the zoom
// number), the current zoom's light settings (light modes 0-2 of the zoom
// system) applied to the engine's light outputs (1 rear, 2 front, 3 dark:
// level + 256 when on) and to the camera, the camera's synchronisation mode,
// and the light state saved and restored around operations that change it.
//
// Main thread.

#include "KavemApi.h"

#include <cstdint>

// Camera driver values of the light settings.
enum : uint32_t {
    ZOOM_CAMERA_BRIGHTNESS = 0x0A10001F,
    ZOOM_CAMERA_DEFAULT_BRIGHTNESS = 0x0A100020,
    ZOOM_CAMERA_CONTRAST = 0x0A100023,
    ZOOM_CAMERA_DEFAULT_CONTRAST = 0x0A100024,
    ZOOM_CAMERA_GAIN = 0x0A100028,
    ZOOM_CAMERA_SHUTTER = 0x0A100029,  // int
    ZOOM_CAMERA_SYNC_MODE = 0x0A10000B,  // int
    ZOOM_CAMERA_WIDTH = 0x0A10000C,      // int
    ZOOM_CAMERA_HEIGHT = 0x0A10000D,     // int
};

// The camera synchronisation states of zoom value 185: the camera's
// read-back 0, 1, 2, or anything else (also no camera).
enum : int {
    ZOOM_CAMERA_SYNC_0 = 186,
    ZOOM_CAMERA_SYNC_1 = 187,
    ZOOM_CAMERA_SYNC_2 = 188,
    ZOOM_CAMERA_SYNC_UNKNOWN = 189,
};

// Switches the station to zoom (1-based): runs the table "_ZoomStateOn" or
// "_ZoomStateOff" (on or not), then "_ZoomStateOn<zoom>"/"_ZoomStateOff<zoom>"
// with ApplyZoomStateSettings as its completion; queues the camera
// position's refresh (RunMotorTargets without targets); writes zoom value
// 9 with the zoom, 19 with 0 (the zoom's photo and holder basis) and
// engine value 0x10009 with the zoom.
KAVEM_API void RunZoomStateTables(int zoom, int on);
// The light settings of every zoom from the tables "_ZoomStateOff<n>":
// outputs 1, 2, 3 give rear, front and dark level (value - 256 and on for
// 256 and above; 50.0 and off when the table does not set it), for all
// three light modes; brightness and contrast the camera's defaults (128.0
// where unreadable), gain 24.241, the shutter of light mode 0 -6.
KAVEM_API void ResetZoomLightSettings();
// SyncCameraMode; the camera's picture size as the capture size and, with
// the zoom's green-frame bit, its green frame as frame 1; then
// RefreshCameraGeometry and ApplyZoomStateSettings.
KAVEM_API void ApplyZoomToCamera();
// Writes the zoom's camera mode to the camera, reads it back and stores
// the state (186-189) as value 185 (189 not again over 189). Nothing
// without a current zoom.
KAVEM_API void SyncCameraMode();
// With value 190 set: the zoom of the selected scan mode (value 200 names
// its value) becomes current (values 9, 19, engine value 0x10009), then
// ApplyZoomToCamera. A refused read ends it.
KAVEM_API void SelectZoomForScanMode();
// Value 143 reads as non-zero.
KAVEM_API bool IsHolderOffsetDebug();

// The light state SaveLightState takes and RestoreLightState gives back.
struct LIGHT_STATE;
// The light mode (3 when unreadable), outputs 1, 3, 2 and the camera's
// brightness, contrast, gain and shutter where they answer.
KAVEM_API LIGHT_STATE* SaveLightState();
// A saved light mode outside 0-2: the mode, every output and camera value
// read put back. Modes 0-2: when the mode is not 0 or force is set, the
// mode written back and ApplyZoomStateSettings. Frees the state (null:
// nothing).
KAVEM_API void RestoreLightState(LIGHT_STATE* state, int force);

// Nothing without a zoom system. Light modes 0-2: the rear, dark and
// front outputs (1, 3, 2) set at once to level + 256 when on, else the
// level (values 151-153 and 156-158; off and 1.0 when refused), and the
// camera gets the brightness, contrast, gain and shutter (154, 155, 159,
// 160) the zoom system answers. Light mode 3 (also an unreadable one):
// the camera's default brightness and contrast, where readable, become
// its brightness and contrast.
KAVEM_API void ApplyZoomStateSettings();
