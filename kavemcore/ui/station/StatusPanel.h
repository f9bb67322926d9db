#pragma once
// The station status panel: four mode buttons ("Standard", "Scan", "Auto",
// "Manual") that show and switch the station mode held by the zoom system
// (value 175). The button of the current mode is pressed; a press of any
// button asks the zoom system for its mode and the buttons follow the
// zoom system's notice. One panel at a time; it remembers where it was.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

class COUNTED_CALLBACK_LIST;
class TOGGLE_BUTTON;

enum : int {
    STATUS_PANEL_TYPE = 1117,
    STATUS_PANEL_WIDTH = 96,
    STATUS_PANEL_HEIGHT = 394,
    STATION_MODE_VALUE = 175,
    STATION_MODE_NONE = 176,
    STATION_MODE_STANDARD = 177,
    STATION_MODE_SCAN = 178,
    STATION_MODE_MANUAL = 179,
    STATION_MODE_AUTO = 181,
    STATUS_PANEL_ZOOM_EVENT = 7950,  // the zoom system was replaced
};

class KAVEM_API STATUS_PANEL : public NAMED_PANEL {
public:
    // The buttons on the bare window, layer 0; no zoom system yet.
    STATUS_PANEL();
    // Stops listening, drops the zoom system, keeps the position (1117).
    ~STATUS_PANEL() override;

    int getType() const override { return STATUS_PANEL_TYPE; }

    // Observes the zoom system (a reference held; null: none).
    void setZoomSystem(COUNTED_CALLBACK_LIST* zoom);
    COUNTED_CALLBACK_LIST* zoomSystem() const { return zoom_; }
    // The zoom system's observer: kind 2, value 175 redraws the buttons.
    static void onZoomSystemChange(void* panel, int property, int kind);
    // Asks the zoom system for the mode; redraws at once when refused.
    void requestMode(int value);
    // The mode the zoom system reports; 176 without one or when refused.
    int currentMode() const;
    // Each button pressed exactly when the mode is its value; redrawn.
    void showMode();

    TOGGLE_BUTTON* buttons[4];

private:
    COUNTED_CALLBACK_LIST* zoom_ = nullptr;
};

// Makes, places and shows the panel, then follows the zoom system.
KAVEM_API STATUS_PANEL* OpenStatusPanel();
// The open panel flashed and brought up, or a new one.
KAVEM_API STATUS_PANEL* ShowStatusPanel();
// "Status panel..." of the main menu, panel kind 1117.
KAVEM_API void InstallStatusPanel();
