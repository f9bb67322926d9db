#pragma once
// The desktop's side of dragging objects: the mouse capture that offers
// the dragged object to the control under the pointer until every button
// is up, and the filter that swallows the rest of a click.
//
// Main thread only.

#include "KavemApi.h"

class Control;
struct MOUSE_CURSOR;
class DesktopWindow;
class WINDOW_MOUSE_EVENT;

// Makes StartDrag take the desktop's mouse (installed with the mouse
// handling). A second call does nothing.
KAVEM_API void InstallDragCapture();

// The topmost attached control under the screen point, front window
// first; window (when not null) receives its window. Null when none.
KAVEM_API Control* ControlAtScreenPoint(int x, int y, DesktopWindow** window);
// Offers the dragged object to the control under the event's screen
// point: its onDrop with the point relative to its window. The control's
// answer; 0 when there is none.
KAVEM_API int OfferDrop(const WINDOW_MOUSE_EVENT* event);

// The cursors of a drag that a target takes: one object (0) or several
// (1): an arrow carrying one box or two.
KAVEM_API const MOUSE_CURSOR* GetDropCursor(int several);
// The cursor while a DRAG_ACTION is dragged: an arrow with a plus sign.
// The cursor of before the drag comes back when it ends.
KAVEM_API const MOUSE_CURSOR* GetDragActionCursor();

// Unless one is installed already, a filter of the desktop's chain takes
// every mouse event while a button is held and removes itself at the
// first event without one (which it takes too).
KAVEM_API void SwallowMouseUntilRelease();
// Whether that filter is installed.
KAVEM_API bool IsSwallowingMouse();
