#pragma once
// The messages a marking run's steps send to the panel (through the
// main-thread handler of the run's owner), the run's internal log, the
// lists kept from the last run, and the console commands that write them:
// OutProcessLog, OutIntermediateData, OutFinishResult and ClearMem.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/desktop/FileBrowser.h"

#include <memory>
#include <string>
#include <vector>

class MARKING;
class MARKING_HOST;
struct INTERMEDIATE_SOLUTION;
struct RUN_OWNER;

// The record of "InternalSolution": a marking (null for none) and its
// report text (first line the title).
struct KAVEM_API RUN_SOLUTION_MESSAGE {
    const MARKING* marking;
    const char* text;
};

// The record of "scanProcessData": photo, contour (either may be null) and
// the status text.
struct KAVEM_API RUN_SCAN_RECORD {
    void* photo;
    void* contour;
    const char* text;
};

// A duration: h:mm:ss from an hour, m:ss from two minutes, m:ss.t from one,
// else s.t (parts truncated). out holds at least 32 bytes.
KAVEM_API void FormatDuration(char* out, double seconds);

// The run's messages (names compared without case); key is the RUN_OWNER.
KAVEM_API void HandleRunMessage(void* key, const char* name, void* data);
// Unless the process value keepId (bool) is set, the named box, when
// checked, is clicked once.
KAVEM_API void UncheckFinishedStep(MARKING_HOST* panel, int keepId, const char* box);
// "OutputInternalLog" to the running process (full: every line, and each
// later one at once): 1; 0 when no run goes on.
KAVEM_API int RequestInternalLogOutput(MARKING_HOST* panel, bool full);

// The last completed run's log lines and intermediate solutions.
KAVEM_API const std::vector<std::string>& LastRunLog();
KAVEM_API const std::vector<std::unique_ptr<INTERMEDIATE_SOLUTION>>& LastRunSolutions();
// The completion's part: both lists replaced by copies of the run's.
KAVEM_API void KeepLastRunLists(const RUN_OWNER* owner);
// Both lists emptied.
KAVEM_API void ClearLastRunLists();

// The console commands (argv[0] the name); each answers 0.
KAVEM_API int OutProcessLogCommand(int argc, char** argv);
KAVEM_API int OutIntermediateDataCommand(int argc, char** argv);
KAVEM_API int OutFinishResultCommand(int argc, char** argv);
KAVEM_API int ClearMemCommand(int argc, char** argv);
// Binds the four commands (start-up).
KAVEM_API void BindRunFileCommands();

// "Load Intermediate Solutions...": the file browser over ".imd" files,
// and its callback, which answers 0 (a file that cannot be read keeps the
// browser open).
KAVEM_API int LoadIntermediateSolutions(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);
KAVEM_API FILE_BROWSER* OpenLoadIntermediateDialog();
// The entries of an ".imd" file added to the marking panel (flags 7312),
// one "%s: %s [%s]\n" line printed each; false when the file could not be
// read (nothing added).
KAVEM_API bool LoadIntermediateSolutionsFile(const char* path);

// The next scene image's file name: process value 122 (a format with one
// integer conversion) filled with value 125, which then counts on; else
// "Scene%03i.bmp" with a counter of the program's lifetime.
KAVEM_API std::string NextSceneImageName(MARKING_HOST* panel);

// The preview period of scan records (0 or less: every record).
KAVEM_API void SetRunPreviewPeriod(int period);
KAVEM_API int RunPreviewPeriod();
