#pragma once
// The viewer's profile values: integers by section and entry under the
// key "Brenlow Software" of the current user's settings store.

#include <string_view>

int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue);
bool WriteProfileInt(std::string_view section, std::string_view entry, int value);
