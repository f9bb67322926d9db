#pragma once
// The contour control's part of the engine's start-up: its item in the
// desktop menu's "Open" submenu and the main menu's contour action.

#include "KavemApi.h"

// Once a process; later calls do nothing.
KAVEM_API void InstallContourPanels();
