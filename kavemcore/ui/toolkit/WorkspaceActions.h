#pragma once
// Actions and submenus by caption: the items and buttons of the workspace
// bar and the main menu whose opener lives in a subject folder or a higher
// area look it up here by caption; each folder installs its openers at
// start-up. Without one the item is shown disabled. Also the bar's
// pictures that panels show too.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Widgets.h"  // MENU_FILL

#include <cstdint>

typedef void (*WORKSPACE_ACTION)();
// Whether an action has something to work on now.
typedef bool (*WORKSPACE_AVAILABLE)();

// An installed action with its item's tooltip (null: none) and, when set,
// whether the item is enabled now.
struct WORKSPACE_ACTION_ENTRY {
    WORKSPACE_ACTION action = nullptr;
    const char* tip = nullptr;
    WORKSPACE_AVAILABLE available = nullptr;
};

// The action of the item or button captioned text (null removes it), with
// the item's tooltip (null: none; the text must outlive the action); with
// available, the menu item is disabled while it answers false.
KAVEM_API void SetWorkspaceAction(const char* caption, WORKSPACE_ACTION action, const char* tip = nullptr,
                                  WORKSPACE_AVAILABLE available = nullptr);
// The action installed for the caption; null when none.
KAVEM_API WORKSPACE_ACTION FindWorkspaceAction(const char* caption);
// The entry installed for the caption; null when none. It keeps its
// address until the caption's action is removed; setting the action again
// changes it in place.
KAVEM_API const WORKSPACE_ACTION_ENTRY* FindWorkspaceActionEntry(const char* caption);

// The filler of the submenu captioned text (null removes it).
KAVEM_API void SetWorkspaceSubmenu(const char* caption, MENU_FILL fill);
// The filler installed for the caption; null when none.
KAVEM_API MENU_FILL FindWorkspaceSubmenu(const char* caption);

// The bar's 32 x 32 movement picture (one face).
KAVEM_API const uint8_t* MovementIconPicture();
// The bar's 32 x 32 create-diamond picture (one face).
KAVEM_API const uint8_t* CreateDiamondIconPicture();
