#pragma once
// What the desktop's files share among themselves: the mouse state that
// windows and controls leave when they go, and one move step.

class Control;
class DesktopWindow;
class IMAGE_CANVAS;
class WINDOW_MOUSE_EVENT;

// The desktop's mouse, installed at load by the mouse code above the
// desktop; null uninstalls. Without it windows take no mouse event and
// leave no mouse state.
struct DesktopMouseHooks {
    int (*windowMouseEvent)(DesktopWindow* window, WINDOW_MOUSE_EVENT* event);
    void (*forgetWindow)(DesktopWindow* window);
    void (*forgetControl)(Control* control);
    void (*reset)();
};
void SetDesktopMouseHooks(const DesktopMouseHooks* hooks);

// Forgets the window as the one under the mouse and ends its move or
// resize (its drag image released).
void ForgetDesktopWindow(DesktopWindow* window);
// Forgets the control as the one under the mouse.
void ForgetDesktopControl(Control* control);
// No window or control under the mouse, no move or resize, auto-hide off,
// the normal cursor flag cleared.
void ResetDesktopMouseState();
// Moves the window by (dx, dy), rebuilds the regions, copies its new
// visible rectangles from picture (a canvas of the window's size; the
// window is redrawn when there is none or its size differs) and repaints
// what it uncovered.
void MoveWindowStep(DesktopWindow* window, int dx, int dy, const IMAGE_CANVAS* picture);
// Draws the whole window into a canvas of its size, the window's colour
// first where it draws nothing.
void DrawWholeWindow(DesktopWindow* window, IMAGE_CANVAS* canvas);
// The damage RepaintDesktop keeps (PaintDesktopDamage): how much there is,
// and dropping what came after a count, for callers that painted it.
unsigned long DesktopDamageCount();
void DropDesktopDamageFrom(unsigned long count);
