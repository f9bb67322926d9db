#pragma once
// The main menu's "Tune hardware" submenu: the station's tuning tools.
//
// Main thread only.

#include "KavemApi.h"

class MENU;

// Adds the submenu "Tune hardware" (FillTuneHardwareMenu, the argument
// passed through, flags 0).
KAVEM_API void AddTuneHardwareSubmenu(MENU* menu, void* argument);
// The entries of the submenu.
KAVEM_API void FillTuneHardwareMenu(MENU* menu, void* argument);
