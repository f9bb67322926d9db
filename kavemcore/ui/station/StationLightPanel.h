#pragma once
// The station's light panel ("Light panel"): the live camera and light
// sliders, and the three preset light modes the zoom system keeps
// ("Shadow scan", "Mode 1", "Mode 2": value 150). Choosing a mode applies
// its lights and camera settings; a slider moved in normal mode leaves the
// presets (mode 3). In administrative mode "Set" stores the current
// settings into the current mode, and the system menu reinitialises the
// light system or lists the stored values.
//
// Zoom values: 149 light system set up (0 not yet), 150 the mode, 151-153
// the on flags of outputs 1-3, 156-158 their levels, 154, 155, 159 the
// camera's brightness, contrast, gain, 160 its shutter.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/station/LightStrip.h"
#include "ui/toolkit/NamedPanel.h"

class BUTTON;
class CHECK_BOX;
class COUNTED_CALLBACK_LIST;
class MENU;
class VALUES_PANEL;

enum : int {
    STATION_LIGHT_PANEL_TYPE = 1134,
    STATION_LIGHT_PANEL_WIDTH = 424,
    STATION_LIGHT_PANEL_HEIGHT = 256,
    LIGHT_VALUE_SET_UP = 149,
    LIGHT_VALUE_MODE = 150,
    LIGHT_MODE_NONE = 3,
    LIGHT_PRESET_MODES = 3,
};

class KAVEM_API STATION_LIGHT_PANEL : public NAMED_PANEL, public LIGHT_STRIP_OWNER {
public:
    // The controls and the strip on the current camera and engine; listens
    // to the zoom system, runs its default light setup when value 149
    // reads 0, and shows the current state.
    STATION_LIGHT_PANEL();
    // The strip, the camera, the zoom system and the boxes go.
    ~STATION_LIGHT_PANEL() override;

    int getType() const override { return STATION_LIGHT_PANEL_TYPE; }
    // Its own entries, then "Close" and "Minimize".
    void fillSystemMenu(MENU* menu) override;

    // A slider moved: in normal mode the mode becomes 3.
    void stripChanged() override;

    // Writes the mode (0-2, 3 none) to value 150: when taken, 149 becomes 1
    // and the zoom state settings are applied; when refused, the boxes
    // show value 150 again.
    void chooseMode(int mode);
    // Box i checked exactly when value 150 reads i (3 when unreadable or
    // outside 0..3); each redrawn.
    void showMode();
    // Value 150; 3 when unreadable or outside 0..3.
    int currentMode() const;
    // "Set": the camera's settings and the levels of outputs 1-3 into the
    // current mode.
    void storeSettings();
    // The "Set" button enabled exactly in administrative mode.
    void setAdministrative(bool on);
    bool isAdministrative() const { return administrative_; }
    // "Init light system by default": the default setup, mode 0, applied.
    void initLightSystem();
    // "Light settings...": the values panel on the light values.
    VALUES_PANEL* openLightSettings();
    // The zoom system's observer.
    static void onZoomChange(void* panel, int id, int kind);

    IMAGE_LIGHT_STRIP* strip;
    CHECK_BOX* modes[LIGHT_PRESET_MODES];
    BUTTON* setButton;
    PHOTO_CAMERA* camera;           // a reference held; null: none
    void* engine;                   // the engine system held; null: none
    COUNTED_CALLBACK_LIST* values;  // the light values of the zoom system; null: none

private:
    bool administrative_ = false;
};

// The ids the light values list, in order: 150, 149, 151-155, 159, 160,
// 156-158.
KAVEM_API const int* LightValueIds(int* count);
// "Light panel...": a new panel 424 x 256, its left edge 212 left of and
// its top 8 above the stored position of panel id 0, titled "Light panel",
// shown.
KAVEM_API STATION_LIGHT_PANEL* OpenStationLightPanel();
// "Light panel..." of the main menu and the workspace bar's "Light".
KAVEM_API void InstallStationLightPanel();
