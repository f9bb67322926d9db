#pragma once

#include <SDL.h>

// The window's side of the input queues.

// Queues a key code (dropped when 256 are queued) and signals the input
// notification.
void QueueKeyCode(int code);
// Signals the input notification, when one is registered.
void SignalInputNotification();

// Message handlers of the main window.
void OnKeyDown(const SDL_KeyboardEvent& key);
void OnKeyUp(const SDL_KeyboardEvent& key);
void OnTextInput(const char* utf8);
// Mouse move, button press or release; x, y in the client area.
void OnMouseMove(int x, int y, Uint32 buttonMask);
void OnMouseButton(int x, int y, Uint8 button, bool down);

// The code-page-866 byte of a Unicode character; -1 when it has none.
int Cp866FromUnicode(char32_t c);

// Tests: empties the queue and forgets modifiers, notification and callback.
void ResetInputForTest();
