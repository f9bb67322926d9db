#pragma once
// The viewer's profile values: integers by section and entry under the
// key "Brenlow Software" of the current user's settings store.

#include <string>
#include <string_view>

int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue);
bool WriteProfileInt(std::string_view section, std::string_view entry, int value);
// Empty when the value is missing or not a text.
std::string GetProfileString(std::string_view section, std::string_view entry);
bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view text);
