#pragma once
// SCENE_OPTIONS_PANEL: "Scene options" of a "Scene" panel: the picture
// rectangle and capture of its view, its colours, the cache flag, the
// scene's pixel lengths and the photo resolution. Changes reach the view
// at once (auto save) or with "Apply"; the administrative mode unlocks the
// resolution, the pixel lengths and "Set to registry".
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "ui/toolkit/NamedPanel.h"

#include <string>
#include <vector>

class BITMAP_CONTROL;
class COLOR_SWATCH;
class INT_SLIDER;
class LIST_SLIDER;
class MENU;
class NUMBER_EDIT;
class SCENE_HOST_PANEL;
class TOGGLE_BUTTON;

enum : unsigned {
    SCENE_OPTIONS_AUTO_SAVE = 0x1,
    SCENE_OPTIONS_ADMINISTRATIVE = 0x2,
};

class KAVEM_API SCENE_OPTIONS_PANEL : public NAMED_PANEL {
public:
    // 256 x 256 at (x, y), titled "Scene options", auto save on.
    SCENE_OPTIONS_PANEL(SCENE_HOST_PANEL* host, int x, int y);

    // "Auto save (on/off)", the four "Set mode" items (disabled outside
    // the administrative mode), the mode switch, then the panel's items.
    void fillSystemMenu(MENU* menu) override;

    // The fields show the host's view and scene; nothing once it is gone.
    void fillFromScene();
    // What differs from the fields goes into the host's view and scene.
    void applyToScene();
    // A field changed: posts apply with auto save, else enables "Apply".
    void onChange();
    void apply();
    void onResolutionChosen();
    void setMode(int width, int height);
    void setAdministrativeMode(bool on);
    // The host view's capture becomes the station's capture settings.
    void setToRegistry();
    SCENE_HOST_PANEL* host();

    // Scene rectangle (x, y, w, h) and capture (x, y, w, h).
    INT_SLIDER* scene[4] = {};
    INT_SLIDER* photo[4] = {};
    COLOR_SWATCH* sceneColour = nullptr;
    COLOR_SWATCH* photoColour = nullptr;
    COLOR_SWATCH* penColour = nullptr;
    TOGGLE_BUTTON* cache = nullptr;
    NUMBER_EDIT* lenX = nullptr;
    NUMBER_EDIT* lenY = nullptr;
    TOGGLE_BUTTON* resolutionTaken = nullptr;
    LIST_SLIDER* resolution = nullptr;
    BITMAP_CONTROL* toRegistry = nullptr;
    BITMAP_CONTROL* applyButton = nullptr;
    unsigned mode = SCENE_OPTIONS_AUTO_SAVE;
    double chosenScale = 1;

private:
    std::vector<std::string> names_;
    std::vector<const char*> nameTexts_;
    std::vector<int> ids_;  // the resolution id of each list entry
    OBJECT_REF host_;
};

// Brings the host's options panel up (flashed), or opens a new one 128
// pixels left of and 8 above the stored panel position.
KAVEM_API SCENE_OPTIONS_PANEL* OpenSceneOptions(SCENE_HOST_PANEL* host);
