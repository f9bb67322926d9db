// Synthetic SDL input for tests that drive the window's message pump.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

namespace vt_test {

// Each helper zeroes an event, fills in the fields it is about and hands it to Push, so the rest,
// such as the window id, stay zero. Nothing is handled until the code under test pumps the queue.
struct SdlInput {
    // A filtered event answers 0 and an error a negative number, so both fail here. The assertion
    // returns from Push alone; the calling test goes on.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    static void KeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        // The scancode follows the current keyboard layout; KeyUp leaves it zero.
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        Push(e);
    }

    static void KeyUp(SDL_Keycode sym, Uint16 mod = KMOD_NONE)
    {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        Push(e);
    }

    static void Text(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Text longer than the event's fixed array is cut, leaving room for the terminator.
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        Push(e);
    }

    static void MouseButton(bool down, Uint8 button, int x, int y)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }

    // The state is the mask of held buttons, as a drag needs.
    static void MouseMove(int x, int y, Uint32 state)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = state;
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
    }

    static void WindowEvent(Uint8 event, int data1 = 0, int data2 = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        Push(e);
    }
};

}  // namespace vt_test
