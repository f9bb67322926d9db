#pragma once
// The main menu's entries whose panels and commands are built (panels of
// the "Inner" submenu, the GemCad import of "Import/Export"): start-up
// enters each as a workspace action.

#include "KavemApi.h"

KAVEM_API void InstallMenuActions();

class EDIT_PANEL;
// The "INNER OBJECTS" palette of the most used inner tools (the bar's
// INNER, "Main"'s "Inner..."): one at a time; opening it again brings it
// to the front. Buttons whose tool is not built are disabled.
KAVEM_API EDIT_PANEL* OpenInnerObjectsPalette();
