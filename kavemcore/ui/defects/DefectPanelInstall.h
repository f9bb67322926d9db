#pragma once
// The defect panels' part of the engine's start-up: the defect panel
// types, the defect library's item in the desktop menu's "Open" submenu
// and the main menu's and inner palette's defect actions.

#include "KavemApi.h"

// Once a process; later calls do nothing.
KAVEM_API void InstallDefectPanels();
