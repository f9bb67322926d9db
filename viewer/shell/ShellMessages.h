#pragma once
// Message boxes of the shell and the string table they show. In batch
// runs and headless starts (VT_BATCH or VT_HEADLESS set) a box is written
// to the log instead, so nothing waits for a user.

#include <string>

enum : int {
    MB_ICONERROR = 0x10,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    STRING_INTERNAL_ERROR = 3048,
};

// The text of a string resource (empty when unknown).
std::string LoadResourceString(int id);
// True when boxes go to the log.
bool MessageBoxesToLog();
// Shows text with a Win32-style box style; answers the button pressed
// (1 = OK; -1 when nothing was shown).
int ShowShellMessageBox(const std::string& text, const std::string& caption, int style);

// Posts WM_SHOW_MESSAGE_BOX (style 48, the string number) to the main
// window; false when there is none. Any thread.
bool PostWarningBox(int stringId);
// String 3048 with the code text, as an error box; answers 0.
int ShowInternalError(const std::string& codeText);
