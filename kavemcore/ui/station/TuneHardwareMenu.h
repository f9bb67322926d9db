#pragma once
// The main menu's "Tune hardware" submenu: the station's tuning tools.
//
// Main thread only.

#include "KavemApi.h"

class MENU;

// The entries of the submenu (the station installs it at start-up).
KAVEM_API void FillTuneHardwareMenu(MENU* menu, void* argument);
