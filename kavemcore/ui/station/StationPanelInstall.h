#pragma once
// The station panels' part of the engine's start-up that the main menu
// and the workspace bar reach: the scan panel and its model export, the
// motor move panel, the import from another scanner and the main menu's
// "Tune hardware" submenu.

#include "KavemApi.h"

// Once a process; later calls do nothing.
KAVEM_API void InstallStationPanels();
