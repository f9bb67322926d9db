#pragma once
// Busy counts: long operations raise them, and the software mouse cursor
// shows what the engine is busy with: a capture (camera), moving motors,
// other work (busy) or nothing (arrow). The counts may change on any
// thread; the cursor follows the thread that changed a count last.

#include "KavemApi.h"

enum BUSY_CURSOR { BUSY_CURSOR_ARROW, BUSY_CURSOR_BUSY, BUSY_CURSOR_MOTOR, BUSY_CURSOR_CAMERA };

// Adds delta to the general count and sets the cursor.
KAVEM_API void ChangeBusyCount(int delta);
// Add delta to the motor or the camera count and set the cursor.
KAVEM_API void ChangeMotorBusyCount(int delta);
KAVEM_API void ChangeCameraBusyCount(int delta);
// Sets the cursor from the counts.
KAVEM_API void RefreshBusyCursor();
// Clears every count and shows the arrow (the motor queue was reset).
KAVEM_API void ResetBusyCounts();
// The cursor chosen by the last change: camera count above 0, else motor
// count above 0, else general count above 0, else the arrow.
KAVEM_API BUSY_CURSOR GetBusyCursor();
