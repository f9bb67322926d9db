#pragma once
// The marking panel's context menu (a right click on the panel where no
// control takes it): previous-objects options, object moving, the
// standard methods files, appraisal, the inclusion tools, the report, the
// inspection tools, the internal log and the laser tools; and the scene's
// four global state bits it shows. Main thread only.

#include "KavemApi.h"

class MarkingOutPanel;
class MENU;

// Bits 0-3 of the scene: bit 0 a running linked-program group (cleared by
// "Enable move object"), bit 3 "Move object only once".
KAVEM_API void SetGlobalStateBit(int bit, bool on);
KAVEM_API bool GetGlobalStateBit(int bit);

// Fills the menu for the panel (the MENU_FILL form; argument the panel).
KAVEM_API void FillProcessContextMenu(MENU* menu, void* panel);
// The standard methods submenu: one item per candidate file, newest
// first (argument the panel).
KAVEM_API void BuildStandardMethodsSubmenu(MENU* menu, void* panel);
// Gives the panel its context menu: a control under all others that
// opens it on a right press. The panel's construction calls it.
KAVEM_API void InstallProcessContextMenu(MarkingOutPanel* panel);
// The process tree monitor's "Optimization results" panel raised, or
// opened (and remembered by the monitor); nothing for an observer without
// a view (the null one).
KAVEM_API void OpenProcessTreePanel(MarkingOutPanel* panel);
// "More diamonds...": the process tree panel, then the diamond list's
// panel raised or opened.
KAVEM_API void OpenMoreDiamondsFromMenu(MarkingOutPanel* panel);
// The current year for the standard methods candidates (0: the clock's).
KAVEM_API void SetProcessMenuYear(int year);
