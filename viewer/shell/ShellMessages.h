#pragma once
// Message boxes of the shell and the string table they show.

#include "viewer/automation/MessageBoxes.h"

#include <string>

enum : int {
    STRING_LAYOUT_OPEN_FAILED = 130,
    STRING_LAYOUT_CORRUPTED = 131,
    STRING_LAYOUT_CREATE_FAILED = 132,
    STRING_LAYOUT_EXTENSION = 133,
    STRING_LAYOUT_FILTER = 134,
    STRING_TREE_SCAN = 3003,
    STRING_TREE_SOLUTIONS = 3005,
    STRING_TREE_INCLUSIONS = 3006,
    STRING_TREE_OPERATIONS = 3013,
    STRING_INTERNAL_ERROR = 3048,
};

// The text of a string resource (empty when unknown).
std::string LoadResourceString(int id);

// The string with its "%s" replaced by value.
std::string FormatResourceString(int id, const std::string& value);

// Posts WM_SHOW_MESSAGE_BOX (style 48, the string number) to the main
// window; false when there is none. Any thread.
bool PostWarningBox(int stringId);
// String 3048 with the code text, as an error box; answers 0. Any thread
// (the box is shown on the GUI thread).
int ShowInternalError(const std::string& codeText);
