#pragma once
// Busy counts: long operations raise them, and the software mouse cursor
// shows what the engine is busy with: a capture (camera), moving motors,
// other work (busy) or nothing (arrow). The counts may change on any
// thread; the cursor is set on the engine main thread: at once there, and
// through the main loop's queue from any other. A cursor other than the
// busy shapes (a control's own) is left alone until it is given back.

#include "KavemApi.h"

struct MOUSE_CURSOR;

enum BUSY_CURSOR { BUSY_CURSOR_ARROW, BUSY_CURSOR_BUSY, BUSY_CURSOR_MOTOR, BUSY_CURSOR_CAMERA };

// The engine's cursor shapes beyond the busy ones.
enum : int {
    CURSOR_SHAPE_ONE_OBJECT = 4,  // an object is dragged
    CURSOR_SHAPE_SEVERAL_OBJECTS = 5,
    CURSOR_SHAPE_DRAG_ACTION = 6,  // a drag action is dragged
};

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
// The constant shape of a BUSY_CURSOR or a CURSOR_SHAPE_ value; null for
// any other number.
KAVEM_API const MOUSE_CURSOR* GetCursorShape(int shape);
