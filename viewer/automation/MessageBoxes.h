#pragma once
// Plain message boxes with Win32-style box styles and button codes. In
// batch runs and headless starts (VT_BATCH or VT_HEADLESS set) a box is
// written to standard error instead and answers its first button, so
// nothing waits for a user. GUI thread only.

#include <functional>
#include <string>

enum : int {
    MB_OK = 0, MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2, MB_YESNOCANCEL = 3, MB_YESNO = 4, MB_RETRYCANCEL = 5,
    MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40,
    IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7,
};

bool MessageBoxesToLog();
// The button a box of style closes with when nobody answers it.
int DefaultButton(int style);
// Shows the box (or logs it); answers the button code.
int ShowPlainMessageBox(const std::string& text, const std::string& caption, int style);

// Replaces how boxes are shown (null: the default above); for tests.
using MessageBoxPresenter = std::function<int(const std::string& text, const std::string& caption, int style)>;
void SetMessageBoxPresenter(MessageBoxPresenter presenter);
