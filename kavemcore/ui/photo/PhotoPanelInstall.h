#pragma once
// The photo panels' part of the engine's start-up: the camera panel kind
// and its item in the desktop menu's "Open" submenu, the true view panel
// type and the main menu's camera action.

#include "KavemApi.h"

// Once a process; later calls do nothing.
KAVEM_API void InstallPhotoPanels();
