#pragma once
// The dialog that fills itself with the rows of a value object, titled
// and given a row of buttons by a second object (the dialog source).
//
// Dialog-source requests (getValue with type 1 for a text, which answers
// a const char*, and type 2 for an int; setValue with type 2); 0 answers
// success, and a failed request takes the default given:
//   0x10001 text      the title (default: none)
//   0x10003 set       1 when the dialog is destroyed
//   0x10004 set       1 when any button is clicked
//   0x10005 int       after a click: non-zero closes the dialog (0)
//   0x10006 int       non-zero: no warning sound (0)
//   0x10007 int       the number of buttons (0)
//   0x10008 + i       text of button i; set to 1 when it is clicked
//   0x10108 + i int   0: button i disabled (enabled)
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/ParameterControls.h"

#include <vector>

class BITMAP_CONTROL;
class SCROLL_VIEW;

enum : int {
    DIALOG_TITLE = 0x10001,
    DIALOG_DESTROYED = 0x10003,
    DIALOG_CLICKED = 0x10004,
    DIALOG_CLOSE_AFTER_CLICK = 0x10005,
    DIALOG_QUIET = 0x10006,
    DIALOG_BUTTON_COUNT = 0x10007,
    DIALOG_BUTTON = 0x10008,
    DIALOG_BUTTON_ENABLED = 0x10108,
};

// Buttons 0 to 8 of the dialog filled last, then null; cleared when a
// dialog goes.
constexpr int PUBLISHED_BUTTONS = 10;
KAVEM_API extern BITMAP_CONTROL* PublishedDialogButtons[PUBLISHED_BUTTONS];

class KAVEM_API PARAMETER_DIALOG : public EDIT_PANEL {
public:
    struct Button {
        PARAMETER_DIALOG* dialog;
        BITMAP_CONTROL* control;
        int id;  // index
    };

    // Either source may be null; each is acquired while the dialog lives.
    PARAMETER_DIALOG(CALLBACK_LIST* source, CALLBACK_LIST* dialogSource);
    ~PARAMETER_DIALOG() override;

    void clicked(int index);
    // The dialog source's int, or the fallback when it fails.
    int ask(int id, int fallback);

    CALLBACK_LIST* source;
    CALLBACK_LIST* dialogSource;
    PARAMETER_LIST* controls;
    SCROLL_VIEW* view;
    std::vector<Button*> buttons;
};

// Opens one centred on the screen and shown.
KAVEM_API PARAMETER_DIALOG* OpenParameterDialog(CALLBACK_LIST* source, CALLBACK_LIST* dialogSource);
