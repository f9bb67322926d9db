#pragma once
// The warning panel: a text and two picture buttons (confirm, cancel).
// While one is open its mouse filter takes every event from the rest of
// the desktop: only presses inside the newest warning panel, below its
// title bar, reach it. Open panels form a stack, the newest on top.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Panel.h"

class MOUSE_FILTER;
class TEXT_CONTROL;
class WIDGET;

typedef void (*WARNING_CALLBACK)(void* argument);

enum : int {
    WARNING_PANEL_HEIGHT = 148,
    WARNING_BUTTON_WIDTH = 48,
    WARNING_BUTTON_HEIGHT = 32,
    WARNING_TITLE_ROWS = 26,  // presses this close to the top are swallowed
};

class KAVEM_API WARNING_PANEL : public PANEL {
public:
    // Titled "WARNING", width x 148 with its top centre at (x, y); the
    // text centred at y = 40, confirm at (8, 70), cancel at (width - 56,
    // 70). Its mouse filter goes first in the desktop's chain.
    WARNING_PANEL(int x, int y, int width, void* argument, const char* text);
    ~WARNING_PANEL() override;

    // Enter clicks confirm, Backspace cancel.
    void onKey(int key) override;

    void setConfirm(WARNING_CALLBACK callback, void* argument);
    void setOnClose(WARNING_CALLBACK callback) { closeCallback = callback; }
    // The confirm callback, then close.
    void confirm();
    // Destroys the panel, repaints what it covered, then calls the close
    // callback with the argument.
    void close();

    WARNING_PANEL* previous;
    MOUSE_FILTER* filter;
    char* textCopy;
    WIDGET* confirmButton;
    WIDGET* cancelButton;
    TEXT_CONTROL* text;
    void* argument;
    WARNING_CALLBACK confirmCallback;
    WARNING_CALLBACK closeCallback;
};

// The newest open warning panel, null when none is open.
KAVEM_API WARNING_PANEL* GetTopWarningPanel();
