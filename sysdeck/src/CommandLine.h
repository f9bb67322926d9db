#pragma once

#include <string>
#include <vector>

// True when one of the program's arguments (after its name) is exactly
// the switch, e.g. "/wnd". Whole arguments only: paths here are full of
// slashes.
bool HasSwitch(const char* name);

// Tests replace the program's arguments; an empty list restores them.
void SetArgumentsForTest(std::vector<std::string> arguments);
