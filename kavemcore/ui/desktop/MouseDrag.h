#pragma once
// Dragging the selection with the mouse: the global mouse modes (which
// motion a horizontal and a vertical drag make), the drag capture at the
// head of the desktop's mouse chain, and the "MOUSE" panel that shows and
// sets the modes.
//
// Main thread only.

#include "KavemApi.h"

class CONFORM;
class INPUT_EVENT;
class MOUSE_FILTER;
class OBJECT;

// Mode codes: 0 none, 1 Tx, 2 Ty, 3 Tz (along -z), 4 Rx, 5 Ry, 6 Rz, 7 scale.
struct MOUSE_MODES {
    int horizontalMode = 6;
    int horizontalStep = 2;
    int verticalMode = 5;
    int verticalStep = 2;
};
KAVEM_API MOUSE_MODES& GetMouseModes();

// 1 when a drag runs already; otherwise captures the mouse with
// MouseDragEvent and answers 2. Without the desktop's mouse chain no drag
// starts and the answer is 0.
KAVEM_API int StartMouseDrag();
// While a drag runs: sums the movement, queues the motion it makes for the
// selection (TransformSelection) unless one is still pending, and ends the
// drag at the release of the buttons. Always 1: the event is taken.
KAVEM_API int MouseDragEvent(INPUT_EVENT* event, void* data);
// The motion of a drag of (dx, dy) pixels under the modes; false when it
// makes none.
KAVEM_API bool MouseMotionToConform(CONFORM& out, int dx, int dy);

// The running drag's capture and its movement not yet turned into a
// motion; null when no drag runs.
struct MOUSE_DRAG_STATE {
    MOUSE_FILTER* hook = nullptr;
    int dx = 0;
    int dy = 0;
};
KAVEM_API const MOUSE_DRAG_STATE* GetMouseDrag();

// The panel's type code.
constexpr int MOUSE_PANEL_TYPE = 1068;
// Flashes the open "MOUSE" panel, or opens one at the pointer showing the
// modes.
KAVEM_API void OpenMousePanel();
// The open panel; null when none.
KAVEM_API OBJECT* FindMousePanel();
// The panel's buttons and sliders show the modes (0: no button).
KAVEM_API void SetMousePanel(OBJECT* panel, int hMode, int hStep, int vMode, int vStep);
// The modes from the panel's buttons and sliders.
KAVEM_API void ReadMousePanel(OBJECT* panel);
// With a panel SetMousePanel, without one the modes themselves.
KAVEM_API void SetMouseModes(OBJECT* panel, int hMode, int hStep, int vMode, int vStep);
// The mode keys ! # $ % & * @ ^ ~ `: sets the modes (steps kept) and
// answers 1; 0 for other keys.
KAVEM_API int MouseModeKey(int key);
