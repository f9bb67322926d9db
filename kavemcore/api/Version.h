#pragma once
// The engine's version.

#include "KavemApi.h"

// The version words of the version text.
inline constexpr char KAVEM_VERSION_WORDS[] = "Version 5.7.471.0";

// The version text: the version words, a blank, the build date in
// parentheses and a full stop ("Version 5.7.471.0 (Nov  5 2014).").
KAVEM_API const char* KavemVersionText();

// Writes the notice line, a blank and the version text into buffer, cut
// to size - 1 characters; the rest of the size bytes become zero. Nothing
// for a size of 0 or less.
KAVEM_API void ComposeVersionBanner(char* buffer, int size);
