#pragma once
// Diamond figures made from the registered cuttings: the "Diamond"
// submenu that lists the cuttings grouped by class, the "DIAMOND" panel
// with a list of every cutting and a "Create" button, and the conversion
// of a brilliant figure into the other brilliant class from its context
// menu.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Menu.h"

class DIAMOND_ENTRY;
class DIAMOND_STORAGE;
class IMAGE_BUTTON;
class LIST_CONTROL;
class LIST_MODEL;
class MENU;
class OBJECT;
class TOGGLE_BUTTON;

// An action of a cuttings menu: called with its two arguments.
typedef void (*CUTTING_ACTION)(void* argument1, void* argument2);
// Describes the menu action of a stored diamond: true with the outputs
// set (the text is copied), false for no action.
typedef bool (*CUTTING_DESCRIBE)(MENU* menu, CUTTING_ACTION* callback, void** argument1, void** argument2,
                                 const char** text, int* value, DIAMOND_STORAGE* stored, void* user);

// One item per group of registered cuttings of one class (each cutting of
// the user class alone), in registration order: a value item for a group
// of one action, a submenu item labelled with the first action for more.
KAVEM_API void AddCuttingsMenu(MENU* menu, CUTTING_DESCRIBE describe, void* user);
// The "Diamond" submenu: every cutting creates a figure of itself,
// labelled with its registration title.
KAVEM_API void ShowCuttingsSubmenu(MENU* menu);
// A figure of the stored diamond (MakeFigureFromStorage), announced as
// changed, and a refresh posted. Null when none could be made.
KAVEM_API DIAMOND_ENTRY* CreateFigureFromStorage(DIAMOND_STORAGE* stored);

enum : int {
    DIAMOND_PANEL_ID = 4865,  // its remembered position
};

// The "DIAMOND" panel: a list of every cutting (several rows can be
// selected) and "Create", which makes a figure of each selected one.
class KAVEM_API DIAMOND_PANEL : public EDIT_PANEL {
public:
    // 192 x 256 at (x - 96, y - 8) about the remembered position; the
    // list filled.
    DIAMOND_PANEL();
    // Remembers the position.
    ~DIAMOND_PANEL() override;

    // A figure per selected row; answers how many were made.
    int createSelected();

    LIST_MODEL* model;
    LIST_CONTROL* list;
    BUTTON* createButton;
    IMAGE_BUTTON* dragButton;
    TOGGLE_BUTTON* selectToggle;
};

// Makes the "DIAMOND" panel and shows it.
KAVEM_API DIAMOND_PANEL* OpenDiamondPanel();

// Adds "Convert to Brilliant" (first class) or "Convert to old Brilliant"
// (second class) for the figure; nothing for another figure (see
// BrilliantConversionKind). The item,
// or null.
KAVEM_API MENU_ITEM* AddBrilliantConversionItem(DIAMOND_ENTRY* figure, MENU* menu);
// The item's action: the figure's model and placement become those of the
// other class; the figure is announced as changed, updated and a refresh
// posted. False for a figure of neither class.
KAVEM_API bool ConvertBrilliantFigure(DIAMOND_ENTRY* figure);
