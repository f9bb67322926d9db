#pragma once
// The "Inner" tools menu of the main menu: launchers of the engine's tool
// panels, each given the menu's argument.
//
// Main thread only.

#include "KavemApi.h"

class MENU;

// The tools, in the menu's order; the argument is the object they act on
// (null: none).
KAVEM_API void FillInnerToolsMenu(MENU* menu, void* argument);
