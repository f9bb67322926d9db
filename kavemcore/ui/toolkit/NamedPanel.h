#pragma once
// NAMED_PANEL: the edit panel whose controls and value fields are kept
// under names, so that the panels built from names find them again, and
// grouped in pages that a tab bar switches. The panel owns what is
// registered: its destructor deletes the tab bar and the pages, then every
// registered control and field (the fields leave the focus ring as they
// go).
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/PanelPages.h"

#include <map>
#include <string>
#include <vector>

class Control;
class TAB_BAR;

class KAVEM_API NAMED_PANEL : public EDIT_PANEL {
public:
    // The EDIT_PANEL() part, no names; the derived panel places itself
    // with setRect.
    NAMED_PANEL();
    ~NAMED_PANEL() override;

    // A 20-pixel tab bar at (x, y) of the window; the pages made after it
    // get tabs.
    TAB_BAR* createTabBar(int x, int y, int width);
    // A new page (with its tab when there is a tab bar; the first page's
    // tab is the current one): its index, 1 for the first.
    int addPage(const char* name);
    // The current page becomes page index (none for index <= 0 or beyond
    // the pages); nothing is shown or hidden.
    void selectPage(int index);
    // selectPage, then only that page's controls shown.
    void showPage(int index);
    PANEL_PAGE* currentPage() const;
    PAGE_CONTROLS* currentPageControls() const;
    // Page index (1..n); null outside.
    PANEL_PAGE* page(int index) const;
    int pageCount() const { return pages_.empty() ? 0 : static_cast<int>(pages_.size()) - 1; }
    TAB_BAR* getTabBar() const { return tabBar_; }

    // The hidden pages' anchored controls follow a change of the window's
    // size, as the window moves the shown ones.
    void onLayout() override;

    // Registers the control (or field) under the name, replacing the one
    // registered there before (which is not deleted), and adds it to the
    // current page; with no current page it belongs to none and stays
    // shown. A null name or object is ignored.
    void addControl(Control* control, const char* name);
    void addValueField(EDIT* field, const char* name);
    // Null for a null or unknown name.
    Control* findControl(const char* name) const;
    EDIT* findValueField(const char* name) const;
    // Takes the name out of its table and the object out of the first page
    // holding it: the object (no longer owned by the panel), or null when
    // the name was not there.
    Control* removeControl(const char* name);
    EDIT* removeValueField(const char* name);

private:
    void forget(const void* object);

    // Looked up by a name's text without making a string of it.
    std::map<std::string, Control*, std::less<>> controls_;
    std::map<std::string, EDIT*, std::less<>> values_;
    TAB_BAR* tabBar_ = nullptr;
    // Element 0 the current page (or null), then the pages; empty before
    // the first page.
    std::vector<PANEL_PAGE*> pages_;
    PAGE_SWITCHER* switcher_ = nullptr;
    int width_ = -1;  // the window's size the hidden pages were laid out for
    int height_ = -1;
};

class BUTTON;

// A button of the panel's window with the text, registered under the name;
// the click gets the panel.
KAVEM_API BUTTON* AddNamedButton(NAMED_PANEL* panel, const char* name, int x, int y, int width, int height,
                                 const char* text, int (*click)(void* panel));
// A text label at (x, y) registered under the name.
KAVEM_API void AddNamedLabel(NAMED_PANEL* panel, const char* name, int x, int y, const char* text);
