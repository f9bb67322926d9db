#pragma once
// The engine's hold on sysdeck's frame surface, the quit event it hands to
// sysdeck and the mouse hook sysdeck calls.
//
// Every drawing pass brackets its work with LockScreen and UnlockScreen,
// under sysdeck's screen-output lock (CScreenOutputLock). The lock is where
// the engine learns the surface's size: when width, height or pitch differ
// from the last ones seen, the lock refuses, passes the new size to the
// screen output and signals SURFACE_CHANGED_EVENT; no drawing happens until
// the main loop has repainted and reset the event.

#include "KavemApi.h"
#include "sysdeck/Sync.h"

// Manual reset; signalled on a change of the surface's geometry, reset by
// the main loop's repaint.
KAVEM_API extern Notification SURFACE_CHANGED_EVENT;

// 1 when the caller may draw (the surface is locked and described to the
// screen output), else 0. Nested locks count.
KAVEM_API int LockScreen();
// Ends one successful LockScreen; the last one unlocks sysdeck's surface.
KAVEM_API void UnlockScreen();
// The same; the changed rectangle is not used.
KAVEM_API void UnlockScreen(int left, int top, int right, int bottom);
// The nesting depth of LockScreen.
KAVEM_API int GetScreenLockCount();

// Registers the quit event with sysdeck, then realises the display palette.
KAVEM_API void InitGraphicsNotification();
// Signals the quit event: sysdeck's main loop call records the request.
KAVEM_API void RequestQuit();
// Releases sysdeck's screen when the engine has had a surface from it.
KAVEM_API void ReleaseScreen();

// sysdeck's mouse callback: hands the four values on to PostMouseEvent.
KAVEM_API void MouseHook(int first, int x, int y, int buttons);

// Tests: no lock, no geometry seen, the event reset.
void ResetScreenLockForTest();
