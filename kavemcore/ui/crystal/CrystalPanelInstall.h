#pragma once
// The crystal panels' part of the engine's start-up: the crystal and
// fragment panel types, their items in the desktop menu's "Open" submenu
// and the main menu's crystal price action.

#include "KavemApi.h"

// Once a process; later calls do nothing.
KAVEM_API void InstallCrystalPanels();
