#pragma once
// Saving the current project, and the undo and redo steps and menus. Main
// thread only.

#include "KavemApi.h"
#include "document/CurrentProject.h"

#include <string>
#include <vector>

class MENU;
class UNDO_HISTORY;

enum { UNDO_MENU_ENTRIES = 20 };

// Saves the project to the current project file: false (with nothing
// saved) when there is none or the save failed.
KAVEM_API bool SaveCurrentProject();
// SaveCurrentProject with a current file, else the save dialog.
KAVEM_API void SaveProjectOrAsk();

// Runs the history's undo n times (fewer when it empties); answers the
// steps run.
KAVEM_API int UndoSteps(UNDO_HISTORY* history, int n);
KAVEM_API int UndoOneStep();
KAVEM_API int RedoOneStep();
// One value item per entry, the newest first, captioned with its text;
// item n runs n steps. A 21st entry shows as a plain "..." and ends the
// list.
KAVEM_API void FillUndoMenu(MENU* menu, void* argument);
KAVEM_API void FillRedoMenu(MENU* menu, void* argument);
