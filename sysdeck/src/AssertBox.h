#pragma once

#include "sysdeck/Assert.h"

#include <SDL.h>

#include <string>

// The assertion box's caption, text and buttons.
inline constexpr const char* kAssertCaption = "Kavem";

inline std::string AssertMessage(const char* text)
{
    std::string message = "An error occured in the software:\n";
    message += text ? text : "";
    message += " Close the application (Cancel to debug, No to ignore)?";
    return message;
}

// Button ids are the AssertButton values; No answers Return, and closing
// the box or Escape also gives No.
struct AssertBoxData {
    SDL_MessageBoxButtonData buttons[3];
    SDL_MessageBoxData box;

    AssertBoxData(const char* caption, const char* message)
        : buttons{{0, static_cast<int>(AssertButton::Yes), "Yes"},
                  {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                   static_cast<int>(AssertButton::No), "No"},
                  {0, static_cast<int>(AssertButton::Cancel), "Cancel"}},
          box{SDL_MESSAGEBOX_ERROR | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT, nullptr, caption, message, 3,
              buttons, nullptr}
    {
    }
    AssertBoxData(const AssertBoxData&) = delete;
    AssertBoxData& operator=(const AssertBoxData&) = delete;
};
