#pragma once
// The lens panel ("LENS"): the edited lens, its magnification and its
// frame colour. Stored as record "LNP1" after the panel record.
//
// Main thread only.

#include "KavemApi.h"
#include "document/Lens.h"
#include "ui/toolkit/Edit.h"

class COLOR_SWATCH;
class NUMBER_EDIT;
class OBJECT_COMBO;

class KAVEM_API LENS_PANEL : public EDIT_PANEL {
public:
    // 80 x 112 at (x - 40, y - 8), titled "LENS".
    LENS_PANEL(int x, int y);
    // For the project reader.
    LENS_PANEL();

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Re-validates the chosen lens, then refreshes.
    void awake() override;

    // Shows the lens (anything else: none), linked to the panel.
    void setLens(OBJECT* object);
    // The chosen lens; null when none.
    OBJECT_LENS* lens();
    // The magnification and the colour of the chosen lens.
    void refresh();
    // The typed magnification rescales the lens.
    void magnificationEntered();
    void colourChosen();

    OBJECT_COMBO* chooser;
    NUMBER_EDIT* magnification;
    COLOR_SWATCH* swatch;
    int refreshes = 0;  // refresh calls, for the tests of who refreshes

private:
    void build();
};

// A panel at the mouse showing the object's lens.
KAVEM_API LENS_PANEL* OpenLensPanel(OBJECT* object);
// The lens and lens-panel types, and the refresh of lens panels.
KAVEM_API void RegisterLensPanelType();
