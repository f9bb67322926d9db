#pragma once
// The light panel ("Light"): edits one light's rays, wavelengths and
// material, and the figure it is aimed at. Main thread only.

#include "KavemApi.h"
#include "ui/painters/FineLight.h"
#include "ui/toolkit/Edit.h"

class INT_SLIDER;
class LIST_SLIDER;
class NUMBER_EDIT;
class OBJECT_COMBO;
class TOGGLE_BUTTON;

enum : int {
    LIGHT_PANEL_TYPE = 1098,  // 0x044A, also the id of its stored position
    LIGHT_STATE_PULSE = 4,    // the light's state word before the refresh after a change
};

class KAVEM_API LIGHT_PANEL : public EDIT_PANEL {
public:
    // 256 x 256 about the stored position of id 1098, titled "Light".
    LIGHT_PANEL();
    // Stores its position under id 1098.
    ~LIGHT_PANEL() override;

    int getType() const override;
    const char* getTypeName() const override;

    // The shown light; null when none.
    FINE_LIGHT* light();
    // Chooses the light (anything else: none) and loads the controls.
    void setLight(OBJECT* object);
    // The controls from the shown light (the figure combo emptied without one).
    void load();
    // The controls into the shown light; computes it and pulses its state.
    void apply();
    // Links the figure to the shown light; computes and pulses.
    void figureChosen(OBJECT* figure);

    OBJECT_COMBO* lights;
    OBJECT_COMBO* figures;
    NUMBER_EDIT* size;
    NUMBER_EDIT* step;
    TOGGLE_BUTTON* toggles[LIGHT_WAVELENGTHS];
    NUMBER_EDIT* index1;
    NUMBER_EDIT* index2;
    INT_SLIDER* wavelength;
    LIST_SLIDER* dispersion;
    INT_SLIDER* generations;
    NUMBER_EDIT* threshold;

private:
    void colourFreeToggle();
};

// Opens the panel on the light: 0 (nothing) when the object is no light.
KAVEM_API LIGHT_PANEL* OpenLightPanel(OBJECT* object);
// Sets the light's state word to LIGHT_STATE_PULSE until the next refresh
// has run, then to 0 (while the light lives).
KAVEM_API void PulseLightState(FINE_LIGHT* light);
// Every scene window whose window control lists the light draws it again.
KAVEM_API void RedrawScenesOfLight(FINE_LIGHT* light);
