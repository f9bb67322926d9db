#pragma once
// Two diagnostic panels of the photo pipeline. "Photo information" plots
// grey-level profiles of the current photo along the edges of its first
// frame and along the circle inscribed in it, optionally against the
// background photo, over grid lines. "Photo system" places the photo
// device's capture window with two sliders and shows the frame reports
// (Photo/PhotoInformation.h).
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

class CHECK_BOX;
class GRAPH_VIEW;
class INT_SLIDER;
class NUMBER_DISPLAY;
class NUMBER_EDIT;
class OBJECT;
class SCROLL_VIEW;
struct PHOTO_FRAME_READOUTS;

// The background photo the profiles are compared with; null: none.
typedef OBJECT* (*PHOTO_BACKGROUND_SOURCE)();
// The marking panel installs its background photo's source.
KAVEM_API void SetPhotoInformationBackground(PHOTO_BACKGROUND_SOURCE source);

class KAVEM_API PHOTO_INFORMATION_PANEL : public NAMED_PANEL {
public:
    enum : int {
        UP,
        DOWN,
        GRID,
        BACKGROUND_UP,
        ROUND,
        BACKGROUND_ROUND,
        CHECK_COUNT
    };

    PHOTO_INFORMATION_PANEL(int x, int y);
    ~PHOTO_INFORMATION_PANEL() override;

    // The graph's size from the zooms and frame 1, its curves from the
    // check boxes, sampled and drawn anew.
    void updateGraph();

    CHECK_BOX* checks[CHECK_COUNT];
    NUMBER_EDIT* zoomX;
    NUMBER_EDIT* zoomY;
    SCROLL_VIEW* view;
    GRAPH_VIEW* graph;
};

class KAVEM_API PHOTO_SYSTEM_PANEL : public NAMED_PANEL {
public:
    PHOTO_SYSTEM_PANEL(int x, int y);
    // No longer the open panel; the frame reports stop.
    ~PHOTO_SYSTEM_PANEL() override;

    // With a photo device that has a driver: the sliders' values become its
    // capture position, then the sliders show it. Without one nothing.
    void positionFromSliders();
    // The sliders show the device's capture position (with a driver only).
    void refreshSliders();
    void showFrame(const PHOTO_FRAME_READOUTS& readouts);

    INT_SLIDER* sliderX;
    INT_SLIDER* sliderY;
    NUMBER_DISPLAY* readouts[5];
};

// A new panel at panel position 0 moved by (-128, -8).
KAVEM_API PHOTO_INFORMATION_PANEL* OpenPhotoInformationPanel();
// The open panel is brought forward; else a new one at panel position 0
// moved by (-128, -8), which the frame reports reach.
KAVEM_API PHOTO_SYSTEM_PANEL* OpenPhotoSystemPanel();
// The open "Photo system" panel; null.
KAVEM_API PHOTO_SYSTEM_PANEL* OpenedPhotoSystemPanel();

// Enters "Tune: Photo information..." and "Photo system..." of the main
// menu's "Main" as workspace actions (start-up); the sharpness panel's road
// is the "Tune hardware" submenu.
KAVEM_API void InstallPhotoToolPanels();
