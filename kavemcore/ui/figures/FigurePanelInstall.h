#pragma once
// Registers the panel types of the figure, outside, layer, defect and
// debug panels and puts their openers, with the parameter appraiser
// panel's, into the desktop menu's "Open" submenu.

#include "KavemApi.h"

KAVEM_API void InstallFigurePanels();
