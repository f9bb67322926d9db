#pragma once
// The engine's version text, for everything that names the build.

#include "KavemApi.h"

// The version words of the version text.
inline constexpr char KAVEM_VERSION_WORDS[] = "Version 5.7.471.0";

// The build date as "Nov  5 2014" (the day padded with a blank).
KAVEM_API const char* KavemBuildDate();

// The version text: the version words, a blank, the build date in
// parentheses and a full stop ("Version 5.7.471.0 (Nov  5 2014).").
KAVEM_API const char* KavemVersionText();
