#pragma once
// The "Contour info" panel: measurements of a chosen photo contour inside
// the measuring frame (edges, sizes along lines, inclination, pixels and
// millimetres), the camera translation of its photo, the horizontal flip of
// a pair of contours of a stone turned over, a copy of the marking panel's
// contours to compare later ones with, and line tables and statistics
// printed to the terminal.
//
// Main thread only; a change of the zoom system's transformation flag
// from another thread is handed to the main thread.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

class CHECK_BOX;
class CONTOUR;
class COUNTED_CALLBACK_LIST;
class INT_SLIDER;
class OBJECT_COMBO;

enum : int {
    CONTOUR_INFO_PANEL_WIDTH = 442,
    CONTOUR_INFO_PANEL_HEIGHT = 256,
    CONTOUR_INFO_TRANSFORM_VALUE = 46,  // the zoom system's use-transformation flag
    CONTOUR_INFO_PRINT_ROWS = 1,
    CONTOUR_INFO_PRINT_COLUMNS = 2,
    CONTOUR_INFO_STATISTIC_WIDTH = 4,
    CONTOUR_INFO_STATISTIC_HEIGHT = 8,
};

class KAVEM_API CONTOUR_INFO_PANEL : public NAMED_PANEL {
public:
    // The controls, the zoom-system and event listeners, then one update.
    CONTOUR_INFO_PANEL();
    ~CONTOUR_INFO_PANEL() override;

    void fillSystemMenu(MENU* menu) override;

    // Fills every read-out ("n/a" where nothing could be computed) and
    // prints the line tables the print bits ask for.
    void update();
    // update with the bits (1 rows, 2 columns) printing once.
    void printOnce(int bits);
    // Inclined widths (4) and/or heights (8) of the chooser's contours.
    void printStatistics(int bits);
    // Replaces the stored contours by copies of the marking panel's.
    void getContours();
    // The marking panel's contours against the stored ones.
    void compareContours();
    // The zoom system's notice: for the transformation flag the box follows
    // it and the panel re-measures.
    void zoomSystemChanged(int id, int kind);
    // The box's state becomes the zoom system's transformation flag.
    void transformClicked();

    int lineCount() const;
    bool transformationOn() const;

    OBJECT_COMBO* sourceContour = nullptr;
    OBJECT_COMBO* sourceContourUp = nullptr;
    INT_SLIDER* numberOfLines = nullptr;
    CHECK_BOX* useTransformation = nullptr;
    uint32_t printBits = 0;
    COUNTED_CALLBACK_LIST* zoomSystem = nullptr;
    // Copies owned by the panel.
    std::vector<CONTOUR*> stored;
    // The Get button: Compare is registered under its name after it.
    std::unique_ptr<BUTTON> getButton;
};

// At GetPanelPosition of panel -1 less (184, 8), titled "Contour info" and
// shown; a new panel on every call.
KAVEM_API CONTOUR_INFO_PANEL* OpenContourInfoPanel();
// "Tune: Contour info..." of the main menu (start-up).
KAVEM_API void InstallContourInfoPanel();
