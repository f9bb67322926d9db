#pragma once
// Colour popups: a grid of colour cells shown as the only content of a
// popup menu. Moving over a cell previews its colour; a left press
// chooses it and closes the popups.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Menu.h"

#include <vector>

// The owner's side of a colour popup.
class KAVEM_API COLOR_RECEIVER {
public:
    virtual ~COLOR_RECEIVER();
    // rgb as 0xRRGGBB; final is 1 for the chosen colour, 0 for a preview.
    virtual void colorChosen(int rgb, int final) = 0;
    // The popup goes; nothing is sent after.
    virtual void release() = 0;
};

class KAVEM_API COLOR_GRID : public Control {
public:
    struct Cell {
        int column;
        int row;
        int rgb;
        int index;  // nearest palette entry
    };

    // No cells; attaches itself.
    COLOR_GRID(DesktopWindow* window, int x, int y, int width, int height, COLOR_RECEIVER* receiver);
    ~COLOR_GRID() override;

    // The whole display palette, 16 x 16, cell (j, i) entry 16 i + j.
    void fillPalette();
    // columns x rows grey cells, to be set one by one.
    void makeGrid(int columns, int rows);
    // Cell number n (row by row) takes the colour and its nearest entry.
    void setCell(int n, int rgb);

    // The cells of their palette entries with lines of 176 between them,
    // and while hovered a magnified cell under the pointer.
    void draw(IMAGE_CANVAS* canvas) override;
    // Hover previews, a left press chooses.
    int onMouse(WINDOW_MOUSE_EVENT* event) override;

    // The cell under the point (relative to the window); null when none.
    const Cell* cellAt(int x, int y) const;
    int cellWidth() const;
    int cellHeight() const;

    COLOR_RECEIVER* receiver;
    std::vector<Cell> cells;
    bool hovered;
    int hoverX;
    int hoverY;
    CONTROL_LOOK look;
    int columns;
    int rows;
};

// A popup whose content is one colour grid; it releases its receiver
// when it goes.
class KAVEM_API COLOR_MENU : public MENU {
public:
    COLOR_MENU(int x, int y, COLOR_RECEIVER* receiver);
    ~COLOR_MENU() override;

    // Cells of 16 pixels and 1-pixel lines, then the menu's opening.
    bool show() override;

    COLOR_GRID* grid;
    COLOR_RECEIVER* receiver;
};

// The 16 x 16 palette popup and the 8 x 8 popup of the entries 192-255;
// null when nothing opened.
KAVEM_API COLOR_MENU* ShowPaletteColorMenu(int x, int y, COLOR_RECEIVER* receiver);
KAVEM_API COLOR_MENU* ShowBasicColorMenu(int x, int y, COLOR_RECEIVER* receiver);
// The order of the basic popup's 64 entries, row by row.
KAVEM_API const int* BasicColorOrder();
