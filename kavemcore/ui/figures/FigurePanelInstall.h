#pragma once
// The figure panels' part of the engine's start-up: the panel types of the
// figures, outside, layer, polygon, corrector and intersect panels, their
// items in the desktop menu's "Open" submenu and the main menu's figure
// actions.

#include "KavemApi.h"

class OBJECT;

// Once a process; later calls do nothing.
KAVEM_API void InstallFigurePanels();

// The newest figure of the type on the figure list; null when none.
KAVEM_API OBJECT* NewestFigure(int type);
