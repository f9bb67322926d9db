#pragma once
// Registers the panel types of the figure, outside, layer, defect and
// debug panels and puts their openers into the desktop menu's "Open"
// submenu.

#include "KavemApi.h"

KAVEM_API void InstallFigurePanels();
