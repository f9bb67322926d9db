#pragma once
// A row of text buttons along the top of a panel, each opening a popup
// menu filled by a callback, as a window's menu bar does. Main thread.

#include "KavemApi.h"
#include "ui/toolkit/Menu.h"

#include <vector>

class BUTTON;
class PANEL;

struct KAVEM_API PANEL_MENU_ENTRY {
    MENU_FILL fill = nullptr;
    void* argument = nullptr;
    BUTTON* button = nullptr;
};

class KAVEM_API PANEL_MENU_BAR {
public:
    explicit PANEL_MENU_BAR(PANEL* panel);
    PANEL_MENU_BAR(const PANEL_MENU_BAR&) = delete;
    PANEL_MENU_BAR& operator=(const PANEL_MENU_BAR&) = delete;
    // Deletes every entry's button and the entry.
    virtual ~PANEL_MENU_BAR();

    // A frameless button with the text in the panel's window at (nextX,
    // 22), as wide as the text in the panel font + 12 and 20 high, that
    // opens the menu; nextX moves past it.
    virtual PANEL_MENU_ENTRY* addMenu(const char* text, MENU_FILL fill, void* argument);

    PANEL* panel;
    int nextX = 2;
    std::vector<PANEL_MENU_ENTRY*> entries;
};

KAVEM_API PANEL_MENU_BAR* MakePanelMenuBar(PANEL* panel);
// The entry's menu (nothing without a fill) just below the left corner of
// its button: the window's x + the button's left, the window's y + the
// button's bottom + 1. Answers the open menu, null when none opened.
KAVEM_API MENU* PanelMenuClick(PANEL_MENU_ENTRY* entry);
// Null is allowed.
KAVEM_API void FreePanelMenuBar(PANEL_MENU_BAR* bar);
