#pragma once
// The defect panel (points, switches, size, brightness, clarity group,
// colours and two distances to a chosen figure or defect), the ellipse
// panel that adds an ellipse defect's semi-axes and resolution, and the
// defect library panel with its drops. Records "DP02" (older "DP01" read)
// and "DEP0".
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/ModuleCommands.h"
#include "ui/toolkit/Edit.h"

#include <memory>
#include <string>

class BITMAP_CONTROL;
class COLOR_SWATCH;
class DROP_AREA;
class ELLIPSE_DEFECT;
class GROUP_DEFECT;
class IMAGE_BUTTON;
class INT_SLIDER;
class LIST_CONTROL;
class LIST_MODEL;
class NUMBER_DISPLAY;
class NUMBER_EDIT;
class NUMBER_SLIDER;
class OBJECT_COMBO;
class SPIN_SLIDER;
class TEXT_LABEL;
class TOGGLE_BUTTON;

enum : int {
    DEFECT_PANEL_TYPE = 0x0421,
    ELLIPSE_PANEL_TYPE = 0x044B,
    DEFECT_LIBRARY_PANEL_TYPE = 0x0436,
};

class KAVEM_API DEFECT_PANEL : public EDIT_PANEL {
public:
    // 148 x 240 at (x, y) for the defect (may be null).
    DEFECT_PANEL(int x, int y, GROUP_DEFECT* defect);
    // For the project reader: empty, laid out by read.
    DEFECT_PANEL();
    ~DEFECT_PANEL() override;

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    // The first linked group defect; null when none.
    GROUP_DEFECT* defect() const;
    // The defect's placement scale times its figure's.
    double scale() const;
    void showDefectValues();
    void applyValues();
    // Distances of the defect's points (all with "All" on, else the
    // current one) to the target figure's surface, or of the two defects'
    // current points; then the values again.
    void refreshDistances();
    void resetGroupRange();

    OBJECT_COMBO* defectField;
    OBJECT_COMBO* target;
    NUMBER_DISPLAY* upper;  // display A
    NUMBER_DISPLAY* lower;  // display B
    COLOR_SWATCH* colours[4];
    NUMBER_EDIT* size;
    INT_SLIDER* brightness;
    SPIN_SLIDER* group;
    TOGGLE_BUTTON* switches[3];
    BITMAP_CONTROL* more;
    TOGGLE_BUTTON* all;
    BITMAP_CONTROL* previous;
    BITMAP_CONTROL* next;
    BITMAP_CONTROL* addButton;
    BITMAP_CONTROL* removeButton;

protected:
    DEFECT_PANEL(int x, int y, int width, GROUP_DEFECT* defect);

private:
    void build();
    void attachDefect(GROUP_DEFECT* defect);
};

class KAVEM_API ELLIPSE_PANEL : public DEFECT_PANEL {
public:
    ELLIPSE_PANEL(int x, int y, ELLIPSE_DEFECT* defect);
    ELLIPSE_PANEL();

    int getType() const override;
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    ELLIPSE_DEFECT* ellipse() const;
    void showEllipseValues();
    // The sliders' values stored (over the scale), the points refilled.
    void applyEllipseValues();
    void applyPointFlags();

    double step = 0.1;
    NUMBER_SLIDER* axes[4];  // Rx, Ry, Rz, resolution
    NUMBER_DISPLAY* count;
    NUMBER_EDIT* flagsEdit;

private:
    void buildEllipse();
};

class KAVEM_API DEFECT_LIBRARY_PANEL : public EDIT_PANEL {
public:
    // 256 x 256 at (x - 128, y - 8), the library's entries listed.
    DEFECT_LIBRARY_PANEL(int x, int y);
    ~DEFECT_LIBRARY_PANEL() override;

    int getType() const override;
    // Appends a library entry to the list; with refresh the rows follow.
    void addEntry(OBJECT* entry, bool refresh);
    void refreshRows();

    std::unique_ptr<LIST_MODEL> model;
    std::unique_ptr<LIST_CONTROL> list;
    BITMAP_CONTROL* save;
    std::unique_ptr<DROP_AREA> drop;
    IMAGE_BUTTON* drag;
};

// Opens the defect's panel (the ellipse panel for an ellipse defect) at
// the mouse.
KAVEM_API DEFECT_PANEL* OpenDefectPanel(GROUP_DEFECT* defect);
// The same for the point (x, y) of the desktop.
KAVEM_API DEFECT_PANEL* OpenDefectPanelAt(GROUP_DEFECT* defect, int x, int y);
// Flashes the open library panel, else loads the library file and opens
// the panel at the mouse.
KAVEM_API DEFECT_LIBRARY_PANEL* OpenDefectLibrary();
// The folder of "DEFECT.001" and "DEFECT.002" (default: the working
// folder).
KAVEM_API void SetDefectLibraryFolder(const std::string& folder);
KAVEM_API std::string DefectLibraryPath(const char* name);
// "SAVE": the library into "DEFECT.002"; the number of entries saved,
// -1 when the file could not be written.
KAVEM_API int SaveDefectLibrary();
// The library panel's drop handler: a list selection's group defects
// become library entries.
KAVEM_API int AddDefectsToLibrary(DROP_AREA* area, OBJECT* dragged, int flags);
// The defect field's drop handler: library entries' points copied into
// the panel's defect (added to its points with key flags 0x30).
KAVEM_API int DropLibraryDefect(OBJECT_COMBO* field, OBJECT* dragged, int perform, int keyFlags);
// Types "DEFECT_PANEL"; the Figures panel opens group defects here.
KAVEM_API void RegisterDefectPanelTypes();
