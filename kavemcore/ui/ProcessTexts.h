#pragma once
// Process texts: named values (results, messages, measurements) that the
// station's processes set while they run, kept in order of first use.
// Main loop only; nothing is locked.

#include "KavemApi.h"

// Replaces the text of the entry named name (exact comparison) with a copy
// of text, or appends a new entry; answers the stored text.
KAVEM_API const char* SetNamedText(const char* name, const char* text);

// True, with the entry's text (null when it has none) in *text, when an
// entry of that name exists.
KAVEM_API bool GetNamedText(const char* name, const char** text);
