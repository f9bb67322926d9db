/*
 * Builds a panel's row of menu buttons and opens their popups. Adding a menu creates an entry and
 * its button in the panel's window. A click hands that entry to PanelMenuClick, which places the
 * popup filled by the entry's callback. The bar owns both objects.
 */
#include "ui/toolkit/PanelMenuBar.h"

#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/Widgets.h"

PANEL_MENU_BAR::PANEL_MENU_BAR(PANEL* owner) : panel(owner) {}

PANEL_MENU_BAR::~PANEL_MENU_BAR()
{
    for (PANEL_MENU_ENTRY* e : entries) {
        // The button goes first because its callback holds a raw pointer to the entry.
        delete e->button;
        delete e;
    }
}

PANEL_MENU_ENTRY* PANEL_MENU_BAR::addMenu(const char* text, MENU_FILL fill, void* argument)
{
    const int width = GetDefaultFont()->textWidth(text) + 12;
    auto* entry = new PANEL_MENU_ENTRY{fill, argument, nullptr};
    entry->button = new BUTTON(panel->getWindow(), nextX, 22, width, 20, nullptr,
                               [](void* e) {
                                   PanelMenuClick(static_cast<PANEL_MENU_ENTRY*>(e));
                                   return 1;
                               },
                               entry);
    entry->button->setLook(nullptr);
    entry->button->setText(text);
    entry->button->attach();
    // Buttons touch without a gap: texts 30 and 50 wide put them at 2 and 44 and leave nextX at
    // 106.
    nextX += width;
    entries.push_back(entry);
    return entry;
}

PANEL_MENU_BAR* MakePanelMenuBar(PANEL* panel)
{
    return new PANEL_MENU_BAR(panel);
}

MENU* PanelMenuClick(PANEL_MENU_ENTRY* entry)
{
    if (!entry || !entry->fill || !entry->button)
        return nullptr;
    int left = 0, top = 0, right = 0, bottom = 0;
    entry->button->getBox(&left, &top, &right, &bottom);
    const Gr_box window = entry->button->getWindow()->bounds();
    return ShowPopupMenu(entry->fill, entry->argument, window.left + left, window.top + bottom + 1);
}

void FreePanelMenuBar(PANEL_MENU_BAR* bar)
{
    delete bar;
}
