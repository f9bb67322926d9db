#pragma once
// The main loop's key step: the keys sysdeck queued since the last turn.

#include "KavemApi.h"

// sysdeck's modifier flags.
enum : int {
    KEY_FLAGS_SHIFT = 0x03,
    KEY_FLAGS_CTRL = 0x0C,
    KEY_FLAGS_ALT = 0x30,
};

// Reads the modifier flags once, then takes every queued key and runs its
// action: F11 posts photo command 9 (with Shift 2), F8 saves the screen
// (with Shift the front window alone), Ctrl+P prints the wake-up states.
// Main thread.
KAVEM_API void DispatchKeys();

// Takes every other key: the desktop's field editing installs it; null
// drops them. Returns the handler it replaces.
typedef void (*KEY_HANDLER)(int key);
KAVEM_API KEY_HANDLER SetKeyHandler(KEY_HANDLER handler);

// Takes F8 with windowOnly set for Shift: the desktop's screen image save
// installs it; without one F8 does nothing.
typedef void (*SCREEN_SAVE_KEY)(int windowOnly);
KAVEM_API void SetScreenSaveKeyHandler(SCREEN_SAVE_KEY handler);

// Takes Ctrl+R (the station's settings panel): the desktop installs it;
// without one the key does nothing.
KAVEM_API void SetRegistryKeyHandler(void (*handler)());

// Asked first for every other key; answers 1 when it took the key. The
// desktop installs the mouse mode keys; null drops the hook.
typedef int (*MODE_KEY_HANDLER)(int key);
KAVEM_API void SetModeKeyHandler(MODE_KEY_HANDLER handler);
