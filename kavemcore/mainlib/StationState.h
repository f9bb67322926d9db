#pragma once
// Accessors of the station values that the engine reads most, so that
// their defaults and conventions are the same everywhere, and the
// station's hooks around photos.

#include "KavemApi.h"

// The number of threads to work with: the "Processors" setting when it is
// above 0, else the processor count.
KAVEM_API int GetThreadCount();

// The camera's horizontal pixel size ("__Image_X") and the ratio vertical
// over horizontal size ("__Image_Y" / "__Image_X"; 1.0 when the horizontal
// size is within 1e-6 of 0). Either pointer may be null.
KAVEM_API void GetCameraPixelSize(double* size, double* ratio);

// A station routine run around photos.
typedef void (*STATION_HOOK)();

// Lets the station's engine device prepare the camera for a photo: the
// routine the engine device installs, run on the main thread (handed over
// from other threads). Nothing while no engine device has installed one.
KAVEM_API void PrepareCamera();
// Brings the station's zoom state up to date after a photo device was
// loaded: the routine the zoom system installs; nothing without one.
KAVEM_API void UpdateZoomState();
// Install (or, with null, remove) the two routines above.
KAVEM_API void SetCameraPreparation(STATION_HOOK routine);
KAVEM_API void SetZoomStateUpdate(STATION_HOOK routine);

// The palette index nearest to the i-th of six distinguishing model
// colours ("Models Color" entry 3 + (i mod 6)).
KAVEM_API int GetDistinctColor(int i);
