#pragma once
// The desktop's own entries of the main menu and the workspace bar (the
// bar's actions, the timer, mouse, terminal and inner palette panels, the
// GemCad import of "Import/Export"): start-up enters each as a workspace
// action, and the mouse mode keys. Each folder enters its own panels (its
// Install...Panels).

#include "KavemApi.h"

KAVEM_API void InstallMenuActions();

class EDIT_PANEL;
// The "INNER OBJECTS" palette of the most used inner tools (the bar's
// INNER, "Main"'s "Inner..."): one at a time; opening it again brings it
// to the front. Buttons whose tool is not built are disabled.
KAVEM_API EDIT_PANEL* OpenInnerObjectsPalette();
