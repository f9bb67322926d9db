#pragma once
// The engine device's camera geometry: the optics values of the current
// zoom from which photo pixels and stage coordinates are converted. It is
// kept in the station's settings file (section 4, as a length and the
// block) and gets its defaults at start-up.

#include "KavemApi.h"

#include <cstdint>

struct ENGINE_CAMERA_GEOMETRY {
    double cameraBase = 4000.0;
    double opticalBase = 0;
    int32_t centreX = 0;  // pixels, rounded
    int32_t centreY = 0;
    double shiftX = 0;    // camera shift fractions of the photo device
    double shiftY = 0;
    int32_t level = 0;
    int32_t preview = 0;
    double pictureWidth = 0;
    double pictureHeight = 0;
};

enum : int { ENGINE_CAMERA_GEOMETRY_BYTES = 64 };

KAVEM_API ENGINE_CAMERA_GEOMETRY& GetEngineCameraGeometry();
// The defaults above (start-up).
KAVEM_API void ResetEngineCameraGeometry();

// The block: its size, its bytes (little-endian, fields in order) and a
// read of n bytes over the values (a shorter block sets its first fields
// only; a longer one's tail is passed over).
KAVEM_API int EngineCameraGeometrySize();
KAVEM_API void WriteEngineCameraGeometry(const ENGINE_CAMERA_GEOMETRY& geometry, unsigned char* block);
KAVEM_API void ReadEngineCameraGeometry(ENGINE_CAMERA_GEOMETRY& geometry, const unsigned char* block, int n);

// Registers the block with the settings file (once).
KAVEM_API void RegisterCameraGeometrySection();
// At shut-down: the engine device is no longer used.
KAVEM_API void StopEngineDevice();

class BASIS;
// A new scene placement merged under the camera geometry, for moves made
// "as a motor": the stone turns on its holder, so the proposed rotation
// is taken while the shift and scale stay those of the placement; the
// flags of both are kept.
KAVEM_API BASIS ConstrainCameraPlacement(const BASIS& placement, const BASIS& proposed);
