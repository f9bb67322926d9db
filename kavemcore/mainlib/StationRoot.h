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

class OBJECT;

// The station delay of kind 1, 2, 3, 7 or 8 in seconds (the "Light
// inertia" setting, in that order); 0 for any other kind.
KAVEM_API double GetStationDelay(int kind);
// The object's name text, at most size - 1 characters, into the field,
// terminated; an object without one (or null) leaves the field empty.
KAVEM_API void CopyObjectText(char* field, int size, const OBJECT* object);
