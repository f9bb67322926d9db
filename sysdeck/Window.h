#pragma once

// sysdeck's main window and process services: the per-turn redraw request,
// the quit request, the window's message pump, the trace channel and the
// local time.

#include "sysdeck/Export.h"
#include "sysdeck/Sync.h"

// The engine's main loop calls it once per turn. When the quit
// notification is registered and signalled it records the quit request
// (the next mouse event in the main window then posts the quit message).
// Returns 1 when the screen needs a full redraw (once per request), else 0.
SYSDECK_API int ProcessNextWinMessage();
// Registers the quit notification (null unregisters). The notification
// stays the caller's.
SYSDECK_API void SetGraphicsNotification(Notification* notification);

// Runs the main window's message handling on the window input waiting now,
// waiting up to timeout ms (WAIT_INFINITE: no limit) for the first. Call it
// on the thread that called init_video, whenever that thread's MakeWithMsg
// wait reports window input. Returns 0 when the quit message was taken
// (what follows it stays queued), else 1.
SYSDECK_API int PumpWindowMessages(unsigned long timeout);
// The window input init_video registers for its thread (SetHostInput), for
// a host that waits on more than the window: a descriptor that turns
// readable when window input may be waiting (-1 before the first window),
// and 1 when input is pending now.
SYSDECK_API int GetWindowInputDescriptor();
SYSDECK_API int WindowInputPending();

// Starts function on a new thread; when it returns, the process ends with
// its result as exit code. Meanwhile the calling thread pumps the window
// messages until the quit message arrives and then returns 0. The window
// gets its messages here only when this thread made it (init_video).
SYSDECK_API int RunMainloopThread(int (*function)());

// When tracing is on (registry value "TraceEnabled" of
// "Software\Brenlow Software\Kavem\Debug", current user, read once),
// writes "(%4d) thread %x: %s" (line number from 1, thread id, text) to
// standard error.
SYSDECK_API void OutputThreadMessage(const char* text);

// The local date and time (month 1-12). Null pointers are skipped.
SYSDECK_API void UpdateTimeStruc(int* year, int* month, int* day, int* hour, int* minute, int* second);

// The main window's caption ("Kavem" at the start); kept while there is
// no SDL window and given to the window when it is made. Null is "".
SYSDECK_API void SetWindowCaption(const char* title);
// Copies the caption into buffer (size bytes, cut to fit and terminated);
// answers its full length.
SYSDECK_API int GetWindowCaption(char* buffer, int size);

// No effect.
SYSDECK_API void cli();
SYSDECK_API void sti();
