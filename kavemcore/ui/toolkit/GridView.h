#pragma once
// GRID_VIEW: the table control. Columns and rows are known by ids (one
// counter for both); an optional header row of GRID_HEADER buttons (20
// pixels high) and an optional header column (80 pixels wide); one cell
// control per column and row, all inside a frame. Dragging a header's
// right edge resizes its column (never below 4 pixels), dragging the header
// moves the column by whole widths, and a short drag sorts by it. An owner
// supplies the cells and answers sort and selection requests.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Widgets.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class FRAME_BOX;
class FontMetrics;
class TEXT_BOX_DELEGATE;
class GRID_VIEW;
class MOUSE_FILTER;

// The text cut to maxWidth pixels of the font: as it is when it fits, else
// ending in "..." (at least one character kept).
KAVEM_API std::string ELLIPSIS_TEXT(const char* text, int maxWidth, const FontMetrics* font);

// What the grid asks of its owner; every answer defaults to no.
class KAVEM_API GRID_OWNER {
public:
    virtual ~GRID_OWNER();
    virtual bool sortRequest(int columnId, int argument);
    virtual void cellCreated(int columnId, int rowId, Control* cell);
    virtual bool selectRequest(int columnId, int rowId, int flag);
    virtual void headerChanged(int id);
    virtual void notify(int a, int b);
    // The delegate of a text cell (grids of style GRID_STYLE_TEXT_CELLS).
    virtual TEXT_BOX_DELEGATE* cellDelegate(int columnId, int rowId);
};

// Style bits of a grid.
enum : int {
    GRID_STYLE_TEXT_CELLS = 0x4,  // every cell a TEXT_BOX with the owner's delegate
    GRID_STYLE_ROW_SELECT = 0x8,  // its owner selects whole rows
};

// A row comparison for GRID_VIEW::sortRows: below 0 puts row a first.
typedef int (*GRID_ROW_COMPARE)(int rowA, int rowB, void* data);
// Visits a sorted column with its sort state (1 or 2); true stops.
typedef bool (*GRID_SORTED_COLUMN_FN)(int columnId, int state, void* data);
// Visits a row id; true stops.
typedef bool (*GRID_ROW_FN)(int rowId, void* data);

// A 20-pixel button with a text, brighter (182) under the mouse.
class KAVEM_API HOVER_TEXT_BUTTON : public BITMAP_CONTROL {
public:
    // At (0, 0), the text's width + 24 wide (64 without text), look style
    // 7952.
    HOVER_TEXT_BUTTON(DesktopWindow* window, const char* text);
};

enum : int {
    GRID_HEADER_IDLE = 0,
    GRID_HEADER_FIXED = 1,
    GRID_HEADER_RESIZING = 2,
    GRID_HEADER_MOVING = 3,
    GRID_HEADER_HEIGHT = 20,
    GRID_ROW_HEADER_WIDTH = 80,
    GRID_MINIMUM_WIDTH = 4,
};

// A column header: a press within 7 pixels of its right edge resizes the
// column, elsewhere it moves the column or, released within 3 pixels,
// sorts by it (plain without Ctrl).
class KAVEM_API GRID_HEADER : public HOVER_TEXT_BUTTON {
public:
    GRID_HEADER(GRID_VIEW* grid, int id, const char* name);
    ~GRID_HEADER() override;

    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    // The button, then a small triangle for sort state 1 or 2.
    void draw(IMAGE_CANVAS* canvas) override;
    void setFixed(bool on) { dragState = on ? GRID_HEADER_FIXED : GRID_HEADER_IDLE; }

    // The press over the header (event 258): chooses resizing or moving.
    void mouseOver(WINDOW_MOUSE_EVENT* event);
    // A filter's event (screen coordinates).
    int dragEvent(WINDOW_MOUSE_EVENT* event);

    GRID_VIEW* grid;
    int id;
    int dragState;
    int grabOffset;

private:
    MOUSE_FILTER* filter_;
    int filterKind_;
};

class KAVEM_API GRID_VIEW : public Control {
public:
    struct Line {
        BITMAP_CONTROL* header;  // may be null
        int id;
        int size;      // width or height
        int position;  // from the content origin
        int flags;     // bits 1-2 move marker left/right, bits 3-4 sort state
        std::string name;
    };
    struct Cell {
        Control* control;
        int column;
        int row;
    };

    // The viewport (x + 2, y + 2, width - 4, height - 4) inside a frame at
    // (x, y, width, height).
    GRID_VIEW(DesktopWindow* window, int x, int y, int width, int height);
    ~GRID_VIEW() override;

    // The viewport in 182, the headers (with their move markers) and cells.
    void draw(IMAGE_CANVAS* canvas) override;
    void attach() override;
    void detach() override;

    virtual void placeCells();
    // Keeps the offsets within the content.
    virtual void layout();
    virtual void redrawAll();
    virtual void scrollBy(int dx, int dy);

    virtual int addColumnAt(int index, const char* name);
    int addColumn(const char* name) { return addColumnAt(columnCount(), name); }
    int addColumnWithWidth(const char* name, int width);
    virtual void removeColumn(int id);
    // The width changes by delta kept by clampResize; a width of 0 or less
    // removes the column.
    virtual void resizeColumn(int id, int delta);
    // Not final: the move marker of the target; final: the column moves.
    virtual void moveColumn(int id, int delta, bool final);
    // The header shows the name cut to the width - 6; then the owner hears.
    virtual void updateHeader(int id);
    void setColumnWidth(int id, int width);
    virtual int addRowAt(int index, const char* name);
    int addRow(const char* name) { return addRowAt(rowCount(), name); }
    virtual void removeRow(int id);
    int columnSortState(int id) const;
    int rowSortState(int id) const;
    void setColumnSortState(int id, int state);
    void setRowSortState(int id, int state);
    // The owner's agreement clears the move markers and redraws.
    virtual bool sortBy(int columnId, int argument);
    virtual bool select(int columnId, int rowId, int flag);
    // The columns with a sort state, in display order: how many were
    // visited.
    int forEachSortedColumn(GRID_SORTED_COLUMN_FN fn, void* data) const;
    // The display order of the rows by the comparison (rows equal under
    // it keep their order).
    void sortRows(GRID_ROW_COMPARE compare, void* data);
    // The rows in display order: how many were visited.
    int forEachRow(GRID_ROW_FN fn, void* data) const;
    int rowIdAt(int index) const { return rowOrder[static_cast<size_t>(index)]->id; }
    void setStyle(int bits) { style = bits; }

    // The cell of a new column and row: a detached TEXT_BOX with the
    // owner's delegate for style GRID_STYLE_TEXT_CELLS, else none.
    virtual Control* makeCell(int columnId, int rowId);
    virtual BITMAP_CONTROL* makeColumnHeader(int id, const char* name);
    virtual BITMAP_CONTROL* makeRowHeader(int id, const char* name);
    // The delta that keeps the width at least 4.
    virtual int clampResize(int id, int delta, int width);

    Control* cellAt(int columnId, int rowId) const;
    Line* column(int id);
    Line* row(int id);
    int columnCount() const { return static_cast<int>(columnOrder.size()); }
    int rowCount() const { return static_cast<int>(rowOrder.size()); }
    int cellCount() const { return static_cast<int>(cells.size()); }
    int columnIdAt(int index) const { return columnOrder[static_cast<size_t>(index)]->id; }
    // The number of places a move by delta takes the column.
    int movePlaces(int id, int delta) const;
    int contentWidth() const;
    int contentHeight() const;
    bool hasColumnHeaders() const;
    bool hasRowHeaders() const;
    FRAME_BOX* getFrame() const { return frame; }

    FRAME_BOX* frame;
    int offsetX = 0;
    int offsetY = 0;
    std::vector<std::unique_ptr<Line>> columns;
    std::vector<std::unique_ptr<Line>> rows;
    std::vector<Cell> cells;
    std::vector<Line*> columnOrder;
    std::vector<Line*> rowOrder;
    GRID_OWNER* owner = nullptr;
    int idCounter = 0;
    int style = 0;

private:
    void removeCells(int columnId, int rowId);
    void indexCell(const Cell& cell);
    // The lines by id, and the place of each cell in cells by its column
    // and row.
    std::unordered_map<int, Line*> columnIds_;
    std::unordered_map<int, Line*> rowIds_;
    std::unordered_map<uint64_t, size_t> cellIndex_;
    void clipTo(Control* control, const Gr_box& area);
};
