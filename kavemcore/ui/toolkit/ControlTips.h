#pragma once
// Tool tips: the tip text of the widget the pointer rests on, shown in a
// small window below the pointer once it stayed there a moment, and gone
// when the pointer leaves the widget or a button is pressed.

#include "KavemApi.h"

class Control;

enum : int {
    CONTROL_TIP_DELAY_MS = 500,  // the rest before a tip shows
};

// The desktop's mouse dispatcher tells of the control now under the
// pointer (null: none) at the pointer's screen point; a widget with a tip
// text gets its tip after the delay.
KAVEM_API void NoteControlUnderMouse(Control* control, int x, int y);
// Takes a shown tip off the screen and forgets a pending one.
KAVEM_API void HideControlTip();
// The text of the tip on the screen, null when none is shown.
KAVEM_API const char* GetShownControlTip();
