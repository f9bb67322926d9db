#pragma once

#include <SDL.h>

#include <mutex>

// Every SDL call of the library that touches the display or the event
// queue runs under this lock, so that the engine's thread (drawing) and
// the window's thread (messages) never meet inside SDL. Taken after the
// screen-output lock and the device's own lock, never before them.
std::recursive_mutex& SdlLock();

// SDL_InitSubSystem with the library's hints (no signal handlers, no quit
// event when the window closes). True on success.
bool InitSdl(Uint32 flags);
// Ends SDL altogether (tests).
void QuitSdl();

// ---- Window input ------------------------------------------------------------
//
// One descriptor gathers what the window's thread waits on: the display
// connection and a wake-up of our own for events posted from other
// threads. Made once; lives as long as the process.

// Starts SDL's event queue and the descriptor; false when SDL's events
// cannot start.
bool EnsureEvents();
// The display connection of this window joins the descriptor (X11 only;
// other drivers have none and rely on the pending-event check).
void WatchDisplay(SDL_Window* window);
// Registers the descriptor and the pending-event check as the calling
// thread's host input.
void RegisterWindowInput();
// Waits up to ms (negative: no limit) for window input; true when some is
// pending.
bool WaitForWindowInput(int ms);
// The descriptor (-1 before SDL's events started) and the pending-event
// check that RegisterWindowInput registers.
int WindowInputFd();
bool WindowInputWaiting();

// The library's own messages, posted into SDL's queue from any thread.
enum class WindowMessage { Quit, Restore };
void PostWindowMessage(WindowMessage message);
// The message an event carries, when it is one of ours.
bool IsWindowMessage(const SDL_Event& event, WindowMessage* message);
