#pragma once
// The workspace bar: the strip along the screen edge with the "Start"
// button, which opens the main menu, and the quick buttons. The main menu
// opens the panels of every area, opens and saves projects, lists the
// recent project files and ends the program.
//
// Items and buttons look their action up by caption
// (ui/toolkit/WorkspaceActions.h): each folder and higher area installs
// its openers with SetWorkspaceAction at start-up; without one the item is
// shown disabled.
//
// Main thread only.

#include "KavemApi.h"

class FILE_BROWSER;
class MENU;
class OBJECT;
class SYSTEM_PANEL;

enum : int {
    WORKSPACE_BAR_ROW = 24,
    WORKSPACE_START_WIDTH = 64,
    WORKSPACE_BOTTOM = 0x1,  // CreateWorkspaceBar flag: along the bottom edge
    MAIN_MENU_WIDTH = 640,
    SCENE_PANEL_MENU_QUERY = 43,  // a scene panel fills the MENU* handed in *out
};

// The bar's and the main menu's own actions: open, save and find
// projects, about, exit, the event log and motor queue items (the
// desktop's start-up, InstallMenuActions, enters them).
KAVEM_API void InstallWorkspaceBarActions();

// Makes the workspace record that a new bar links to the process objects,
// so that every saved project carries it; it answers a new object that
// the process objects then hold. The settings folder installs it with the
// record's type at start-up; without one the bar links none.
typedef OBJECT* (*WORKSPACE_RECORD_MAKER)();
KAVEM_API void SetWorkspaceRecordMaker(WORKSPACE_RECORD_MAKER make, int type);

// The unit of the quick buttons on a screen width pixels wide.
KAVEM_API int WorkspaceBarUnit(int width);

// Builds the bar (flags WORKSPACE_BOTTOM: along the bottom, else the top
// edge) on desktop layer 0, limits the popups to the rest of the screen
// and, unless one of its type is linked already, links a new workspace
// record to the process objects. A bar made before is replaced. Answers
// the bar.
KAVEM_API SYSTEM_PANEL* CreateWorkspaceBar(int flags);
// The bar; null before CreateWorkspaceBar.
KAVEM_API SYSTEM_PANEL* GetWorkspaceBar();
// Deletes the bar (the popup bounds return to the screen).
KAVEM_API void DestroyWorkspaceBar();
// The engine's start-up makes the bar along the bottom edge.
KAVEM_API void InstallWorkspaceBar();

// The main menu and its submenus.
KAVEM_API void FillMainMenu(MENU* menu, void* argument);
KAVEM_API void FillMainSubmenu(MENU* menu, void* argument);
// The "Inner" tools menu: the tools by caption (disabled until their
// opener is installed).
KAVEM_API void FillInnerToolsMenu(MENU* menu, void* argument);
KAVEM_API void FillImportExportMenu(MENU* menu, void* argument);
KAVEM_API void FillMiscellaneousMenu(MENU* menu, void* argument);
// Opens the main menu at the "Start" button (as a click on it does).
KAVEM_API MENU* OpenMainMenu();

// "Find model": picks a figure, placement or group defect (types 0x0A01-
// 0x0A03, 0x0E00, 0x0E01) of another project file and keeps it in the
// current project.
KAVEM_API FILE_BROWSER* OpenFindModelsDialog();

// The prompt of "Open project..." and the open-project button: save
// changes (saved to the current file), then the open dialog.
KAVEM_API void OpenProjectWithPrompt();
// The prompt of a recent-file item, then the file opened on the main loop.
KAVEM_API void OpenRecentWithPrompt(const char* path);
