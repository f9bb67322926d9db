#pragma once
// The scene panels' part of the engine's start-up: the lens panel type,
// the window controls with their rows and live video windows, the
// control panel's item in the desktop menu's "Open" submenu and the main
// menu's scene actions.

#include "KavemApi.h"

// Once a process; later calls do nothing.
KAVEM_API void InstallScenePanels();
