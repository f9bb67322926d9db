#pragma once
// The photo control panel ("PHOTO") of a live video window: the two
// switches and the filter rows of its source, the "Set" command, its
// photo, its scale in 1/51200 of the picture width, and the "Clear"
// mirror test. Stored as record "FP01" after the panel record.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

#include <vector>

class ACTION_SPHERE;
class BITMAP_CONTROL;
class LIST_CONTROL;
class LIST_MODEL;
class NUMBER_EDIT;
class OBJECT_FIELD;
class OBJECT_REF;
class TOGGLE_BUTTON;

enum : int {
    PHOTO_LIST_DISABLED = 8,  // the filter list's state without a window
};

class KAVEM_API PHOTO_CONTROL_PANEL : public EDIT_PANEL {
public:
    // 128 x 256 at (x, y), titled "PHOTO", attached to no window.
    PHOTO_CONTROL_PANEL(int x, int y);
    // For the project reader.
    PHOTO_CONTROL_PANEL();
    // Remembers its position and deletes its rows.
    ~PHOTO_CONTROL_PANEL() override;

    int getType() const override;
    const char* getTypeName() const override;
    // The panel record + two references + 4.
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

    // Leaves any window, joins this one (null: none) and rebuilds the rows.
    void attach(ACTION_SPHERE* window);
    // Null once the window is gone.
    ACTION_SPHERE* getLiveWindow() const;
    // Rows from the window's source filters, or empty switches and a
    // disabled list without a window.
    void rebuildFilters();
    // The switches and the selected rows into the source's filter list.
    void apply();
    // The source's scale x 51200 / picture width.
    void showScale();
    // The typed scale into the source when it differs.
    void scaleEntered();
    // The live picture mirrored about the first frame's diagonal.
    void mirrorTest();

    TOGGLE_BUTTON* loadSwitch;
    TOGGLE_BUTTON* cameraSwitch;
    LIST_MODEL* rows;
    LIST_CONTROL* filterList;
    BITMAP_CONTROL* setButton;
    OBJECT_FIELD* photoField;
    NUMBER_EDIT* scaleField;
    BITMAP_CONTROL* clearButton;
    NUMBER_EDIT* numberField;
    int listState = 0;

private:
    void build();
    OBJECT_REF* windowRef;
    OBJECT* rowSet;
};

// The window's photo control panel brought to the front, or a new one at
// the position kept for its type moved by (-64, -8).
KAVEM_API PHOTO_CONTROL_PANEL* OpenPhotoPanel(ACTION_SPHERE* window);
// Every photo control panel linked to the window.
KAVEM_API std::vector<PHOTO_CONTROL_PANEL*> PhotoPanelsOf(const ACTION_SPHERE* window);
// They show the window's scale.
KAVEM_API void ShowPhotoPanelsScale(const ACTION_SPHERE* window);
// The window goes: its panels are left without one.
KAVEM_API void DetachPhotoPanels(ACTION_SPHERE* window);
// Registers the panel type.
KAVEM_API void InstallPhotoControlPanel();
