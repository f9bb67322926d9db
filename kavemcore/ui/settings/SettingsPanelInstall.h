#pragma once
// The settings panels' part of the engine's start-up: the debug settings'
// item in the desktop menu's "Open" submenu and the main menu's colour,
// option and debug settings actions.

#include "KavemApi.h"

// Once a process; later calls do nothing.
KAVEM_API void InstallSettingsPanels();
