#pragma once
// The solution table of the marking panel's Marking page: one row per
// solution in a grid view, with columns configured by the console value
// "MarkingOutPanel", sorting by header clicks over several columns, row
// selection applied through a deferred call, colour drops and drags of
// the selected solutions, and a price column that can show each
// solution's difference to the row below it.
//
// Main thread only.

#include "KavemApi.h"
#include "document/PricePanels.h"
#include "mainlib/Object.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/GridView.h"

#include <string>
#include <unordered_map>
#include <vector>

class MARKING;
class MarkingOutPanel;
class SOLUTION_TABLE;

struct SOLUTION_COLUMN {
    std::string name;
    int width;  // 0: the grid's default
};

// The 22 default columns: "ID", the marker (empty name), "Price", "ct",
// "BBB", "Algorithm", then "dN", "dN, ct", "dN clarity", "dN grade" for
// N = 1..4.
KAVEM_API const std::vector<SOLUTION_COLUMN>& DefaultSolutionColumns();
// The list a configuration text gives: items "column(name|width)" split
// at ';' come first in their order ("disable" drops the column, a width
// reads as its leading decimal digits), the other defaults follow.
KAVEM_API std::vector<SOLUTION_COLUMN> ConfigureSolutionColumns(const char* text);
// The process-wide list from the console value "MarkingOutPanel" (a
// missing value reads as empty), built again only when the text changed.
KAVEM_API const std::vector<SOLUTION_COLUMN>& SolutionTableColumns();
// How many times SolutionTableColumns built its list.
KAVEM_API int SolutionColumnBuilds();

class DIAMOND_PRICE;
// The current diamond appraiser's text of the kind for the model; "n/a"
// without appraiser, model or text.
KAVEM_API std::string AppraiserTextOf(DIAMOND_PRICE* model, int kind);
// The optimisation appraiser's grade (query 9 from 1) named by its text of
// kind 12 at the mass; "n/a" when a step fails.
KAVEM_API std::string GradeTextOf(DIAMOND_PRICE* model, double mass);

enum SOLUTION_COLUMN_ROLE : int {
    SOLUTION_ROLE_NONE = 0,
    SOLUTION_ROLE_MARKER,
    SOLUTION_ROLE_ID,
    SOLUTION_ROLE_PRICE,
    SOLUTION_ROLE_MASS,
    SOLUTION_ROLE_LETTERS,
    SOLUTION_ROLE_ALGORITHM,
    SOLUTION_ROLE_DIAMOND_NAME,  // then mass, clarity, grade of diamond N
    SOLUTION_ROLE_DIAMOND_MASS,
    SOLUTION_ROLE_DIAMOND_CLARITY,
    SOLUTION_ROLE_DIAMOND_GRADE,
};

// One solution's row. Linked to its marking, and deleted (leaving its
// table) when the marking is.
class KAVEM_API SOLUTION_ROW : public OBJECT {
public:
    SOLUTION_ROW(SOLUTION_TABLE* table, MARKING* marking);
    ~SOLUTION_ROW() override;

    // Null once the marking is gone.
    MARKING* marking() const;
    // The solution colour; 187 selected, else 184; 176.
    int markerColour() const;
    int textColour() const { return selected ? 187 : 184; }
    int backColour() const { return 176; }
    // The targets are the selected rows when this one is selected, else
    // this row; with apply each target marking takes the explicit colour.
    // Answers the number of targets.
    int colourDrop(int paletteIndex, bool apply);
    // A selected row starts dragging an object list (type 8212) of the
    // selected rows' markings: true when the drag began.
    bool startDrag();

    class CELL final : public TEXT_BOX_DELEGATE {
    public:
        CELL(SOLUTION_ROW* row, bool marker) : row_(row), marker_(marker) {}
        int textColour() override;
        int backColour() override { return row_->backColour(); }
        int markColour() override;
        void onClick(int plain, int shift) override;
        int onDrop(int colour, int released) override;
        void onDrag() override;

    private:
        SOLUTION_ROW* row_;
        bool marker_;
    };

    PRICE_CELL compare{};  // owner byte: base
    int rowId = 0;
    SOLUTION_TABLE* table;
    uint8_t selected = 0;
    uint8_t paintState = 0;
    uint8_t anchor = 0;
    CELL cell{this, false};
    CELL markerCell{this, true};
};

class KAVEM_API SOLUTION_TABLE : public GRID_OWNER {
public:
    // Takes the grid (the panel's) as its view: the configured columns,
    // the price column sorted descending.
    SOLUTION_TABLE(GRID_VIEW* grid, MarkingOutPanel* panel);
    // Removes its rows and columns from the grid.
    ~SOLUTION_TABLE() override;

    // The panel's operations.
    void collect(std::vector<MARKING*>& out, bool selectedOnly) const;
    int select(bool all, bool invert);
    int addRow(MARKING* marking, bool selected);
    // Rows for many markings, the cells filled once after the last.
    void addRows(const std::vector<MARKING*>& markings, bool selected);
    void removeRowsOf(const OBJECT* object);
    void recompute();
    void sort();
    void refresh();

    // The grid's requests.
    bool sortRequest(int columnId, int argument) override;
    TEXT_BOX_DELEGATE* cellDelegate(int columnId, int rowId) override;
    // The sort state of the column steps (0 -> 1 -> 2 -> 0, or 2 -> 1
    // when exclusive; exclusive clears the others), then sort.
    void headerClick(int columnId, bool exclusive);
    // exclusive: only this row, the anchor; extend: the range from the
    // anchor in display order; neither: the row inverted. Then the
    // selection is applied by a deferred call.
    void rowClick(int rowId, bool exclusive, bool extend);

    // The text of a cell (empty without row or marking).
    std::string cellText(int columnId, int rowId) const;
    // The comparison of two rows by one column before its direction.
    int compareBy(int columnId, const SOLUTION_ROW* a, const SOLUTION_ROW* b, bool last) const;
    SOLUTION_ROW* rowOfId(int rowId) const;
    // The column of a role (diamond 1-4 for the per-diamond roles); 0
    // when the table has none.
    int columnOf(int role, int diamond = 1) const;
    int roleOf(int columnId, int* diamond = nullptr) const;
    // The rows in the grid's display order.
    std::vector<SOLUTION_ROW*> displayed() const;
    // A row went with its marking.
    void rowGone(SOLUTION_ROW* row);

    GRID_VIEW* grid;
    MarkingOutPanel* panel;
    std::vector<int> columns;  // ids of the columns made, in list order
    std::vector<SOLUTION_ROW*> rows;
    SOLUTION_ROW* creating = nullptr;

private:
    struct ROLE {
        int role;
        int diamond;
    };
    std::vector<ROLE> roles_;  // parallel to columns
    std::unordered_map<int, SOLUTION_ROW*> rowIds_;
    int appendRow(MARKING* marking, bool selected);
    std::string cellText(int columnId, const SOLUTION_ROW* row) const;
    void fillCells();
    void mirrorSelection();
    bool deleting_ = false;
};
