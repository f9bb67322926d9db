#pragma once

// sysdeck's user input: the key queue that the main window fills, the
// modifier keys, the mouse callback and the joystick.
//
// Key codes: characters as their code-page-866 codes (Backspace 265,
// Enter 269, Escape 283, Ctrl+letter 1-26); Left, Right, Up, Down 270-273;
// Insert, Delete, Home, End 274-277; Page Up, Page Down 278, 279; F1-F12
// 513-524 (F4 is the window's full-screen switch and never queued); other
// extended keys as their Windows virtual-key codes; joystick buttons 1-4
// 1025-1028 and joystick moves 1029.

#include "sysdeck/Export.h"
#include "sysdeck/Sync.h"

// Removes and returns the oldest key code; 0 when none is queued.
SYSDECK_API int getkey();
// 1 when a key code is queued, else 0.
SYSDECK_API int keypressed();
// The modifier keys as last seen: 0x02 Shift, 0x08 Ctrl, 0x20 Alt (also set
// while Alt is down now).
SYSDECK_API int getkeyflags();

// Registers the notification signalled whenever a key code or a mouse
// event arrives (null unregisters). The notification stays the caller's.
SYSDECK_API void SetMouseNotification(Notification* notification);

// Called on the window's thread as callback(0, x, y, buttons) for every
// mouse move and left or right button press, double click or release, with
// x and y in the window's client area and buttons = 1 right down, 4 left
// down, 0x100 right changed, 0x400 left changed since the previous mouse
// event. It must only record the event.
typedef void (*MouseCallback)(int first, int x, int y, int buttons);
// Registers the callback (null unregisters).
SYSDECK_API void SetMouseCallback(MouseCallback callback);

// What Joystick::GetState gives: the axes in -10000 ... 10000 and buttons
// 1-4 (0x80 when pressed).
struct JoystickState {
    int x;
    int y;
    int z;
    int buttons[4];
};

// The process's joystick. Engine code relies on the order of the virtual
// functions.
class SYSDECK_API Joystick {
public:
    // Made on first call; lives as long as the process.
    static Joystick* GetDefaultJoystick();

    virtual ~Joystick();
    // 0 when no joystick was found, else 1 once it is configured.
    virtual int Ready() = 0;
    // Pressing this button (0-31; -1 none) switches joystick input on and
    // off.
    virtual void SetToggleButton(int index) = 0;
    // Switches joystick input on (non-zero) or off.
    virtual void Enable(int flag) = 0;
    // Every axis reports -value ... value.
    virtual int GetAxisRange() = 0;
    // The joystick signals this notification when its state changes (it is
    // checked every 100 ms while input is on and the screen is active).
    virtual void AttachNotification(Notification* notification) = 0;
    // Main loop, every turn: when the attached notification is signalled,
    // clears it and turns new button presses and moves into key codes.
    virtual int Poll() = 0;
    // The state now; all zeros when there is no joystick, the screen is not
    // active or the joystick cannot be read.
    virtual void GetState(JoystickState* state) = 0;

    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

protected:
    Joystick() = default;
};
