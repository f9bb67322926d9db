#pragma once
// The crystal panel ("CRYSTAL") and the two fragment panels ("FRAGMENT",
// "Fragment") with their value fields. The crystal panel edits an
// octahedron figure by four thicknesses, the prism value and the mass; the
// fragment panels extrude one side of a fragment into a frustum, undo it,
// cut the fragment by a layer, and turn any figure into a fragment.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/crystal/CrystalPanels.h"
#include "ui/toolkit/ValueFields.h"

class BUTTON;
class COLOR_SWATCH;
class FIGURE_ENTRY;
class IMAGE_BUTTON;
class OBJECT_COMBO;
class OBJECT_LAYER;
class OCTAHEDRON_ENTRY;
class POLYHEDRON_ENTRY;
class TOGGLE_BUTTON;

// The SETUP "Prism" setting (10.0 until changed).
KAVEM_API double PrismOffset();

// A number field with a slider bar, 60 wide, 2 decimals, whose changes
// post its handler through the deferred calls with a reference to the
// field (so that a closed panel's handler never runs).
class KAVEM_API CRYSTAL_VALUE_FIELD : public NUMBER_SLIDER {
public:
    // Writes the figure's value into the field and answers 0; without a
    // figure answers the refresh mask of the fields a change affects.
    typedef int (*GETTER)(FIGURE_ENTRY* figure, CRYSTAL_VALUE_FIELD* field);

    CRYSTAL_VALUE_FIELD(CRYSTAL_PANEL* panel, int x, int y, GETTER getter);

    // The getter on the panel's figure; nothing without one.
    void refresh();
    unsigned mask() { return static_cast<unsigned>(getter(nullptr, this)); }
    // Posts changed() as a deferred call.
    void post();
    virtual void changed() = 0;

    CRYSTAL_PANEL* panel;
    GETTER getter;
};

// Apply, then the fields of its mask refreshed.
class KAVEM_API CRYSTAL_DIST_FIELD : public CRYSTAL_VALUE_FIELD {
public:
    using CRYSTAL_VALUE_FIELD::CRYSTAL_VALUE_FIELD;
    void changed() override;
};

// The figure's mass in carats, shown with " cr"; a typed mass rescales the
// figure. A value not above 0 is not shown.
class KAVEM_API CRYSTAL_MASS_FIELD : public CRYSTAL_VALUE_FIELD {
public:
    CRYSTAL_MASS_FIELD(CRYSTAL_PANEL* panel, int x, int y);
    void showMass(double mass);
    void fireCallback() override;
    void changed() override;
};

// A geometry field of a fragment panel: its change posts the live update.
class KAVEM_API FRAGMENT_VALUE_FIELD : public CRYSTAL_VALUE_FIELD {
public:
    FRAGMENT_VALUE_FIELD(CRYSTAL_PANEL* panel, int x, int y);
    void changed() override;
};

// The step of every value field of a panel: 0 .. 3 in nine values.
class KAVEM_API CRYSTAL_STEP_FIELD : public VALUE_LIST_SLIDER {
public:
    CRYSTAL_STEP_FIELD(EDIT_PANEL* panel, int x, int y, int width);
};

class KAVEM_API OCTAHEDRON_PANEL : public CRYSTAL_PANEL {
public:
    // 152 x 254 at (x, y), titled "CRYSTAL", no figure.
    OCTAHEDRON_PANEL(int x, int y);
    OCTAHEDRON_PANEL();

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    // Record "OCP1": the combo's figure, the step. A wrong tag throws the
    // stream error.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    void refreshField(int kind) override;
    void refreshFields(unsigned mask) override;
    void showColours() override;
    void attach(OBJECT* figure) override;

    OCTAHEDRON_ENTRY* crystal() const;
    // The fields' values into the crystal (nothing without one).
    void apply();
    // A pair swatch (0..3) or the all-faces swatch (4) changed.
    void swatchChanged(int which);

    OBJECT_COMBO* combo;
    // Kinds 0 "Dist 2", 1 "Dist 3", 2 "Dist 4", 3 "Dist 1", 4 "Prism".
    CRYSTAL_DIST_FIELD* dist[5];
    CRYSTAL_MASS_FIELD* mass;
    CRYSTAL_STEP_FIELD* step;
    COLOR_SWATCH* swatches[5];
    NUMBER_EDIT* position;

private:
    void build();
};

// The extrusion of the fragment's pull record: the top face of the
// current polyhedron recomputed from the saved one (height raised to
// 0.001, width kept in 0.001 .. 0.999), then every side plane. 0, nothing
// changed, when the record does not fit the current polyhedron.
KAVEM_API int ExtrudeSide(POLYHEDRON_ENTRY* figure);

// What the two fragment panels share: the fragment, Side with its arrows,
// the colour swatches and the mass.
class KAVEM_API FRAGMENT_PANEL_BASE : public CRYSTAL_PANEL {
public:
    using CRYSTAL_PANEL::CRYSTAL_PANEL;

    POLYHEDRON_ENTRY* fragment() const;
    // Side corrected into 1 .. side count, written back to the field.
    int correctedSide();
    // +1: the next side facing the view direction, -1: the previous one;
    // Side is kept when none faces it.
    void stepSide(int direction);
    // All faces the all-faces colour, side Side - 1 the side colour.
    void colourSide();
    // The all-faces swatch resets every side to its colour.
    void colourAll();
    // Every link to a fragment dropped, the new one linked (when it is a
    // fragment).
    void linkFragment(OBJECT* figure);
    // The live update posted by a geometry field.
    virtual void liveUpdate() = 0;

    INT_SLIDER* side = nullptr;
    FRAGMENT_VALUE_FIELD* height = nullptr;
    FRAGMENT_VALUE_FIELD* width = nullptr;
    FRAGMENT_VALUE_FIELD* posX = nullptr;
    FRAGMENT_VALUE_FIELD* posY = nullptr;
    CRYSTAL_MASS_FIELD* mass = nullptr;
    CRYSTAL_STEP_FIELD* step = nullptr;
    COLOR_SWATCH* allColour = nullptr;
    COLOR_SWATCH* sideColour = nullptr;
    IMAGE_BUTTON* up = nullptr;
    IMAGE_BUTTON* down = nullptr;
    BUTTON* back = nullptr;
    BUTTON* make = nullptr;

protected:
    void buildSide(int x, int y, int width, int arrowX, int swatchX);
    // Height, Width, Pos x and Pos y at x, rows 116 .. 179, in the ranges.
    void buildGeometry(int x, const double low[4], const double high[4]);
};

class KAVEM_API POLYHEDRON_PANEL : public FRAGMENT_PANEL_BASE {
public:
    // 136 x 228 at (x, y), titled "FRAGMENT".
    POLYHEDRON_PANEL(int x, int y);
    POLYHEDRON_PANEL();

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    // Record "POP1": the combo's figure, the step.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    void refreshField(int kind) override;
    void refreshFields(unsigned mask) override;
    void showColours() override;
    void attach(OBJECT* figure) override;

    // Extrudes side Side - 1 by the fields; the geometry before is kept.
    void makeExtrusion();
    // Restores the geometry before the latest Make.
    void undoExtrusion();
    // The record's side (as Make chose it) with the four field values.
    void liveUpdate() override;

    OBJECT_COMBO* combo;

private:
    void build();
    void afterChange(bool backEnabled);
};

class KAVEM_API POLYHEDRON_ENTRY_PANEL : public FRAGMENT_PANEL_BASE {
public:
    // 144 x 256 at (x, y), titled "Fragment".
    POLYHEDRON_ENTRY_PANEL(int x, int y);
    POLYHEDRON_ENTRY_PANEL();

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    // Record "PEP1": the linked fragment, the layer combo's history, the
    // figure combo's history.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    void refill() override;
    void showColours() override;

    // A choice in the figure combo: a fragment (or nothing) is linked;
    // another figure becomes a new fragment of its shape and placement.
    void figureChosen(OBJECT* choice);
    OBJECT_LAYER* layer() const;
    void makeExtrusion();
    void undoExtrusion();
    void cut();
    void liveUpdate() override;
    // Mass typed: a value above 1e-6 other than the current mass rescales
    // the fragment.
    void massTyped();
    // Fields, button states and swatches from the fragment.
    void refreshPanel();

    OBJECT_COMBO* combo;
    OBJECT_COMBO* layers;
    BUTTON* cutButton;
    TOGGLE_BUTTON* toggle;

private:
    void build();
    void afterChange();
};

// A crystal panel at (x - 76, y - 8) attached to the figure, shown.
KAVEM_API OCTAHEDRON_PANEL* OpenCrystalPanel(OBJECT* figure, int x, int y);
// A fragment panel at (x - 64, y - 8), the figure chosen as by the user.
KAVEM_API POLYHEDRON_PANEL* OpenFragmentPanel(OBJECT* figure, int x, int y);
// A fragment entry panel at (x - 72, y - 8), the figure chosen as by the
// user.
KAVEM_API POLYHEDRON_ENTRY_PANEL* OpenFragmentEntryPanel(OBJECT* figure, int x, int y);
// Types 1040 "Octa Panel", 1041 and 1042 "Poly Panel"; fragment edits
// refresh the crystal panels.
KAVEM_API void RegisterCrystalPanels();
