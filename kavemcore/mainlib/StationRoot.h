#pragma once
// The station's registry root (the key path under HKEY_LOCAL_MACHINE under
// which the station keeps its settings) and the file browser's starting
// folder: stored texts, null until set.

#include "KavemApi.h"

// The slot takes a copy of the text (null for null); the old text is
// freed after the new one is stored.
KAVEM_API void ReplaceStoredText(char*& slot, const char* text);
KAVEM_API void SetRegistryRoot(const char* text);
KAVEM_API const char* GetRegistryRoot();
KAVEM_API void SetStartingFolder(const char* text);
KAVEM_API const char* GetStartingFolder();
