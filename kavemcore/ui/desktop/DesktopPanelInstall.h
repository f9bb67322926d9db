#pragma once
// The desktop panels' part of the engine's start-up: the recycler's hooks
// and its item in the desktop menu's "Open" submenu, the trash zone's
// deletion views and the main menu's Save & Load panel action.

#include "KavemApi.h"

// Once a process; later calls do nothing.
KAVEM_API void InstallDesktopPanels();
