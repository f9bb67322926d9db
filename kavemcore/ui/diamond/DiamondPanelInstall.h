#pragma once
// The diamond panels' part of the engine's start-up: the panel types of
// the diamond and price panels, the parameter appraiser, modeler and
// cutting sample items, their items in the desktop menu's "Open" submenu
// and the main menu's and workspace bar's diamond actions.

#include "KavemApi.h"

// Once a process; later calls do nothing.
KAVEM_API void InstallDiamondPanels();
