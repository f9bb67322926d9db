#pragma once
// Where reports are written: a folder of the report's own in the temporary
// folder while it is made (removed when the report is done, or at exit
// when a program was handed a file in it), and the saved-reports folder
// of the data folder for a report the user could not be shown.

#include "KavemApi.h"

#include <string>

// A new folder "report-XXXXXX" of the temporary folder that only this
// user can write, removed at exit unless removed before; empty when it
// cannot be made.
KAVEM_API std::string MakeReportFolder();
// Whether the file lies in a report folder made here and not yet removed.
KAVEM_API bool IsInReportFolder(const std::string& file);
// Removes the folder with what it holds now.
KAVEM_API void RemoveReportFolder(const std::string& folder);
// The folder of kept reports: "Reports" in the data folder.
KAVEM_API std::string SavedReportsFolder();
// Moves the file into the kept reports under its own name (a number added
// when that name is taken); the new path, or empty when it cannot be
// kept (the file is then left where it was).
KAVEM_API std::string KeepReportFile(const std::string& file);
// Removes every report folder still there (done at exit).
KAVEM_API void RemoveReportFolders();
