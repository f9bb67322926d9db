#pragma once
// Pages of a named panel: lists of controls, fields and nested lists that
// are shown and hidden together without being destroyed. A list's entries
// are its own; the objects in them are not.
//
// Main thread only.

#include "KavemApi.h"

#include <memory>
#include <vector>

class Control;
class DesktopWindow;
class EDIT;
class PAGE_SWITCHER;

enum : int {
    PAGE_ENTRY_CONTROL = 1,
    PAGE_ENTRY_EDIT = 2,
    PAGE_ENTRY_NESTED = 255,
};

class KAVEM_API PAGE_CONTROLS {
public:
    struct Entry {
        void* object;
        int kind;
    };

    PAGE_CONTROLS() = default;
    PAGE_CONTROLS(const PAGE_CONTROLS&) = delete;
    PAGE_CONTROLS& operator=(const PAGE_CONTROLS&) = delete;

    void addControl(Control* control);
    void addEdit(EDIT* field);
    // The nested list's parent becomes this list; it stays the caller's.
    void addNested(PAGE_CONTROLS* list);
    // 1 when the object's entry was there (and is gone).
    int remove(const void* object);
    bool holds(const void* object) const;

    // Shown; the entries go on their windows unless an ancestor is hidden
    // (then they come with it). Nested lists come when their own flag is
    // set.
    void showAll();
    // Every entry off its window (a nested list keeps its own flag, to come
    // back with this one); then hidden.
    void hideAll();
    // Only while hidden: the anchored entries follow the window's change of
    // size as the window moves its attached controls.
    void moveBy(int dx, int dy);
    void redrawAll();

    std::vector<Entry> entries;
    int shown = 1;
    PAGE_CONTROLS* parent = nullptr;

private:
    bool ancestorHidden() const;
};

typedef void (*PAGE_SHOWN)(void* argument);

class KAVEM_API PANEL_PAGE {
public:
    PANEL_PAGE(PAGE_SWITCHER* switcher, PAGE_CONTROLS* controls);
    PANEL_PAGE(const PANEL_PAGE&) = delete;
    PANEL_PAGE& operator=(const PANEL_PAGE&) = delete;
    ~PANEL_PAGE();

    // Takes the list; the previous one is deleted.
    void setControls(PAGE_CONTROLS* list);
    void setSwitcher(PAGE_SWITCHER* s) { switcher = s; }
    void setOnShow(PAGE_SHOWN fn, void* arg);

    PAGE_SWITCHER* switcher;
    std::unique_ptr<PAGE_CONTROLS> controls;
    PAGE_SHOWN onShow = nullptr;
    void* onShowArg = nullptr;
};

// Shows one page of a panel's page list (element 0 the current page, 1..n
// the pages) and hides the others.
class KAVEM_API PAGE_SWITCHER {
public:
    PAGE_SWITCHER(DesktopWindow* window, std::vector<PANEL_PAGE*>* pages) : window(window), pages(pages) {}

    // Hides every page, shows the given one (none for null), redraws the
    // window.
    void showPage(PANEL_PAGE* page);

    DesktopWindow* window;
    std::vector<PANEL_PAGE*>* pages;
};
