#pragma once
// The file dialogs over the browser through which the user saves the
// current project, opens a project file and writes the event log.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/desktop/FileBrowser.h"

// The save counter numbers the proposed project names ("Proj%i"); it grows
// after every successful save only.
KAVEM_API int GetSaveCounter();
KAVEM_API void IncrementSaveCounter();

// The run step of a project save dialog: the accepted path, the project
// type (another shows a warning and keeps the dialog), the project folder
// from the extra field, the save (SaveProjectFile without a step), and the
// counter. A failed save shows a warning and keeps the dialog and the
// counter. True when saved.
typedef bool (*PROJECT_SAVE_STEP)(const char* path, void* data);
KAVEM_API bool RunProjectSave(FILE_DIALOG_SITE& site, PROJECT_SAVE_STEP save, void* data);

// "Save project data": the project types, the proposed name, list mode and
// an editable field with the project folder. A type other than the
// project format, or a save that fails, shows a warning and keeps the
// dialog open.
KAVEM_API FILE_BROWSER* SaveProjectAsDialog();
// The same; after a successful save then (argument) runs on the next turn
// of the main loop. Nothing runs when the dialog is closed without a save.
KAVEM_API FILE_BROWSER* SaveProjectAsDialogThen(void (*then)(void* argument), void* argument);
// "Open project": the accepted file is opened later on the main loop.
KAVEM_API FILE_BROWSER* OpenProjectDialog();

// "Write event list": a text file; the proposed name counts up after each
// written file. A refused type or a file that cannot be written shows a
// warning and keeps the browser open.
KAVEM_API FILE_BROWSER* WriteEventLogDialog();
KAVEM_API int GetEventListFileCounter();

// The counters back to 0 (tests).
KAVEM_API void ResetProjectDialogCounters();
