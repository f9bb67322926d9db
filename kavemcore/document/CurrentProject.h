#pragma once
// The current project's file name, the recent project files and the
// project state word. Main thread only.

#include "KavemApi.h"

#include <string>
#include <vector>

enum { RECENT_PROJECT_FILES = 10 };

// Makes path (null: none) the current project file; with a path it is also
// the last project file, and with addToRecent it moves to (or is put at) the
// front of the recent files, compared in any case, the list kept to
// RECENT_PROJECT_FILES. The caption, which is also the main window's title,
// becomes "Kavem: <path>" ("Kavem" alone without a path).
KAVEM_API void SetCurrentProjectFile(const char* path, int addToRecent);
// Null when there is none.
KAVEM_API const char* GetCurrentProjectFile();
KAVEM_API const char* GetLastProjectFile();
KAVEM_API const std::vector<std::string>& GetRecentProjectFiles();
KAVEM_API const char* GetProjectCaption();

// Sets or clears bit 0 of the project state word.
KAVEM_API void SetProjectModified(int modified);
KAVEM_API int IsProjectModified();

// The current stone's identifier (null when none is set; null clears it)
// and its scale weight in carats (0 until set).
KAVEM_API void SetStoneId(const char* id);
KAVEM_API const char* GetStoneId();
KAVEM_API void SetScaleWeight(double carats);
KAVEM_API double GetScaleWeight();

// The project folder the save dialog shows and edits ("" until set; null
// clears it).
KAVEM_API void SetProjectFolder(const char* folder);
KAVEM_API const char* GetProjectFolder();
