#pragma once
// The "Order Panel": the contours of a series selected by height levels
// (fractions between the series' lowest and highest image row) and listed;
// a figure kept for the build step, whose Build so far only times an empty
// step. Stored with projects (type 1103) under the tag "Ord1".
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

#include <vector>

class BITMAP_CONTROL;
class IMAGE_BUTTON;
class LIST_CONTROL;
class LIST_MODEL;
class NUMBER_EDIT;
class OBJECT_COMBO;
class TOGGLE_BUTTON;

enum : int { ORDER_LEVEL_COUNT_LIMIT = 500 };

class KAVEM_API ORDER_PANEL : public EDIT_PANEL {
public:
    // At (650, 180), 267 x 210, not shown.
    ORDER_PANEL();
    // Deletes the result list and its model.
    ~ORDER_PANEL() override;

    int getType() const override;
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    void read(STREAM& stream) override;
    void awake() override;

    // The buttons. Out-of-range fields are corrected in place first.
    void select();
    void build();
    void clear();

    OBJECT_COMBO* contours;
    OBJECT_COMBO* figure;
    NUMBER_EDIT* eps;
    NUMBER_EDIT* precision;
    NUMBER_EDIT* level;
    NUMBER_EDIT* levelCount;
    BITMAP_CONTROL* selectButton;
    BITMAP_CONTROL* buildButton;
    BITMAP_CONTROL* clearButton;
    BITMAP_CONTROL* testButton;
    LIST_MODEL* results;
    LIST_CONTROL* resultList;
    IMAGE_BUTTON* listAction;
    TOGGLE_BUTTON* listMode;

    // The last Select's level fractions and their rows.
    std::vector<double> levels;
    std::vector<int> rows;
};

// A new panel, not shown.
KAVEM_API ORDER_PANEL* MakeOrderPanel();
// The same, then the desktop repainted and the panel shown; 1.
KAVEM_API int OpenOrderPanel(void* data = nullptr);
// Start-up: the panel's row of `sad init` and its kind "Order panel".
KAVEM_API void InstallOrderPanel();
