#pragma once
// The zoom states of the station: the current zoom's light settings
// (light modes 0-2 of the zoom system) applied to the engine's light
// outputs and to the camera.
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
};

// Nothing without a zoom system. Light modes 0-2: the rear, dark and
// front outputs (1, 3, 2) set at once to level + 256 when on, else the
// level (values 151-153 and 156-158; off and 1.0 when refused), and the
// camera gets the brightness, contrast, gain and shutter (154, 155, 159,
// 160) the zoom system answers. Light mode 3 (also an unreadable one):
// the camera's default brightness and contrast, where readable, become
// its brightness and contrast.
KAVEM_API void ApplyZoomStateSettings();
