#pragma once
// The questions asked before the engine opens another project or ends:
// whether to save the modified project, and whether to park the motors
// that stand away from their power-off position. Also the "Intensive
// Motor Test" submenu and small workspace services of the panels.
//
// Main thread only.

#include "KavemApi.h"

#include <cstdint>
#include <string>

class EDIT_PANEL;
class MENU;
class PANEL;
class TEXT_LABEL3;

typedef void (*PROMPT_CALLBACK)(void* argument);

enum : int {
    PARK_PROMPT_WIDTH = 384,
    PARK_PROMPT_HEIGHT = 128,
    EVENT_SYSTEM_KEY = 7951,  // 0x1F0F
};

// Bit 3: the exit does not park the motors at once but waits at the park
// prompt.
KAVEM_API extern uint32_t EngineOptionWord;

// With a modified project: "Warning !" / "Save changes to <path> ?" (the
// path shortened to 200 characters, "(noname)" without a file) with "Yes"
// (onYes), "NO" (onNo) and "Cancel" (nothing), and the warning sound.
// Otherwise onNo (argument) at once. Answers whether the question was
// shown.
KAVEM_API bool SaveChangesPrompt(PROMPT_CALLBACK onYes, PROMPT_CALLBACK onNo, void* argument);
// Saves to the current file, then next (argument). Without a current file
// the save dialog comes first and next follows a save made there. A save
// that fails shows the error and next does not run.
KAVEM_API void SaveProjectThen(PROMPT_CALLBACK next, void* argument);

// SaveChangesPrompt (save, then ExitCheck; ExitCheck).
KAVEM_API void ExitWithPrompt();
// With every motor parked: the parked state is recorded and the program
// ends (EndProgram). Otherwise the open park prompt flashes, or one is
// opened, which parks at once unless Shift is held or bit 3 of
// EngineOptionWord is set.
KAVEM_API void ExitCheck();
// The park prompt while it is open, else null.
KAVEM_API EDIT_PANEL* GetParkPrompt();
// The first line of the park prompt for the motors of the mask.
KAVEM_API std::string MotorsMessage(int mask);

// The start items of the motors that exist, "Intensive Motor (only init)"
// and "Stop Intensive motor test"; start items are disabled while a test
// runs, the stop item while none runs.
KAVEM_API void FillIntensiveMotorTestMenu(MENU* menu, void* argument);

// Centres the panel on x with its top edge 8 pixels above y, puts it in
// front of its layer and repaints what it left.
KAVEM_API void PlacePanelAbovePoint(PANEL* panel, int x, int y);
// With Ctrl: a nested message loop until it is stopped; with Alt: the
// action of "Debug settings" (the "LINK" debug settings panel, flashed
// when open); else event 7951.
KAVEM_API void SystemKeyAction();
