#pragma once

#include "sysdeck/Export.h"

// The assertion box that every self-check of the system ends in.
//
// DoAssert writes text to standard error, then asks the user (caption
// "Kavem", buttons Yes, No and Cancel, No as default):
//   Yes    ends the process at once with a non-zero exit code;
//   No     returns 0 to the caller, which goes on;
//   Cancel goes on as No (a break into a debugger would end a process
//          without one) and writes a line saying so to standard error.
// The box is an SDL2 message box. In batch runs (environment variable
// VT_BATCH set to anything but "" or "0") and where there is no display,
// the text on standard error is all that happens and No is the answer.
// May be called from any thread; boxes are shown one at a time.
SYSDECK_API int DoAssert(const char* text);

enum class AssertButton { Yes, No, Cancel };

// Shows the assertion box in place of the built-in one: a host with its
// own toolkit, or a test that answers it. Gets the caption and the full
// message text, returns the button chosen. Called while no other box is
// open, on the thread that called DoAssert.
typedef AssertButton (*AssertBoxAsker)(const char* caption, const char* message, void* context);

// Installs asker (null restores the built-in box). An installed asker is
// asked in batch runs too.
SYSDECK_API void SetAssertBoxAsker(AssertBoxAsker asker, void* context);
