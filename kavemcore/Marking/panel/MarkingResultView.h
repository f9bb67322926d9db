#pragma once
// The marking result view under the solution table: a header row of
// column titles, one row per planned diamond (four rows) and, at the
// right, the total price or price yield and the total mass or mass yield.
// Every cell is a value-choice field: switching a column to another
// quantity switches it in every row and in its header. The view shows its
// own copy of a marking, given again after the solution changes.
//
// Main thread only.

#include "KavemApi.h"
#include "Marking/solution/Marking.h"
#include "mainlib/Desktop.h"

#include <memory>
#include <vector>

class DIAMOND_STORAGE;
class EDIT_PANEL;
class HOVER_TEXT_BUTTON;
class TEXT_LABEL;
class VALUE_CHOICE_FIELD;
class WINDOW_MOUSE_EVENT;

// Places one control of a view at a box (relative to the placer's origin).
typedef void (*RESULT_PLACE_FN)(Control* control, const Gr_box& box, void* argument);
// Takes one control of a view away.
typedef void (*RESULT_REMOVE_FN)(Control* control, void* argument);
// A row event of the view: (row index, argument).
typedef void (*RESULT_ROW_FN)(int row, void* argument);
// A pointer event over a row's name cell: a positive answer changes the
// mouse cursor.
typedef int (*RESULT_NAME_CELL_FN)(int row, void* argument, WINDOW_MOUSE_EVENT* event);

// The part of a row or view that its panel builds and places.
class KAVEM_API RESULT_LAYOUT {
public:
    RESULT_LAYOUT() = default;
    RESULT_LAYOUT(const RESULT_LAYOUT&) = delete;
    RESULT_LAYOUT& operator=(const RESULT_LAYOUT&) = delete;
    virtual ~RESULT_LAYOUT();
    // The controls, on the panel's window.
    virtual void build(EDIT_PANEL* panel) = 0;
    // Every control placed from the origin; sets the placed flag.
    virtual void place(RESULT_PLACE_FN placer, int x, int y, void* argument) = 0;
    // Every control handed to the remover; clears the placed flag.
    virtual void unplace(RESULT_REMOVE_FN remover, void* argument) = 0;
    virtual int getSize(int* width, int* height);

    bool placed = false;
};

// One diamond: six cells (slots 10, 4, 1, 8, 5, 6).
class KAVEM_API DIAMOND_RESULT_ROW : public RESULT_LAYOUT {
public:
    DIAMOND_RESULT_ROW();
    ~DIAMOND_RESULT_ROW() override;

    // A private copy of the diamond (null: none); the cells follow at the
    // next refresh.
    void showDiamond(DIAMOND_STORAGE* diamond);
    // Each cell runs its current choice again (when placed).
    void refresh();
    void build(EDIT_PANEL* panel) override;
    void place(RESULT_PLACE_FN placer, int x, int y, void* argument) override;
    void unplace(RESULT_REMOVE_FN remover, void* argument) override;

    // The cell of a slot; null when none.
    VALUE_CHOICE_FIELD* cellOfSlot(int slot) const;
    DIAMOND_STORAGE* diamond() const { return copy_.get(); }
    // A cell's choice changed by the user.
    void cellChanged(VALUE_CHOICE_FIELD* cell);

    std::vector<VALUE_CHOICE_FIELD*> cells;
    std::vector<int> slots;  // parallel to cells
    void (*columnChanged)(void* argument, int slot, int column) = nullptr;
    void* columnArgument = nullptr;
    int index = 0;

private:
    std::unique_ptr<DIAMOND_STORAGE> copy_;
};

// The totals: "Price / yield" and "Mass / yield" over two fields.
class KAVEM_API MARKING_SUMMARY : public RESULT_LAYOUT {
public:
    MARKING_SUMMARY();
    ~MARKING_SUMMARY() override;

    // A private copy of the marking and the references of the yields.
    virtual void setMarking(const MARKING& marking, double referenceMass, double referencePrice);
    // The two fields run their current choice again (when placed).
    virtual void refresh();
    void build(EDIT_PANEL* panel) override;
    void place(RESULT_PLACE_FN placer, int x, int y, void* argument) override;
    void unplace(RESULT_REMOVE_FN remover, void* argument) override;

    const MARKING& marking() const { return marking_; }

    double referenceMass = 0;
    double referencePrice = 0;
    VALUE_CHOICE_FIELD* priceField = nullptr;
    VALUE_CHOICE_FIELD* massField = nullptr;
    TEXT_LABEL* priceLabel = nullptr;
    TEXT_LABEL* massLabel = nullptr;

protected:
    MARKING marking_;
};

class KAVEM_API MARKING_RESULT_VIEW : public MARKING_SUMMARY {
public:
    struct HEADER {
        HOVER_TEXT_BUTTON* button;
        int slot;
        int width;
    };

    explicit MARKING_RESULT_VIEW(int rowCount);
    ~MARKING_RESULT_VIEW() override;

    // The summary's copy, then row i shows diamond i (null beyond).
    void setMarking(const MARKING& marking, double referenceMass, double referencePrice) override;
    void refresh() override;
    // Kept; no row event calls it.
    void setRowCallback(RESULT_ROW_FN fn, void* argument);
    // The rows' name cells forward their pointer events to it.
    void setNameCellCallback(RESULT_NAME_CELL_FN fn, void* argument);
    void build(EDIT_PANEL* panel) override;
    void place(RESULT_PLACE_FN placer, int x, int y, void* argument) override;
    void unplace(RESULT_REMOVE_FN remover, void* argument) override;

    // Every row's cell of the slot makes the column's choice, the slot's
    // header shows the column's title.
    void propagate(int slot, int column);
    // Null when none.
    HOVER_TEXT_BUTTON* headerOfSlot(int slot) const;
    int nameCellEvent(int row, WINDOW_MOUSE_EVENT* event);

    std::vector<HEADER> headers;
    std::vector<std::unique_ptr<DIAMOND_RESULT_ROW>> rows;
    RESULT_ROW_FN rowCallback = nullptr;
    void* rowArgument = nullptr;
    RESULT_NAME_CELL_FN nameCellCallback = nullptr;
    void* nameCellArgument = nullptr;
};

// The view with four rows, each telling the view when a column changes.
KAVEM_API MARKING_RESULT_VIEW* MakeMarkingResultView();
