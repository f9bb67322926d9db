#pragma once
// Sets sysdeck's modifier state the way a key release would.

#include "sysdeck/Input.h"
#include "sysdeck/Window.h"

#include <SDL.h>

namespace desktop_test {

// A key release with the modifiers, pumped; false when the state did not
// follow (no event queue).
inline bool SetModifiers(Uint16 mod)
{
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_LSHIFT;
    e.key.keysym.mod = mod;
    if (SDL_PushEvent(&e) != 1)
        return false;
    PumpWindowMessages(0);
    return ((getkeyflags() & 0x3) != 0) == ((mod & KMOD_SHIFT) != 0);
}

}  // namespace desktop_test
