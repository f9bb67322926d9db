#pragma once
// The repeatability panel of an etalon stone: for nine key parameters the
// values of the last ten measurements with their mean, spread and the
// newest one's deviation, coloured by tolerance. Every measurement the
// engine announces (event COMPARE_MEASUREMENT_EVENT) adds a parameter set;
// the sets are saved to and loaded from compare-parameters files. Main
// thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <vector>

class CALLBACK_LIST;
class NUMBER_DISPLAY;
class PROPERTY_SET;
class TEXT_LABEL;

enum : int {
    COMPARE_MEASUREMENT_EVENT = 0x1F1F,  // argument: the measurement's value source
    COMPARE_SOURCE_VALUE = 34,           // the source's value that holds the parameters
    COMPARE_CELLS = 13,                  // mean, spread, newest - mean, ten values
    COMPARE_VALUE_CELLS = 10,
    COMPARE_ROWS = 9,
    COMPARE_FILE_FORMAT = 2,
    COMPARE_TEXT_FORMAT = 8,
};

class KAVEM_API COMPARE_ROW {
public:
    COMPARE_ROW(EDIT_PANEL* panel, int y, const char* label, int parameterId);
    COMPARE_ROW(const COMPARE_ROW&) = delete;
    COMPARE_ROW& operator=(const COMPARE_ROW&) = delete;
    ~COMPARE_ROW();

    // 0 <= index < 10: the value in cell index + 3. With finish the
    // statistics of the shown value cells (or, with none, every cell
    // cleared).
    void setValue(double value, int index, bool finish);
    void clearCell(int k);
    void clear();
    bool shown(int k) const { return (shownMask >> k & 1) != 0; }

    NUMBER_DISPLAY* cells[COMPARE_CELLS] = {};
    TEXT_LABEL* label = nullptr;
    int shownMask = 0;
    double greenLimit = 1e-6;
    double yellowLimit = 0.1;
    double newest = 0;
    int parameterId;
    // The palette index each cell's text was last given.
    int textColour[COMPARE_CELLS] = {};

private:
    void paint(int k, int colour);
};

class KAVEM_API COMPARE_PANEL : public NAMED_PANEL {
public:
    // Listens to the measurement event.
    COMPARE_PANEL();
    // Stops listening, releases the sets and frees the rows.
    ~COMPARE_PANEL() override;

    void fillSystemMenu(MENU* menu) override;
    // The event's handling: value 34 of the source, when an object, adds a
    // set; the rows are refreshed either way.
    void onMeasurement(CALLBACK_LIST* source);
    void addSet(CALLBACK_LIST& source);
    void clear();
    void refresh();
    // 0 done, -1 format not supported, -2 file not read (nothing changed).
    int load(const char* path, int format);
    // 0 done, -1 format not supported (nothing written), -2 the file could
    // not be written.
    int save(const char* path, int format);

    std::vector<COMPARE_ROW*> rows;
    // Newest first; one reference each.
    std::vector<PROPERTY_SET*> sets;
};

// Builds, places (782 x 256 about the screen centre), titles and shows the
// panel.
KAVEM_API COMPARE_PANEL* OpenComparePanel();
// The browsers of the panel's menu (a reference to the panel as their
// data: a closed panel makes them do nothing).
KAVEM_API void OpenLoadCompareParameters(COMPARE_PANEL* panel);
KAVEM_API void OpenSaveCompareParameters(COMPARE_PANEL* panel);
// The count the save browser proposes as "Compare%i"; a save raises it.
KAVEM_API int CompareSaveCounter();
