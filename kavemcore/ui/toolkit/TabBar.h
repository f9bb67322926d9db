#pragma once
// The page selector of multi-page panels: a row (or column) of slanted
// tabs with text, the current one highlighted, picked with the mouse, and
// two repeating scroll arrows shown when the tabs do not fit.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Widgets.h"

#include <memory>
#include <string>

typedef void (*TAB_CALLBACK)(void* argument);

struct TAB_NODE {
    TAB_NODE* next;
    std::string name;
    TAB_CALLBACK callback;
    void* argument;
    Gr_box box;  // relative to the bar
    int flags;   // TAB_DISABLED
};

enum : int { TAB_DISABLED = 1 };

class KAVEM_API TAB_BAR : public Control {
public:
    // Attaches itself; the arrows wait for the first layout.
    TAB_BAR(DesktopWindow* window, int x, int y, int width, int height);
    ~TAB_BAR() override;

    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    int onDrop(WINDOW_MOUSE_EVENT* event) override { return onMouse(event); }
    void draw(IMAGE_CANVAS* canvas) override;

    // Appends a tab (the first becomes current); neither lays out nor
    // redraws.
    TAB_NODE* addTab(const char* name, TAB_CALLBACK callback, void* argument);
    // The next tab (the previous for the last) becomes current when it was.
    void removeTab(TAB_NODE* node);
    // Removes the current tab, lays out and redraws, then tells the new
    // current one; whether a current tab remains.
    bool removeCurrent();
    // The n-th tab from 1 (n <= 1: the first) unless disabled.
    void selectIndex(int n);
    int currentIndex() const;
    TAB_NODE* getCurrent() const { return current; }
    int count() const;

    void layout(bool withArrows);
    // The end position of the last tab (x for rows, y for columns).
    int layoutTabs();
    int scrollBy(int n);
    // The bar and, when shown, its arrows.
    void redrawAll();
    void setOrientation(int newStyle);
    void setSlant(int dx, int dy);
    void setArea(int x, int y, int width, int height);
    bool arrowsVisible() const { return arrowsShown == 3; }

    std::unique_ptr<SHADOW_TEXT> currentText;
    std::unique_ptr<CONTROL_TEXT> tabText;
    std::unique_ptr<CONTROL_TEXT> disabledText;
    std::unique_ptr<CONTROL_LOOK> currentLook;
    std::unique_ptr<CONTROL_LOOK> tabLook;
    std::unique_ptr<CONTROL_LOOK> barLook;
    std::unique_ptr<IMAGE_BUTTON> leftButton;
    std::unique_ptr<IMAGE_BUTTON> rightButton;
    int arrowsShown;
    // The arrow looks of the two buttons, which own them.
    ARROW_LOOK* leftArrow;
    ARROW_LOOK* rightArrow;
    Gr_box fullArea;
    Gr_box narrowArea;
    int style;
    int originX;
    int originY;
    int resetX;
    int resetY;
    int minTabWidth;
    int tabPadding = 12;  // a tab's width beyond its text
    int tabHeight;
    TAB_NODE* tabs;
    TAB_NODE* current;
    uint8_t background;
    uint8_t currentColour;
    uint8_t tabColour;

private:
    void drawTab(IMAGE_CANVAS* canvas, TAB_NODE* tab, CONTROL_TEXT* text, CONTROL_LOOK* look, int colour);
    bool vertical() const { return style > 4; }
    int barX;  // the bar's place in its window
    int barY;
};
